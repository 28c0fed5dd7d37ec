#pragma once

#include "foundation/Date.h"

namespace Korvel {

// What the holdings and watchlist tables share: how two prices are compared,
// and the days a price's changes are measured from, counted back from Date().
namespace PriceRules {

// The price in whole ten-thousandths: times 10000, written with four decimals
// and read back up to the point, so 1.2345 and 1.23456 are both 12345 and
// 1.00004 and 1.00005 both 10000.
long wholeTenThousandths(double price);

// Date() less the days.
Date daysBack(int days);
// The last day of the month before Date()'s.
Date lastDayOfMonthBefore();
// Date() moved back the months (a day the month lacks becomes its last), then one day more.
Date dayBeforeMonthsBack(int months);

} // namespace PriceRules

} // namespace Korvel
