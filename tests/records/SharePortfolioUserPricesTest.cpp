// Valuation prices: the price service's sources in order, and the portfolio's
// own nearest trade, in the terms of the day asked for, when it has none.
#include "PricedPortfolioBook.h"
#include "support/RecordsBuilders.h"
#include "support/NamedCase.h"

#include "foundation/Exception.h"
#include "internet/prices/SiteAskingScope.h"
#include "records/elements/XMLBuyEvent.h"
#include "records/elements/XMLSellEvent.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Korvel;
using namespace Korvel::Test;

// ---------------------------------------------------------------- nearest trade

struct NearestCase : NamedCase
{
    std::function<void(XMLSharePortfolio*)> trades;
    Date asked;
    double price;
};

class NearestTransaction : public PortfolioBookTable<NearestCase>
{
};

TEST_P(NearestTransaction, PriceOfTheNearestOwnTrade)
{
    GetParam().trades(portfolio);
    EXPECT_DOUBLE_EQ(user->nearestTransactionPrice(u"ABC", GetParam().asked), GetParam().price);
}

namespace {

void twoParcels(XMLSharePortfolio* p)
{
    addParcel(p, u"ABC", day(1, 3), 100, 2.00, 0);
    addParcel(p, u"ABC", day(20, 3), 100, 2.50, 0);
}

// Bought 1/3 at 10.00; split 2 from 10/3; the whole parcel sold 20/3 at 6.00,
// stored in the terms of its sale: 200 at 5.00.
void saleAcrossASplit(XMLSharePortfolio* p)
{
    addSplit(addSale(p, u"ABC", day(1, 3), day(20, 3), 200, 5.00, 6.00), day(10, 3), 2);
}

} // namespace

INSTANTIATE_TEST_SUITE_P(
    SharePortfolioUser, NearestTransaction,
    ::testing::Values(
        NearestCase{{"NoTradeGivesZero"}, [](XMLSharePortfolio*) {}, day(12, 3), 0},
        NearestCase{{"AnotherCodeDoesNotCount"},
                    [](XMLSharePortfolio* p) { addParcel(p, u"ABCD", day(12, 3), 100, 9.00, 0); }, day(12, 3), 0},
        NearestCase{{"LaterParcelNearer"}, twoParcels, day(12, 3), 2.50},  // 8 days against 11
        NearestCase{{"EarlierParcelNearer"}, twoParcels, day(10, 3), 2.00}, // 9 days against 10
        NearestCase{{"AfterEveryTrade"}, twoParcels, day(1, 6), 2.50},
        NearestCase{{"TieTakesTheFirstRecorded"},
                    [](XMLSharePortfolio* p) {
                        addParcel(p, u"ABC", day(21, 3), 100, 2.50, 0);
                        addParcel(p, u"ABC", day(1, 3), 100, 2.00, 0);
                    },
                    day(11, 3), 2.50},
        NearestCase{{"TieTakesAHeldParcelBeforeASale"},
                    [](XMLSharePortfolio* p) {
                        addSale(p, u"ABC", day(1, 3), day(1, 3), 100, 1.00, 1.50);
                        addParcel(p, u"ABC", day(21, 3), 100, 2.50, 0);
                    },
                    day(11, 3), 2.50}, // held 10 days away, the sale 10 days away on both sides
        NearestCase{{"TieTakesASalesPurchaseBeforeItsSale"},
                    [](XMLSharePortfolio* p) { addSale(p, u"ABC", day(1, 3), day(21, 3), 100, 2.00, 3.00); },
                    day(11, 3), 2.00},
        NearestCase{{"SaleSideWhenNearer"},
                    [](XMLSharePortfolio* p) { addSale(p, u"ABC", day(1, 3), day(21, 3), 100, 2.00, 3.00); },
                    day(12, 3), 3.00},
        // Split 2 from 10/3 on a parcel bought 1/3 at 10.00: 5.00 after the split.
        NearestCase{{"ParcelInTheTermsOfADayAfterItsSplit"},
                    [](XMLSharePortfolio* p) {
                        addSplit(addParcel(p, u"ABC", day(1, 3), 100, 10.00, 0), day(10, 3), 2);
                    },
                    day(15, 3), 5.00},
        NearestCase{{"ParcelInTheTermsOfADayBeforeItsSplit"},
                    [](XMLSharePortfolio* p) {
                        addSplit(addParcel(p, u"ABC", day(1, 3), 100, 10.00, 0), day(10, 3), 2);
                    },
                    day(9, 3), 10.00},
        // 1.00 x 5 after a reverse split of 5 from 10/3.
        NearestCase{{"ParcelAfterAReverseSplit"},
                    [](XMLSharePortfolio* p) {
                        addSplit(addParcel(p, u"ABC", day(1, 3), 100, 1.00, 0), day(10, 3), -5);
                    },
                    day(15, 3), 5.00},
        NearestCase{{"DeclinedSplitChangesNothing"},
                    [](XMLSharePortfolio* p) {
                        addSplit(addParcel(p, u"ABC", day(1, 3), 100, 10.00, 0), day(10, 3), 1);
                    },
                    day(15, 3), 10.00},
        // A parcel bought 20/3 at 5.00, after the split another parcel records:
        // 10.00 in the terms of a day before that split.
        NearestCase{{"LaterParcelInTheTermsOfADayBeforeASplit"},
                    [](XMLSharePortfolio* p) {
                        addSplit(addParcel(p, u"ABC", day(1, 1), 100, 10.00, 0), day(10, 3), 2);
                        addParcel(p, u"ABC", day(20, 3), 100, 5.00, 0);
                    },
                    day(5, 3), 10.00},
        // A sale's purchase price is stated in its sale day's terms: 5.00 x 2 before the split.
        NearestCase{{"SalesPurchaseBeforeTheSplit"}, saleAcrossASplit, day(2, 3), 10.00},
        NearestCase{{"SalesPurchaseNearerAcrossTheSplit"}, saleAcrossASplit, day(9, 3), 10.00},
        NearestCase{{"SaleSideAfterTheSplit"}, saleAcrossASplit, day(19, 3), 6.00}),
    caseName);

// ---------------------------------------------------------------- price sources

TEST_F(PricedPortfolioBook, PriceSourcesInOrder)
{
    // The updater's price for today, no view date set; the price history
    // (here the cache, offline) for any other day, and for today while a view
    // date is set; the portfolio's nearest trade when the service has nothing.
    Date::resetViewDate();
    const Date today = Date::systemToday();
    const Date yesterday(today.julianDay() - 1);
    const Date lastWeek(today.julianDay() - 7);
    addParcel(portfolio, u"ABC", lastWeek, 100, 1.11, 0);
    KorvelInternet& prices = offlineServiceWith(u"ABC", {{today, 2.22}, {yesterday, 3.33}});
    prices.updater.addCode(u"ABC");
    prices.updater.setCurrentPrice(u"ABC", 4.44);

    EXPECT_EQ(user->sharePriceFor(u"ABC", today, true), 4.44);
    EXPECT_EQ(user->sharePriceFor(u"ABC", yesterday, false), 3.33);
    EXPECT_EQ(user->sharePriceFor(u"ABC", Date(today.julianDay() - 2), true), 1.11) << "not cached, offline";
    prices.updater.setCurrentPrice(u"ABC", 0);
    EXPECT_EQ(user->sharePriceFor(u"ABC", today, true), 2.22) << "the updater has no price yet";
    prices.updater.setCurrentPrice(u"ABC", 4.44);
    Date::setViewDate(today);
    EXPECT_EQ(user->sharePriceFor(u"ABC", today, true), 2.22) << "a view date asks the history";
    Date::setViewDate(yesterday);
    EXPECT_EQ(user->sharePriceFor(u"ABC", today, true), 2.22);
    EXPECT_TRUE(ui.shown().empty()) << "offline, nothing is asked";
}

TEST_F(PricedPortfolioBook, OfflineAParcelBoughtBeforeAConfirmedSplitIsValuedInTheSplitsTerms)
{
    addSplit(addParcel(portfolio, u"ABC", day(1, 3), 100, 10.00, 0), day(10, 3), 2);
    offlineServiceWith(u"ABC", {});
    EXPECT_EQ(user->sharePriceFor(u"ABC", day(20, 3), true), 5.00); // 10.00 / 2
    EXPECT_EQ(user->sharePriceFor(u"ABC", day(5, 3), true), 10.00);
}

TEST_F(PricedPortfolioBook, NoPriceAnywhereFailsNamingTheCodeAndDay)
{
    struct Case
    {
        const char* name;
        double cached;    // the day's cached close; 0 for none
        double tradedAt;  // a parcel of 12/3 at this price; 0 for none
        double price;     // the price given; 0 when it fails
    } cases[] = {
        {"nothing at all", 0, 0, 0},
        {"a trade at less than half a ten-thousandth", 0, 0.00004, 0},
        {"a cached close of 0 is no price", 0.00004, 0, 0},
        {"a cached close of 0 gives way to a trade", 0.00004, 1.25, 1.25},
        {"a trade of a ten-thousandth", 0, 0.0001, 0.0001},
    };
    offlineServiceWith(u"XYZ", {});
    const Date asked = day(15, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emptyPortfolio();
        if (c.cached) service().setCachedPrice(u"XYZ", asked, c.cached);
        if (c.tradedAt) addParcel(portfolio, u"XYZ", day(12, 3), 100, c.tradedAt, 0);
        if (c.price) {
            EXPECT_DOUBLE_EQ(user->sharePriceFor(u"XYZ", asked, true), c.price);
            continue;
        }
        try {
            user->sharePriceFor(u"XYZ", asked, true);
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.message,
                      String(u"SharePortfolioUser::sharePriceFor - could not get price for XYZ at ") +
                          asked.toString(6));
        }
    }
}

TEST_F(PricedPortfolioBook, OnlineAnUncachedDayIsFetchedAndAnUnknownCodeFallsBackAfterTheQuestions)
{
    const Date asked = day(15, 6); // a Thursday, the view date 30/6 two weeks on
    addParcel(portfolio, u"BHP.AX", day(1, 6), 100, 1.11, 0);
    addParcel(portfolio, u"NONE.AX", day(1, 6), 100, 2.22, 0);
    service(); // online
    const SiteAskingScope askingSite; // as a report or the sale form asks

    EXPECT_DOUBLE_EQ(user->sharePriceFor(u"BHP.AX", asked, true), FixtureQuoteSite::closeOn("BHP.AX", asked));
    EXPECT_TRUE(service().isCached(u"BHP.AX", asked));
    EXPECT_TRUE(ui.shown().empty());

    // The site has no page for the code: retry? No; delisted? No; then the portfolio's own trade.
    ui.answer(false);
    ui.answer(false);
    EXPECT_EQ(user->sharePriceFor(u"NONE.AX", asked, true), 2.22);
    EXPECT_EQ(ui.shown().size(), 2u);
    EXPECT_EQ(ui.unusedAnswers(), 0u);
}
