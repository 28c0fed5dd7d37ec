#include "foundation/xml/ElementSlots.h"

#include "foundation/xml/XMLString.h"

namespace Korvel {

void registerRequiredChild(XMLElement& element, const String& typeName, const String& referenceName,
                           ElementFactory factory)
{
    element.registerSubElement(typeName, referenceName, factory, false);
    element.addSubElement(factory(), referenceName);
}

void registerRequiredText(XMLElement& element, const String& referenceName)
{
    registerRequiredChild(element, stringTag, referenceName, XMLString::create);
    element.markContentUnsafe(referenceName);
}

void registerOptionalChild(XMLElement& element, const String& typeName, const String& referenceName,
                           ElementFactory factory)
{
    element.registerSubElement(typeName, referenceName, factory, true);
}

void registerOptionalText(XMLElement& element, const String& referenceName)
{
    registerOptionalChild(element, stringTag, referenceName, XMLString::create);
    element.markContentUnsafe(referenceName);
}

void registerChildList(XMLElement& element, const String& typeName, const String& referenceName,
                       ElementFactory factory, bool atLeastOne)
{
    element.registerSubElementList(typeName, referenceName, factory, atLeastOne);
}

} // namespace Korvel
