// The measures the views show beside a portfolio's value: how its capital
// and its comparison index moved, the index trend, and a holding's watch values.
#include "records/SharePortfolioUser.h"

#include "records/SharePortfolioUserRules.h"
#include "records/elements/XMLHeldShare.h"
#include "records/elements/XMLSharePortfolio.h"

namespace Korvel {

using namespace PortfolioRules;

namespace {

Date dayBefore(const Date& day)
{
    return Date(day.julianDay() - 1);
}

} // namespace

double SharePortfolioUser::totalCapitalOn(const Date& date) const
{
    return m_capitalRecord.totalCapitalOn(date);
}

double SharePortfolioUser::portfolioDayChange() const
{
    return capitalChangeSince(dayBefore(Date()));
}

double SharePortfolioUser::portfolioWeekChange() const
{
    return capitalChangeSince(Date::previousWeekFriday());
}

// Cash paid in or taken out after the earlier day is no gain or loss.
double SharePortfolioUser::capitalChangeSince(const Date& earlier) const
{
    const Date today;
    if (!m_capitalRecord.hasDayCapFor(earlier) || !m_capitalRecord.hasDayCapFor(today)) return 0.0;
    const double before = totalCapitalOn(earlier);
    if (before == 0.0) return 0.0;
    const double injected = m_capitalRecord.cashInjectedBetween(earlier, today);
    return (totalCapitalOn(today) - before - injected) / before * 100.0;
}

void SharePortfolioUser::setMinMaxPrice(XMLHeldShare* holding, double min, double max)
{
    holding->minPrice()->setValue(String::fromDouble(min, PriceDecimals));
    holding->maxPrice()->setValue(String::fromDouble(max, PriceDecimals));
}

void SharePortfolioUser::setPortfolioMax(XMLHeldShare* holding, double value)
{
    holding->portfolioMax()->setValue(String::fromDouble(value, MoneyDecimals));
}

SharePortfolioUser::TrendDays SharePortfolioUser::trendDays(unsigned days)
{
    TrendDays trend;
    Date day = dayBefore(Date());
    auto collect = [&day, days](std::vector<Date>& into) {
        while (into.size() < days) {
            if (!day.isWeekend()) into.insert(into.begin(), day);
            day = dayBefore(day);
        }
    };
    collect(trend.recent);
    collect(trend.older);
    return trend;
}

bool SharePortfolioUser::comparisonIndex(String& code) const
{
    if (m_portfolio->subElementCount(u"ComparisonIndex") != 1) return false;
    code = m_portfolio->comparisonIndex()->value();
    return true;
}

} // namespace Korvel
