/*
 * Supplies the shared locator root with the tags and list name for historical prices, and adds a
 * second name for its indexed access.
 */
#include "internet/locators/XMLHistoricalPricesLocators.h"

#include "internet/locators/XMLHistoricalPrices.h"

namespace Korvel {

XMLHistoricalPricesLocators::XMLHistoricalPricesLocators()
    : XMLLocatorFile(historicalPricesLocatorsTag, historicalPricesTag, u"HistPrices")
{
}

XMLElement* XMLHistoricalPricesLocators::create()
{
    return new XMLHistoricalPricesLocators;
}

const XMLHistoricalPrices* XMLHistoricalPricesLocators::histPrices(unsigned index) const
{
    return entry(index);
}

} // namespace Korvel
