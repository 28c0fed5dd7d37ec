// Valuation prices of SharePortfolioUser: the market's price of a code on a
// day, or, when the price service has none, the portfolio's own nearest trade.
#include "records/SharePortfolioUser.h"

#include "foundation/Exception.h"
#include "internet/prices/KorvelInternet.h"
#include "records/SplitAdjustments.h"
#include "records/elements/XMLBuyEvent.h"
#include "records/elements/XMLHeldShare.h"
#include "records/elements/XMLSellEvent.h"
#include "records/elements/XMLSoldShare.h"
#include "records/elements/XMLSplitAdjustment.h"

#include <cmath>
#include <limits>

namespace Korvel {

namespace {

// The price service's price: for today, when no view date is set, the
// updater's latest; for any other day the price history.
double marketPrice(const String& code, const Date& date, bool upTo)
{
    KorvelInternet* service = KorvelInternet::Instance();
    if (date == Date() && !Date::isViewDateSet()) return service->updater.getLatestPrice(code);
    return service->historicalPrice(code, date, upTo);
}

// A price that reads as 0 with 4 decimals is none (nor is a price that is no number).
bool isNoPrice(double price)
{
    return !(std::fabs(price) >= 0.00005);
}

// The splits recorded for the code, one adjustment per StartDate (the first
// met: held parcels, then sales, each in recorded order).
std::vector<const XMLSplitAdjustment*> splitsOf(const XMLHeldShare* holding, const XMLSoldShare* sales)
{
    std::vector<const XMLSplitAdjustment*> splits;
    auto add = [&splits](const XMLSplitAdjustment* split) {
        const Date start = split->startDate()->dateValue();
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

} // namespace

double SharePortfolioUser::sharePriceFor(const String& code, const Date& date, bool upTo) const
{
    return valuationPrice(code, date, upTo).price;
}

SharePortfolioUser::ValuationPrice SharePortfolioUser::valuationPrice(const String& code, const Date& date,
                                                                      bool upTo) const
{
    try {
        const double price = marketPrice(code, date, upTo);
        if (!isNoPrice(price)) return {price, false};
    } catch (const Exception&) {
        // Offline, unknown to the quote site, delisted, or the service shut
        // down: the questions, if any, have been asked; the portfolio's own
        // trades give the price.
    }
    const double price = nearestTransactionPrice(code, date);
    if (isNoPrice(price))
        throw Exception(String(u"SharePortfolioUser::sharePriceFor - could not get price for ") + code + u" at " +
                        date.toString(6));
    return {price, true};
}

double SharePortfolioUser::nearestTransactionPrice(const String& code, const Date& date) const
{
    unsigned index = 0;
    const XMLHeldShare* holding = findHeldShare(code, index);
    const XMLSoldShare* sales = findSoldShare(code, index);
    // Each trade's price is in the terms of its own day; stated in those of the
    // day asked for, a parcel bought before a split is not valued off by its factor.
    const std::vector<const XMLSplitAdjustment*> splits = splitsOf(holding, sales);

    unsigned bestDistance = std::numeric_limits<unsigned>::max();
    double price = 0.0;
    // traded: the day whose distance counts; quotedIn: the day whose terms the price is in.
    auto consider = [&](const Date& traded, const XMLElement* priceChild, const Date& quotedIn) {
        const unsigned distance = traded > date ? traded.julianDay() - date.julianDay()
                                                : date.julianDay() - traded.julianDay();
        if (distance >= bestDistance) return;
        bestDistance = distance;
        price = priceInTermsOf(priceChild->doubleValue(), quotedIn, date, splits);
    };
    if (holding) {
        for (unsigned i = 0; i < holding->buyEventCount(); ++i) {
            const XMLBuyEvent* parcel = holding->buyEvent(i);
            const Date bought = parcel->buyDate()->dateValue();
            consider(bought, parcel->buyPrice(), bought);
        }
    }
    if (sales) {
        for (unsigned i = 0; i < sales->sellEventCount(); ++i) {
            const XMLSellEvent* sale = sales->sellEvent(i);
            // A sale's purchase price is stated in the terms of its sale day.
            const Date sold = sale->sellDate()->dateValue();
            consider(sale->buyDate()->dateValue(), sale->buyPrice(), sold);
            consider(sold, sale->sellPrice(), sold);
        }
    }
    return price;
}

} // namespace Korvel
