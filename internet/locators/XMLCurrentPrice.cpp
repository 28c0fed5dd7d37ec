#include "internet/locators/XMLCurrentPrice.h"

#include "internet/locators/XMLTagLocator.h"
#include "internet/locators/XMLURLLocator.h"

namespace Korvel {

XMLCurrentPrice::XMLCurrentPrice() : XMLElement(currentPriceTag)
{
    registerSubElement(urlLocatorTag, u"URLLocator", XMLURLLocator::create, false);
    addSubElement(XMLURLLocator::create(), u"URLLocator");
    registerSubElement(tagLocatorTag, u"TagLocator", XMLTagLocator::create, false);
    addSubElement(XMLTagLocator::create(), u"TagLocator");
    registerAttribute(u"domain");
}

XMLElement* XMLCurrentPrice::create()
{
    return new XMLCurrentPrice;
}

const XMLURLLocator* XMLCurrentPrice::urlLocator() const
{
    return static_cast<const XMLURLLocator*>(subElement(u"URLLocator", 0));
}

const XMLTagLocator* XMLCurrentPrice::tagLocator() const
{
    return static_cast<const XMLTagLocator*>(subElement(u"TagLocator", 0));
}

} // namespace Korvel
