#include "internet/locators/XMLCurrentPriceLocators.h"

#include "internet/locators/XMLCurrentPrice.h"

namespace Korvel {

XMLCurrentPriceLocators::XMLCurrentPriceLocators() : XMLElement(currentPriceLocatorsTag)
{
    registerSubElementList(currentPriceTag, u"CurrentPrices", XMLCurrentPrice::create, false);
    registerAttribute(u"active");
    registerAttribute(u"version");
}

XMLElement* XMLCurrentPriceLocators::create()
{
    return new XMLCurrentPriceLocators;
}

unsigned XMLCurrentPriceLocators::entryCount() const
{
    return subElementCount(u"CurrentPrices");
}

const XMLCurrentPrice* XMLCurrentPriceLocators::entry(unsigned index) const
{
    return static_cast<const XMLCurrentPrice*>(subElement(u"CurrentPrices", index));
}

} // namespace Korvel
