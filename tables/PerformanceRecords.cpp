/*
 * Answers the periods' questions from maps keyed by portfolio address and day, going to the
 * records only on the first request. Flows and brokerage are kept as running totals by day, so the
 * amount of a span is the difference of two totals. Kept values do not notice later changes:
 * forget() has to follow a change of records, and forgetPrices() is enough when only prices moved.
 * Whether a day has or awaits a record is asked afresh each time.
 */
#include "tables/PerformanceRecords.h"

#include "foundation/Exception.h"
#include "foundation/QuietMode.h"

#include "records/SharePortfolioUser.h"
#include "records/SharePortfolioUserRules.h"
#include "records/capital/XMLDayCap.h"
#include "records/elements/XMLBuyEvent.h"
#include "records/elements/XMLHeldShare.h"
#include "records/elements/XMLHeldShares.h"
#include "records/elements/XMLSellEvent.h"
#include "records/elements/XMLSharePortfolio.h"
#include "records/elements/XMLSoldShare.h"
#include "records/elements/XMLSoldShares.h"

#include <algorithm>

namespace Korvel {

using PortfolioRules::MoneyDecimals;
using PortfolioRules::readNumber;

namespace {

// The value kept under the key, computed and kept on first use.
template <class Map, class Compute>
const typename Map::mapped_type& remembered(Map& known, const typename Map::key_type& key, Compute compute)
{
    // Compute runs only when the key is missing, and before anything is inserted, so if it throws
    // nothing is kept and the next request tries again. The returned reference stays valid while
    // other keys are added, as map entries do not move, but not after the map is cleared.
    const auto found = known.find(key);
    if (found != known.end()) return found->second;
    return known.emplace(key, compute()).first->second;
}

} // namespace

bool PerformanceRecords::hasRecord(const SharePortfolioUser& portfolio, const Date& day) const
{
    return portfolio.capitalRecord().hasDayCapFor(day);
}

bool PerformanceRecords::awaitsRecord(const SharePortfolioUser& portfolio, const Date& day) const
{
    return portfolio.capitalRecord().awaitsDay(day);
}

double PerformanceRecords::capital(const SharePortfolioUser& portfolio, const Date& day)
{
    return remembered(m_capitals, {&portfolio, day}, [&] { return portfolio.capitalRecord().totalCapitalOn(day); });
}

// The key holds both days because the capital at from can differ with the day it is measured to.
double PerformanceRecords::capitalMeasuredFrom(const SharePortfolioUser& portfolio, const Date& from, const Date& to)
{
    return remembered(m_capitalsMeasuredFrom, {&portfolio, from, to},
                      [&] { return portfolio.capitalMeasuredFrom(from, to); });
}

Decimal PerformanceRecords::flow(const SharePortfolioUser& portfolio, const Date& from, const Date& to)
{
    const RunningTotals& flows = flowsOf(portfolio);
    // Taking away the total at from excludes that day itself. With running totals of 100 on 1 May
    // and 150 on 10 May, the span from 1 May to 31 May gives 50.
    return totalUpTo(flows, to) - totalUpTo(flows, from);
}

Decimal PerformanceRecords::brokerage(const std::vector<SharePortfolioUser*>& portfolios, const Date& from,
                                      const Date& to)
{
    Decimal brokerage;
    for (const SharePortfolioUser* portfolio : portfolios) {
        const RunningTotals& paid = brokerageOf(*portfolio);
        brokerage = brokerage + (totalUpTo(paid, to) - totalUpTo(paid, from));
    }
    return brokerage;
}

// A cell asks nothing: an index price the site cannot give, or one not known
// yet, only empties it.
std::optional<double> PerformanceRecords::indexPrice(SharePortfolioUser& portfolio, const Date& day)
{
    // An absent price is kept like any other answer, so it is not asked for again until the prices
    // are forgotten. Other exceptions pass through and leave nothing kept.
    return remembered(m_indexPrices, {&portfolio, day}, [&]() -> std::optional<double> {
        const QuietModeGuard quiet;
        try {
            return portfolio.indexPrice(day);
        } catch (const PriceNotKnownException&) {
            return std::nullopt;
        }
    });
}

// Ends the life of every reference handed out by flowsOf and brokerageOf, so none may be held
// across this call.
void PerformanceRecords::forget()
{
    forgetPrices();
    m_flows.clear();
    m_brokerage.clear();
}

void PerformanceRecords::forgetPrices()
{
    m_capitals.clear();
    m_capitalsMeasuredFrom.clear();
    m_indexPrices.clear();
}

Decimal PerformanceRecords::totalUpTo(const RunningTotals& totals, const Date& day)
{
    // Finds the first entry later than the day; the one before it holds the total. With entries on
    // the 3rd and 10th, the 5th gets the total of the 3rd, the 10th its own, and the 1st gets
    // zero. The entries must be in ascending order.
    const auto after =
        std::upper_bound(totals.begin(), totals.end(), day,
                         [](const Date& d, const std::pair<Date, Decimal>& entry) { return d < entry.first; });
    return after == totals.begin() ? Decimal() : std::prev(after)->second;
}

// Leaves one entry per day, in ascending order, as totalUpTo needs. Amounts of 20 on the 9th, 50
// on the 3rd and -5 on the 9th become 50 on the 3rd and 65 on the 9th.
PerformanceRecords::RunningTotals PerformanceRecords::runningTotals(std::vector<std::pair<Date, Decimal>> amounts)
{
    std::stable_sort(amounts.begin(), amounts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    RunningTotals totals;
    Decimal total;
    for (const auto& [day, amount] : amounts) {
        total = total + amount;
        // The total already includes the day's earlier amounts, so a repeated day overwrites its
        // entry instead of adding to it.
        if (!totals.empty() && totals.back().first == day)
            totals.back().second = total;
        else
            totals.emplace_back(day, total);
    }
    return totals;
}

// The daily records are in date order; only the days with money paid in or
// taken out matter.
const PerformanceRecords::RunningTotals& PerformanceRecords::flowsOf(const SharePortfolioUser& portfolio)
{
    return remembered(m_flows, &portfolio, [&] {
        std::vector<std::pair<Date, Decimal>> injected;
        const XMLSharePortfolioCapitalRecord& records = portfolio.capitalRecord().record();
        for (unsigned i = 0; i < records.dayCapCount(); ++i) {
            const XMLDayCap* day = records.dayCap(i);
            // Days without the element are skipped, which keeps the list short; totalUpTo carries
            // the last total across the gaps.
            if (day->hasCashInjected())
                injected.emplace_back(day->date()->dateValue(), readNumber(day->cashInjected(), MoneyDecimals));
        }
        return runningTotals(std::move(injected));
    });
}

const PerformanceRecords::RunningTotals& PerformanceRecords::brokerageOf(const SharePortfolioUser& portfolio)
{
    return remembered(m_brokerage, &portfolio, [&] { return brokerageDays(*portfolio.portfolio()); });
}

// Every brokerage amount of the portfolio by the day it was paid.
PerformanceRecords::RunningTotals PerformanceRecords::brokerageDays(const XMLSharePortfolio& portfolio)
{
    std::vector<std::pair<Date, Decimal>> paid;
    // Amounts are read as Decimal at money precision, so long sums gather no binary rounding
    // residue.
    auto add = [&paid](const XMLElement* dateChild, const XMLElement* amount) {
        paid.emplace_back(dateChild->dateValue(), readNumber(amount, MoneyDecimals));
    };
    const XMLHeldShares* held = portfolio.heldShares();
    for (unsigned h = 0; h < held->heldShareCount(); ++h) {
        const XMLHeldShare* holding = held->heldShare(h);
        for (unsigned i = 0; i < holding->buyEventCount(); ++i)
            add(holding->buyEvent(i)->buyDate(), holding->buyEvent(i)->brokerage());
    }
    const XMLSoldShares* sold = portfolio.soldShares();
    for (unsigned s = 0; s < sold->soldShareCount(); ++s) {
        const XMLSoldShare* soldShare = sold->soldShare(s);
        for (unsigned i = 0; i < soldShare->sellEventCount(); ++i) {
            const XMLSellEvent* sale = soldShare->sellEvent(i);
            // A sold parcel brings two amounts, each under its own date: bought in March for 20
            // and sold in June for 25, it counts 20 in March and 25 in June.
            add(sale->buyDate(), sale->buyBrokerage());
            add(sale->sellDate(), sale->sellBrokerage());
        }
    }
    // The amounts were gathered holding by holding, not by date; runningTotals puts them in order.
    return runningTotals(std::move(paid));
}

} // namespace Korvel
