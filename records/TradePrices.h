#pragma once

#include "foundation/Date.h"

#include <functional>
#include <vector>

namespace Korvel {

class XMLElement;
class XMLHeldShare;
class XMLSoldShare;
class XMLSplitAdjustment;

// The portfolio's own trades in one code as prices for a day the market gives
// none: each trade's price stated in the terms of the day asked for, the
// code's recorded splits between the two days applied.
//
// Read once, the trades answer any day with two look-ups instead of a walk
// over every parcel: a build of the daily records asks for every day of a
// history. Of equally near trades the first met wins (held parcels, then
// sales, purchase side first), exactly as the walk does.
class TradePrices
{
public:
    // One trade: the day whose distance counts, the price, and the day whose terms that price is in.
    using TradeVisitor =
        std::function<void(const Date& traded, const XMLElement* priceChild, const Date& quotedIn)>;
    // Every trade of the holding and the sales (either may be null), in the order they are met.
    static void forEachTrade(const XMLHeldShare* holding, const XMLSoldShare* sales, const TradeVisitor& visit);
    // The splits recorded for the code, one adjustment per StartDate (the
    // first met: held parcels, then sales, each in recorded order).
    static std::vector<const XMLSplitAdjustment*> splitsOf(const XMLHeldShare* holding, const XMLSoldShare* sales);
    // The nearest trade's price, walking every trade; 0 without one.
    static double nearestByWalk(const XMLHeldShare* holding, const XMLSoldShare* sales, const Date& date);

    // Reads the trades; throws what the walk would throw for a date or price that cannot be read.
    TradePrices(const XMLHeldShare* holding, const XMLSoldShare* sales);
    // The same answer as nearestByWalk while the records stay as they were read.
    double nearest(const Date& date) const;

private:
    struct Trade
    {
        Date traded;
        unsigned order; // the place in which the walk meets it
        const XMLElement* priceChild;
        Date quotedIn;
    };
    double priceOf(const Trade& trade, const Date& date) const;

    std::vector<Trade> m_trades; // by day, then order; only the first of each day
    std::vector<const XMLSplitAdjustment*> m_splits;
};

} // namespace Korvel
