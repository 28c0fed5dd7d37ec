#pragma once

#include "internet/locators/XMLLocatorFile.h"

namespace Korvel {

class XMLHistoricalPrices;

// The root of "HistoricalPricesLocators.xml": the descriptions of the page
// that lists a code's daily prices over a range of dates, one per domain.
class XMLHistoricalPricesLocators : public XMLLocatorFile<XMLHistoricalPrices>
{
public:
    XMLHistoricalPricesLocators();
    static XMLElement* create();

    // The same as entry, under the name the price service knows it by.
    const XMLHistoricalPrices* histPrices(unsigned index) const;
};

} // namespace Korvel
