// The portfolio's own trades as prices, read once: every day gets the price
// the walk over every trade gives, ties and splits included.
#include "support/RecordsBuilders.h"

#include "records/TradePrices.h"
#include "records/elements/XMLHeldShares.h"
#include "records/elements/XMLPortfolios.h"
#include "records/elements/XMLSharePortfolio.h"
#include "records/elements/XMLSoldShares.h"

#include <gtest/gtest.h>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

Date may(int day)
{
    return Date(2006, 5, day);
}

} // namespace

TEST(TradePrices, EveryDayGetsThePriceTheWalkGives)
{
    XMLPortfolios root;
    XMLSharePortfolio* portfolio = addPortfolio(root, u"Main");
    // Trades on one day, trades equally far on both sides of a day, a sale
    // priced in its sale day's terms, and splits between them.
    addParcel(portfolio, u"ABC", may(10), 100, 2.0, 0);
    addParcel(portfolio, u"ABC", may(10), 100, 2.5, 0);
    addSplit(addParcel(portfolio, u"ABC", may(20), 100, 3.0, 0), may(25), 2);
    addParcel(portfolio, u"ABC", may(14), 100, 4.0, 0);
    addSplit(addSale(portfolio, u"ABC", may(12), may(27), 50, 1.5, 1.75), may(16), -4);
    addSale(portfolio, u"ABC", may(6), may(18), 50, 5.0, 5.5);
    const XMLHeldShare* holding = portfolio->heldShares()->heldShare(0);
    const XMLSoldShare* sales = portfolio->soldShares()->soldShare(0);

    const TradePrices trades(holding, sales);
    for (int day = -20; day <= 60; ++day) {
        const Date asked(FX::FXuint(int(may(1).julianDay()) + day));
        EXPECT_EQ(trades.nearest(asked), TradePrices::nearestByWalk(holding, sales, asked)) << asked.toString(0).toUTF8();
    }
}

TEST(TradePrices, NoTradesGiveNoPrice)
{
    EXPECT_EQ(TradePrices(nullptr, nullptr).nearest(may(1)), 0.0);
}
