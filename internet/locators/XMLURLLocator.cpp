/*
 * Keeps a URL's parts as a child list, which the constructor registers and the accessors read.
 */
#include "internet/locators/XMLURLLocator.h"

#include "foundation/xml/ElementSlots.h"
#include "internet/locators/XMLURLPart.h"

namespace Korvel {

namespace {

// Registration, count and lookup must all use this one name to reach the same list.
const ElementName urlPartsRef(u"URLParts");

} // namespace

XMLURLLocator::XMLURLLocator() : XMLElement(urlLocatorTag)
{
    registerChildList(*this, urlPartTag, urlPartsRef, XMLURLPart::create, true);
}

XMLElement* XMLURLLocator::create()
{
    return new XMLURLLocator;
}

unsigned XMLURLLocator::partCount() const
{
    return subElementCount(urlPartsRef);
}

const XMLURLPart* XMLURLLocator::part(unsigned index) const
{
    return childAs<XMLURLPart>(*this, urlPartsRef, index);
}

} // namespace Korvel
