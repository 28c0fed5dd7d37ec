/*
 * Declares an element's child slots on its behalf, each function choosing the flags that the later
 * write checks go by. The required kinds also put a factory-made child into the new slot at once,
 * so a fresh element already has it to fill in; optional children and lists start empty. These
 * calls belong in a constructor, and their order becomes the slot order.
 */
#include "foundation/xml/ElementSlots.h"

#include "foundation/xml/XMLString.h"

namespace Korvel {

namespace {

// Every element of a file registers its slots as it is made, so the default
// child goes straight into the slot just registered, with no search by name.
void registerWithDefaultChild(XMLElement& element, const ElementName& typeName, const ElementName& referenceName,
                              ElementFactory factory, bool contentSafe)
{
    // This reference holds only until the element's next registration, which may move the slots to
    // a larger block.
    SubElementRego& slot = element.registerSubElement(typeName, referenceName, factory, false);
    slot.contentSafe = contentSafe;
    element.addSubElement(factory(), slot);
}

} // namespace

void registerRequiredChild(XMLElement& element, const ElementName& typeName, const ElementName& referenceName,
                           ElementFactory factory)
{
    registerWithDefaultChild(element, typeName, referenceName, factory, true);
}

void registerRequiredText(XMLElement& element, const ElementName& referenceName)
{
    // Text is registered with contentSafe false, unlike other children.
    registerWithDefaultChild(element, stringTag, referenceName, XMLString::create, false);
}

void registerOptionalChild(XMLElement& element, const ElementName& typeName, const ElementName& referenceName,
                           ElementFactory factory)
{
    element.registerSubElement(typeName, referenceName, factory, true);
}

void registerOptionalText(XMLElement& element, const ElementName& referenceName)
{
    element.registerSubElement(stringTag, referenceName, XMLString::create, true).contentSafe = false;
}

void registerChildList(XMLElement& element, const ElementName& typeName, const ElementName& referenceName,
                       ElementFactory factory, bool atLeastOne)
{
    // atLeastOne adds no child; checkSubElements throws while the list is empty.
    element.registerSubElementList(typeName, referenceName, factory, atLeastOne);
}

} // namespace Korvel
