#pragma once

#include "foundation/xml/XMLElement.h"

namespace Korvel {

class XMLHistoricalPrices;

// The root of "HistoricalPricesLocators.xml": the descriptions of the page that lists a code's daily prices over a range of dates, one per domain.
// The root names the domain in use ("active") and the file's "version".
class XMLHistoricalPricesLocators : public XMLElement
{
public:
    XMLHistoricalPricesLocators();
    static XMLElement* create();

    unsigned entryCount() const;
    const XMLHistoricalPrices* entry(unsigned index) const;
    // The same as entry, under the name the price service knows it by.
    const XMLHistoricalPrices* histPrices(unsigned index) const { return entry(index); }
};

} // namespace Korvel
