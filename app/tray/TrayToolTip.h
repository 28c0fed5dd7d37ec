#pragma once

#include "foundation/String.h"

#include <optional>
#include <vector>

namespace Korvel {

// Today's figures of one portfolio, as the notification-area icon's tool tip uses them.
struct TrayPortfolioDay
{
    String name;
    // Value of the shares today plus the cash today; none while the day's
    // record waits on closes, when the day's change is not known either.
    std::optional<float> capital = 0.0f;
    // The portfolio's change since the day before, in percent.
    double change = 0;
    // The comparison index's change since the day before, in percent; none
    // while a close it needs is not known (on its way, or failed today).
    std::optional<double> indexChange = 0.0;
};

// The tool tip of the notification-area icon for the portfolios in tree
// order. When trayFormat names one of them, its own line:
//
//     Growth : +1.25% (0.40%)          change 1.25 %, index 0.4 %
//     Growth : +1.25% (n/a)            the index's change not known yet
//     Growth : n/a (0.40%)             the portfolio's day waits on closes
//
// otherwise (the option says "Total Capital", or names no portfolio) the day's
// change of all capital, each portfolio weighted by its capital, summed in
// single precision:
//
//     Total Capital today: -0.25%      1000 at +2 % and 3000 at -1 %:
//                                      (1000 x 2 + 3000 x -1) / 4000
//
// with 0.00% when there is no capital, and n/a while a portfolio's day waits
// on closes.
String trayToolTip(const std::vector<TrayPortfolioDay>& portfolios, const String& trayFormat);

} // namespace Korvel
