#include "tree/portfolio/PortfolioFigures.h"

#include "records/SharePortfolioUser.h"

#include <cmath>

namespace Korvel::PortfolioFigures {

namespace {

// The capital's change comes from the bookkeeping, which counts a change
// from nothing as none; the summaries show that it has no base.
bool hasNoBase(const SharePortfolioUser& user, const Date& earlier)
{
    const SharePortfolioCapitalRecordUser& records = user.capitalRecord();
    return records.hasDayCapFor(earlier) && records.hasDayCapFor(Date()) &&
           std::fabs(records.totalCapitalOn(earlier)) < 0.005;
}

} // namespace

double capital(const SharePortfolioUser& user)
{
    return user.cashTotalToday() + user.shareValueToday();
}

std::optional<double> dayGain(const SharePortfolioUser& user)
{
    if (hasNoBase(user, Date(Date().julianDay() - 1))) return std::nullopt;
    return user.portfolioDayChange();
}

std::optional<double> weekGain(const SharePortfolioUser& user)
{
    if (hasNoBase(user, Date::previousWeekFriday())) return std::nullopt;
    return user.portfolioWeekChange();
}

String gainText(const std::optional<double>& gain)
{
    return gain ? String::fromPercent(*gain) : String(u"n/a");
}

} // namespace Korvel::PortfolioFigures
