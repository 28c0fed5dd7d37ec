#pragma once

#include "foundation/xml/XMLElement.h"

namespace Korvel {

class XMLURLLocator;
class XMLTableLocator;

// One description of the historical-prices page: how its URL is built from the
// code and the date range, and where its table of daily prices is. "maxEntries"
// is the largest number of daily rows one page lists.
class XMLHistoricalPrices : public XMLElement
{
public:
    XMLHistoricalPrices();
    static XMLElement* create();

    String domain() const;
    // The text of "maxEntries"; the price service reads it as a whole number.
    String maxEntries() const;

    const XMLURLLocator* urlLocator() const;
    const XMLTableLocator* tableLocator() const;
};

} // namespace Korvel
