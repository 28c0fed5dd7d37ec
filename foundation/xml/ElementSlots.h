#pragma once

#include "foundation/xml/XMLElement.h"

namespace Korvel {

// The vocabulary in which every element class declares its children in its
// constructor, one call per child in file order, and reaches them afterwards.

// A required single child, with its empty default child added at once.
void registerRequiredChild(XMLElement& element, const ElementName& typeName, const ElementName& referenceName,
                           ElementFactory factory);
// A required text child ("String"), always written escaped.
void registerRequiredText(XMLElement& element, const ElementName& referenceName);
// An optional single child: none until a writer stores a value.
void registerOptionalChild(XMLElement& element, const ElementName& typeName, const ElementName& referenceName,
                           ElementFactory factory);
// An optional text child ("String"), always written escaped.
void registerOptionalText(XMLElement& element, const ElementName& referenceName);
// A list of children in insertion order; atLeastOne makes the writer refuse an empty list.
void registerChildList(XMLElement& element, const ElementName& typeName, const ElementName& referenceName,
                       ElementFactory factory, bool atLeastOne);

// The index-th child of a slot as the class its slot's factory makes.
template <class Child>
Child* childAs(XMLElement& element, const String& referenceName, unsigned index = 0)
{
    return static_cast<Child*>(element.subElement(referenceName, index));
}

template <class Child>
const Child* childAs(const XMLElement& element, const String& referenceName, unsigned index = 0)
{
    return static_cast<const Child*>(element.subElement(referenceName, index));
}

// A new child from the slot's own factory, appended to the slot.
template <class Child>
Child* appendChild(XMLElement& element, const String& referenceName)
{
    SubElementRego& slot = element.findRego(referenceName);
    return static_cast<Child*>(element.addSubElement(slot.factory(), referenceName));
}

} // namespace Korvel
