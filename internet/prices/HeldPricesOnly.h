#pragma once

#include "foundation/RestoringFlag.h"

namespace Korvel {

// Set while the GUI thread computes what a view shows: a table's cells, a tree
// item's figures. The price service then answers from the prices it holds (the
// cache, the updater's current prices) and never waits on the quote site: a
// close it lacks is handed to the price updater's thread, which fetches it and
// tells its observers (PricesObserver::historyArrived), and the question ends
// in PricePendingException, which a view shows as a price not yet known.
//
// Each thread has its own flag, reached only through this file (see QuietMode).
bool heldPricesOnly();

// Sets heldPricesOnly for its lifetime and restores the value it found.
class HeldPricesOnlyGuard : private RestoringFlag
{
public:
    HeldPricesOnlyGuard();
};

} // namespace Korvel
