#pragma once

#include "foundation/ThreadFlag.h"

namespace Korvel {

// Whether a price read on this thread may ask the quote site. The price
// service decides it where it reads a price (historicalPrice, currentPrice,
// stockSearch, and through them PriceUpdater::getLatestPrice and every
// valuation and build of the daily records), and the safe answer is the
// default: outside an open scope a read answers from the prices held (the
// cache, the updater's current prices) and never waits on the site; a close
// it lacks goes to the price updater's thread (fetchHistoryLater), whose
// answer refills the views, and the read ends in PricePendingException, a
// price not known yet.
//
// Only work whose wait the user sees opens the scope: the start-up behind
// its progress dialog, the options' rebuild of the daily records, the
// first-start wizard, a report, the purchase and sale forms' price lookup,
// the stock search and the online switch's test search; and the price
// updater's thread for its own requests. No table, tree item, tray figure or
// booking opens it: a new view is safe without a word.
//
// Each thread has its own (ThreadFlag): the GUI thread's scope never lets
// another thread ask, nor the other way round.
bool siteMayBeAsked();

// Opens the scope for its lifetime, and puts back what it found.
class SiteAskingScope : private ThreadFlag::Scope
{
public:
    SiteAskingScope();
};

} // namespace Korvel
