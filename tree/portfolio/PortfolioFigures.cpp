#include "tree/portfolio/PortfolioFigures.h"

#include "foundation/Platform.h"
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

// The earlier day of a return comes before Date(): while Date()'s record
// waits, the return is not known either way.
bool isKnown(const SharePortfolioUser& user)
{
    return !user.capitalRecord().awaitsDay(Date());
}

} // namespace

std::optional<double> capital(const SharePortfolioUser& user)
{
    const std::optional<double> cash = user.cashTotalToday();
    const std::optional<double> shares = user.shareValueToday();
    if (!cash || !shares) return std::nullopt;
    return *cash + *shares;
}

std::optional<double> dayGain(const SharePortfolioUser& user)
{
    if (!isKnown(user) || hasNoBase(user, Date(Date().julianDay() - 1))) return std::nullopt;
    return user.portfolioDayChange();
}

std::optional<double> weekGain(const SharePortfolioUser& user)
{
    if (!isKnown(user) || hasNoBase(user, Date::previousWeekFriday())) return std::nullopt;
    return user.portfolioWeekChange();
}

String gainText(const std::optional<double>& gain)
{
    return gain ? String::fromPercent(*gain) : String(u"n/a");
}

String amountText(const std::optional<double>& amount)
{
    return amount ? Platform::Instance()->currencyFormat(*amount) : String(u"n/a");
}

String shareText(const std::optional<double>& part, const std::optional<double>& whole)
{
    if (!part || !whole) return String(u"n/a");
    return String::fromPercent(*whole > 0.0 ? *part / *whole * 100.0 : 0.0);
}

} // namespace Korvel::PortfolioFigures
