#pragma once

#include "foundation/Date.h"
#include "foundation/String.h"

#include <optional>

namespace Korvel {

class SharePortfolioUser;

// The figures the summaries of the portfolio tree show of a portfolio on
// Date(): today, or the view date while one is set. They read the daily
// capital records as they are; the summaries bring them up to date first.
// While the record of Date() is left unwritten for closes on their way
// (SharePortfolioCapitalRecordUser::awaitsDay) none of them is known: each
// is none, never 0, and a sum or a share of a whole made with one is none too.
namespace PortfolioFigures {

// Cash plus the value of the shares in the daily record of Date(); 0 without
// that record; none while it waits on closes.
std::optional<double> capital(const SharePortfolioUser& user);

// The portfolio's return in percent since the day before Date(), or since the
// Friday of last week, the cash paid in or taken out in between left out:
// 0 when either day has no record (the bookkeeping's own measure); none when
// the earlier day's capital is 0 (to the cent), where a return has no base,
// and none while the record of Date() waits on closes.
std::optional<double> dayGain(const SharePortfolioUser& user);
std::optional<double> weekGain(const SharePortfolioUser& user);

// A gain, or a part's share of a whole, as the summaries show it: the
// percentage, or "n/a" without one.
String gainText(const std::optional<double>& gain);
// An amount as the summaries show it: in the currency's form, or "n/a" while not known.
String amountText(const std::optional<double>& amount);
// A part's share of a whole as the summaries show it: 0 % of a whole that is
// not above 0, and "n/a" while the part or the whole is not known.
String shareText(const std::optional<double>& part, const std::optional<double>& whole);

} // namespace PortfolioFigures

} // namespace Korvel
