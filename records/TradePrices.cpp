/*
 * Finds the price of the trade nearest to a day, restated for the splits between the day it is
 * quoted in and the day asked for; without trades it is 0. nearestByWalk reads every trade on each
 * call, while the constructor sorts them once so that nearest can use a binary search. Both settle
 * ties by the visiting order of forEachTrade, which keeps their answers alike. The sorted trades
 * point into the holding and the sales, whose elements must outlive them.
 */
#include "records/TradePrices.h"

#include "foundation/xml/XMLElement.h"
#include "records/SplitAdjustments.h"
#include "records/elements/XMLBuyEvent.h"
#include "records/elements/XMLHeldShare.h"
#include "records/elements/XMLSellEvent.h"
#include "records/elements/XMLSoldShare.h"
#include "records/elements/XMLSplitAdjustment.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace Korvel {

namespace {

unsigned distanceBetween(const Date& a, const Date& b)
{
    // The earlier day is taken from the later, so the unsigned result cannot wrap.
    return a > b ? a.julianDay() - b.julianDay() : b.julianDay() - a.julianDay();
}

} // namespace

// Held parcels come before sales, and a sale's purchase before its sale. This order settles ties,
// so changing it can change prices. Either list may be null.
void TradePrices::forEachTrade(const XMLHeldShare* holding, const XMLSoldShare* sales, const TradeVisitor& visit)
{
    if (holding) {
        for (unsigned i = 0; i < holding->buyEventCount(); ++i) {
            const XMLBuyEvent* parcel = holding->buyEvent(i);
            const Date bought = parcel->buyDate()->dateValue();
            visit(bought, parcel->buyPrice(), bought);
        }
    }
    if (sales) {
        for (unsigned i = 0; i < sales->sellEventCount(); ++i) {
            const XMLSellEvent* sale = sales->sellEvent(i);
            // A sale's purchase price is stated in the terms of its sale day.
            const Date sold = sale->sellDate()->dateValue();
            visit(sale->buyDate()->dateValue(), sale->buyPrice(), sold);
            visit(sold, sale->sellPrice(), sold);
        }
    }
}

std::vector<const XMLSplitAdjustment*> TradePrices::splitsOf(const XMLHeldShare* holding, const XMLSoldShare* sales)
{
    std::vector<const XMLSplitAdjustment*> splits;
    auto add = [&splits](const XMLSplitAdjustment* split) {
        const Date start = split->startDate()->dateValue();
        // One split is recorded on every parcel held across its day. Kept once per StartDate, a
        // factor of 2 found on three parcels halves a price once, not three times.
        for (const XMLSplitAdjustment* known : splits)
            if (known->startDate()->dateValue() == start) return;
        splits.push_back(split);
    };
    if (holding) {
        for (unsigned i = 0; i < holding->buyEventCount(); ++i) {
            const XMLBuyEvent* parcel = holding->buyEvent(i);
            for (unsigned a = 0; a < parcel->adjustmentCount(); ++a) add(parcel->adjustment(a));
        }
    }
    if (sales) {
        for (unsigned i = 0; i < sales->sellEventCount(); ++i) {
            const XMLSellEvent* sale = sales->sellEvent(i);
            for (unsigned a = 0; a < sale->adjustmentCount(); ++a) add(sale->adjustment(a));
        }
    }
    return splits;
}

double TradePrices::nearestByWalk(const XMLHeldShare* holding, const XMLSoldShare* sales, const Date& date)
{
    // Each trade's price is in the terms of its own day; stated in those of the
    // day asked for, a parcel bought before a split is not valued off by its factor.
    const std::vector<const XMLSplitAdjustment*> splits = splitsOf(holding, sales);
    unsigned bestDistance = std::numeric_limits<unsigned>::max();
    double price = 0.0;
    forEachTrade(holding, sales, [&](const Date& traded, const XMLElement* priceChild, const Date& quotedIn) {
        const unsigned distance = distanceBetween(traded, date);
        // Strictly nearer only: for day 12, trades on days 10 and 14 are both 2 away, and the
        // first visited stays.
        if (distance >= bestDistance) return;
        bestDistance = distance;
        price = priceInTermsOf(priceChild->doubleValue(), quotedIn, date, splits);
    });
    return price;
}

TradePrices::TradePrices(const XMLHeldShare* holding, const XMLSoldShare* sales) : m_splits(splitsOf(holding, sales))
{
    // The value is dropped; the factors are read here for the same reason as the prices below.
    for (const XMLSplitAdjustment* split : m_splits) split->factor()->doubleValue();
    forEachTrade(holding, sales, [this](const Date& traded, const XMLElement* priceChild, const Date& quotedIn) {
        // Read now, so that a price the walk could not read fails here, not later on some other day.
        priceChild->doubleValue();
        m_trades.push_back({traded, unsigned(m_trades.size()), priceChild, quotedIn});
    });
    // std::sort does not keep equal elements in order, so the visiting order is compared too;
    // std::unique then keeps the first met of each day.
    std::sort(m_trades.begin(), m_trades.end(), [](const Trade& a, const Trade& b) {
        return a.traded < b.traded || (a.traded == b.traded && a.order < b.order);
    });
    // Of several trades on one day only the first met can ever be the nearest.
    m_trades.erase(std::unique(m_trades.begin(), m_trades.end(),
                               [](const Trade& a, const Trade& b) { return a.traded == b.traded; }),
                   m_trades.end());
}

double TradePrices::nearest(const Date& date) const
{
    // The first trade on or after the day; only it and the one just before it can be nearest.
    const auto after = std::lower_bound(m_trades.begin(), m_trades.end(), date,
                                        [](const Trade& trade, const Date& day) { return trade.traded < day; });
    const Trade* best = after == m_trades.end() ? nullptr : &*after;
    if (after != m_trades.begin()) {
        const Trade& before = *std::prev(after);
        if (!best) best = &before;
        else {
            const unsigned beforeDistance = distanceBetween(before.traded, date);
            const unsigned afterDistance = distanceBetween(best->traded, date);
            // At equal distance the trade visited first wins, whichever side of the day it is on.
            if (beforeDistance < afterDistance || (beforeDistance == afterDistance && before.order < best->order))
                best = &before;
        }
    }
    return best ? priceOf(*best, date) : 0.0;
}

// A sale's purchase price of 5.00, quoted in day 20, becomes 10.00 for day 6 when a split of
// factor 2 starts on day 8.
double TradePrices::priceOf(const Trade& trade, const Date& date) const
{
    return priceInTermsOf(trade.priceChild->doubleValue(), trade.quotedIn, date, m_splits);
}

} // namespace Korvel
