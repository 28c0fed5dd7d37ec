#pragma once

#include "foundation/Date.h"
#include "foundation/String.h"

#include <optional>

namespace Korvel {

class SharePortfolioUser;

// The figures the summaries of the portfolio tree show of a portfolio on
// Date(): today, or the view date while one is set. They read the daily
// capital records as they are; the summaries bring them up to date first.
namespace PortfolioFigures {

// Cash plus the value of the shares in the daily record of Date(); 0 without that record.
double capital(const SharePortfolioUser& user);

// The portfolio's return in percent since the day before Date(), or since the
// Friday of last week, the cash paid in or taken out in between left out:
// 0 when either day has no record (the bookkeeping's own measure); none when
// the earlier day's capital is 0 (to the cent), where a return has no base.
std::optional<double> dayGain(const SharePortfolioUser& user);
std::optional<double> weekGain(const SharePortfolioUser& user);

// A gain as the summaries show it: the percentage, or "n/a" without one.
String gainText(const std::optional<double>& gain);

} // namespace PortfolioFigures

} // namespace Korvel
