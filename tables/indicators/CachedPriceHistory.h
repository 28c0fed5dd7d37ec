#pragma once

#include "tables/indicators/PriceHistory.h"

namespace Korvel {

// The indicator cells' history from the price cache as it stands: the close,
// high and low of every cached day. What the cache lacks is left out, never
// fetched, so a cell neither waits for the network nor asks the user; the
// cache fills as the tables' price cells and the price updater fetch. Main
// mutex held, as for every use of the price service.
class CachedPriceHistory : public PriceHistorySource
{
public:
    PriceHistory pricesBetween(const String& code, const Date& first, const Date& last) const override;
};

} // namespace Korvel
