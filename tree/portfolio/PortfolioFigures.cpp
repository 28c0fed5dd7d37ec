#include "tree/portfolio/PortfolioFigures.h"

#include "internet/prices/KorvelInternet.h"
#include "records/SharePortfolioUser.h"
#include "records/elements/XMLSharePortfolio.h"

#include <cmath>

namespace Korvel::PortfolioFigures {

namespace {

std::optional<double> gainSince(const SharePortfolioUser& user, const Date& earlier)
{
    const SharePortfolioCapitalRecordUser& records = user.capitalRecord();
    const Date today;
    if (!records.hasDayCapFor(earlier) || !records.hasDayCapFor(today)) return 0.0;
    const double before = records.totalCapitalOn(earlier);
    if (std::fabs(before) < 0.005) return std::nullopt;
    return (records.totalCapitalOn(today) - before - records.cashInjectedBetween(earlier, today)) / before * 100.0;
}

// The index's close of the day as the price cache holds it; 0 without one.
double indexPrice(const SharePortfolioUser& user, const Date& date)
{
    if (!user.portfolio()->hasComparisonIndex()) return 0.0;
    const String code = user.portfolio()->comparisonIndex()->value();
    KorvelInternet* prices = KorvelInternet::Instance();
    return prices->isCached(code, date) ? prices->getCachedPrice(code, date, 0) : 0.0;
}

double indexChangeSince(const SharePortfolioUser& user, const Date& earlier)
{
    const double now = indexPrice(user, Date());
    const double before = indexPrice(user, earlier);
    if (now == 0.0 || before == 0.0) return 0.0;
    return (now - before) / before * 100.0;
}

} // namespace

double capital(const SharePortfolioUser& user)
{
    return user.cashTotalToday() + user.shareValueToday();
}

std::optional<double> dayGain(const SharePortfolioUser& user)
{
    return gainSince(user, Date(Date().julianDay() - 1));
}

std::optional<double> weekGain(const SharePortfolioUser& user)
{
    return gainSince(user, Date::previousWeekFriday());
}

double indexDayChange(SharePortfolioUser& user)
{
    return indexChangeSince(user, Date(Date().julianDay() - 1));
}

double indexWeekChange(SharePortfolioUser& user)
{
    return indexChangeSince(user, Date::previousWeekFriday());
}

String gainText(const std::optional<double>& gain)
{
    return gain ? String::fromPercent(*gain) : String(u"n/a");
}

} // namespace Korvel::PortfolioFigures
