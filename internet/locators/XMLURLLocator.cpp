#include "internet/locators/XMLURLLocator.h"

#include "internet/locators/XMLURLPart.h"

namespace Korvel {

XMLURLLocator::XMLURLLocator() : XMLElement(urlLocatorTag)
{
    registerSubElementList(urlPartTag, u"URLParts", XMLURLPart::create, true);
}

XMLElement* XMLURLLocator::create()
{
    return new XMLURLLocator;
}

unsigned XMLURLLocator::partCount() const
{
    return subElementCount(u"URLParts");
}

const XMLURLPart* XMLURLLocator::part(unsigned index) const
{
    return static_cast<const XMLURLPart*>(subElement(u"URLParts", index));
}

} // namespace Korvel
