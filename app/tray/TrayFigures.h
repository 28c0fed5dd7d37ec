#pragma once

#include "app/tray/TrayToolTip.h"

namespace Korvel {

class SharePortfolioUser;

// Today's figures of the portfolio for the tool tip, read from its daily
// records as they stand (the caller brings them up to today first) and its
// comparison index's prices: none of its own while the day's record waits on
// closes. Throws what the daily records throw for a day without a record.
TrayPortfolioDay trayFiguresOf(SharePortfolioUser& portfolio);

} // namespace Korvel
