#include "internet/locators/XMLHistoricalPricesLocators.h"

#include "internet/locators/XMLHistoricalPrices.h"

namespace Korvel {

XMLHistoricalPricesLocators::XMLHistoricalPricesLocators() : XMLElement(historicalPricesLocatorsTag)
{
    registerSubElementList(historicalPricesTag, u"HistPrices", XMLHistoricalPrices::create, false);
    registerAttribute(u"active");
    registerAttribute(u"version");
}

XMLElement* XMLHistoricalPricesLocators::create()
{
    return new XMLHistoricalPricesLocators;
}

unsigned XMLHistoricalPricesLocators::entryCount() const
{
    return subElementCount(u"HistPrices");
}

const XMLHistoricalPrices* XMLHistoricalPricesLocators::entry(unsigned index) const
{
    return static_cast<const XMLHistoricalPrices*>(subElement(u"HistPrices", index));
}

} // namespace Korvel
