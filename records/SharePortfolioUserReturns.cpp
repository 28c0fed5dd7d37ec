// The measures the views show beside a portfolio's value: how its capital
// and its comparison index moved, the index trend, and a holding's watch values.
#include "records/SharePortfolioUser.h"

#include "foundation/Exception.h"
#include "internet/prices/KorvelInternet.h"
#include "records/SharePortfolioUserRules.h"
#include "records/SplitAdjustments.h"
#include "records/TradePrices.h"
#include "records/capital/XMLDayCap.h"
#include "records/capital/XMLShareVal.h"
#include "records/elements/XMLHeldShare.h"
#include "records/elements/XMLSellEvent.h"
#include "records/elements/XMLSharePortfolio.h"
#include "records/elements/XMLSoldShare.h"

#include <algorithm>

namespace Korvel {

using namespace PortfolioRules;

namespace {

Date dayBefore(const Date& day)
{
    return Date(day.julianDay() - 1);
}

// The share values of a day by code, the first of a code where there are several.
std::map<String, const XMLShareVal*> shareValsOn(const XMLDayCap& day)
{
    std::map<String, const XMLShareVal*> shareVals;
    for (unsigned i = 0; i < day.shareValCount(); ++i)
        shareVals.emplace(day.shareVal(i)->code()->value(), day.shareVal(i));
    return shareVals;
}

double mean(const std::vector<double>& values)
{
    double sum = 0.0;
    for (double value : values) sum += value;
    return sum / double(values.size());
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
    const double before = capitalMeasuredFrom(earlier, today);
    if (before == 0.0) return 0.0;
    const double injected = m_capitalRecord.cashInjectedBetween(earlier, today);
    return (totalCapitalOn(today) - before - injected) / before * 100.0;
}

// A trade standing in for a close tells nothing of the market: the code's
// move is none, and its purchases and sales in between, with the cash that
// paid for them, are what changes its part of the capital.
double SharePortfolioUser::capitalMeasuredFrom(const Date& earlier, const Date& later) const
{
    const XMLDayCap* before = m_capitalRecord.dayCapFor(earlier);
    const std::map<String, const XMLShareVal*> after = shareValsOn(*m_capitalRecord.dayCapFor(later));
    double total = before->cashTotal()->doubleValue();
    for (unsigned i = 0; i < before->shareValCount(); ++i) {
        const XMLShareVal* shareVal = before->shareVal(i);
        const auto held = after.find(shareVal->code()->value());
        const XMLShareVal* heldLater = held == after.end() ? nullptr : held->second;
        if (shareVal->standsIn() || (heldLater && heldLater->standsIn()))
            total += worthLater(*shareVal, earlier, heldLater, later);
        else
            total += shareVal->number()->doubleValue() * shareVal->price()->doubleValue();
    }
    return total;
}

// The earlier day's shares are followed to the later day, in the records'
// own terms: a sale takes the shares the earlier day's record counted of its
// parcel (the number then, as the record was built) and brought its price;
// the rest are still held, at the later day's price stated in the earlier
// day's terms, so that a split in between moves nothing either. Where the
// later day holds none of the code, the records tell nothing of a rest: it
// stays at the earlier day's price.
double SharePortfolioUser::worthLater(const XMLShareVal& shareVal, const Date& earlier,
                                      const XMLShareVal* heldLater, const Date& later) const
{
    unsigned index = 0;
    const XMLSoldShare* sales = findSoldShare(shareVal.code()->value(), index);
    double rest = shareVal.number()->doubleValue();
    double sold = 0.0;
    for (unsigned i = 0; sales && i < sales->sellEventCount(); ++i) {
        const XMLSellEvent* sale = sales->sellEvent(i);
        const Date sellDate = sale->sellDate()->dateValue();
        if (sale->buyDate()->dateValue() > earlier || sellDate <= earlier || sellDate > later) continue;
        rest -= soldNumber(sale, earlier).toDouble();
        sold += sale->numHeld()->doubleValue() * sale->sellPrice()->doubleValue();
    }
    // Records that sold more than the day counted hold no shares below none.
    rest = std::max(rest, 0.0);
    double price = shareVal.price()->doubleValue();
    if (heldLater)
        price = codePriceInTermsOf(shareVal.code()->value(), heldLater->price()->doubleValue(), later, earlier);
    return rest * price + sold;
}

double SharePortfolioUser::codePriceInTermsOf(const String& code, double price, const Date& quoted,
                                              const Date& wanted) const
{
    unsigned index = 0;
    const XMLHeldShare* holding = findHeldShare(code, index);
    return priceInTermsOf(price, quoted, wanted, TradePrices::splitsOf(holding, findSoldShare(code, index)));
}

std::optional<double> SharePortfolioUser::indexDayChange()
{
    return indexChangeSince(dayBefore(Date()));
}

std::optional<double> SharePortfolioUser::indexWeekChange()
{
    return indexChangeSince(Date::previousWeekFriday());
}

std::optional<double> SharePortfolioUser::indexChangeSince(const Date& earlier)
{
    std::optional<double> now;
    std::optional<double> before;
    try {
        now = indexPrice(Date());
        before = indexPrice(earlier);
    } catch (const PriceNotKnownException&) {
        return std::nullopt;
    }
    if (!now || !before) return 0.0;
    return (*now - *before) / *before * 100.0;
}

std::optional<double> SharePortfolioUser::indexPrice(const Date& date)
{
    String code;
    if (!comparisonIndex(code)) return std::nullopt;
    try {
        return sharePriceFor(code, date, true);
    } catch (const PriceNotKnownException&) {
        throw;
    } catch (const Exception&) {
        return std::nullopt;
    }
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

double SharePortfolioUser::indexTrend(unsigned days)
{
    const Date today;
    std::map<Date, double>& trends = m_indexTrendCache[days];
    const auto known = trends.find(today);
    if (known != trends.end()) return known->second;
    return trends.emplace(today, computeIndexTrend(days)).first->second;
}

// Without the older closes there is no seed, and no trend: an average started
// from 0 would only show the closes climbing from nothing.
double SharePortfolioUser::computeIndexTrend(unsigned days)
{
    const TrendDays trend = trendDays(days);
    std::vector<double> older;
    if (days == 0 || !indexCloses(trend.older, older)) return 0.0;
    return indexExponentialAverage(trend.recent, mean(older));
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

double SharePortfolioUser::indexAverage(const std::vector<Date>& days)
{
    std::vector<double> closes;
    if (days.empty() || !indexCloses(days, closes)) return 0.0;
    return mean(closes);
}

double SharePortfolioUser::indexExponentialAverage(const std::vector<Date>& days, double seed)
{
    std::vector<double> closes;
    if (!indexCloses(days, closes)) return 0.0;
    const double weight = 2.0 / (double(days.size()) + 1.0);
    double average = seed;
    for (double close : closes) average += (close - average) * weight;
    return average;
}

// The closes of the price history, not valuation prices: a trend follows the
// market, never the portfolio's own trades.
bool SharePortfolioUser::indexCloses(const std::vector<Date>& days, std::vector<double>& closes)
{
    String code;
    if (!comparisonIndex(code)) return false;
    try {
        KorvelInternet* prices = KorvelInternet::Instance();
        for (const Date& day : days) closes.push_back(prices->historicalPrice(code, day, false));
    } catch (const PriceNotKnownException&) {
        throw;
    } catch (const Exception&) {
        return false;
    }
    return true;
}

bool SharePortfolioUser::comparisonIndex(String& code) const
{
    if (!m_portfolio->hasComparisonIndex()) return false;
    code = m_portfolio->comparisonIndex()->value();
    return true;
}

} // namespace Korvel
