/*
 * Supplies the shared locator root with the root tag, the entry tag and the list name for current
 * prices.
 */
#include "internet/locators/XMLCurrentPriceLocators.h"

#include "internet/locators/XMLCurrentPrice.h"

namespace Korvel {

XMLCurrentPriceLocators::XMLCurrentPriceLocators()
    : XMLLocatorFile(currentPriceLocatorsTag, currentPriceTag, u"CurrentPrices")
{
}

XMLElement* XMLCurrentPriceLocators::create()
{
    return new XMLCurrentPriceLocators;
}

} // namespace Korvel
