#pragma once

#include "internet/prices/PriceRecords.h"
#include "internet/prices/UnansweredWindows.h"

namespace Korvel {

// The cache of one stock code: its daily records, whether they differ from the
// code's file (written at the next save), and whether the code is treated as
// delisted (no historical prices asked for it, not watched by the updater).
struct CacheEntry
{
    PriceRecords records;
    UnansweredWindows unanswered;
    bool dirty = false;
    bool isBad = false;
};

} // namespace Korvel
