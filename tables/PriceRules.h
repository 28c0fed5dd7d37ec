#pragma once

#include "foundation/Date.h"
#include "foundation/String.h"

namespace Korvel {

// What the holdings and watchlist tables share: how two prices are compared,
// the days a price's changes are measured from, counted back from Date(), and
// how a band the user sees or types is read.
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

// A band as a Price Min/Max column shows it or the user types it: two amounts
// in the locale's currency form around a "/" (the first "/" after a digit, so
// a currency sign with a "/" in it does no harm), each read with
// Platform::readCurrency; an empty text is 0 and 0, a side without digits 0.
// A text without "/" throws Exception.
void readBand(const String& text, double& min, double& max);

} // namespace PriceRules

} // namespace Korvel
