// Purchases and first-recorded-first sales: each case lists the lots before,
// the operation, and the lots, sales and cash events after it.
#include "PortfolioBook.h"
#include "support/RecordsBuilders.h"
#include "support/NamedCase.h"

#include "foundation/Exception.h"
#include "records/CashEventType.h"
#include "records/SplitAdjustments.h"
#include "records/elements/XMLBuyEvent.h"
#include "records/elements/XMLCashReserve.h"
#include "records/elements/XMLHeldShares.h"
#include "records/elements/XMLSharePortfolio.h"
#include "records/elements/XMLSoldShares.h"
#include "records/elements/XMLHeldShare.h"
#include "records/elements/XMLSellEvent.h"
#include "records/elements/XMLSoldShare.h"

#include <gtest/gtest.h>

using namespace Korvel;
using namespace Korvel::Test;
using Strings = std::vector<std::string>;

namespace {

// Runs purchases and sales through the bookkeeping object and compares the whole result as text:
// lots() for what is still held, sales() for what was sold and cash() for the money moved. saves()
// and erasedFrom() tell how often the portfolio was saved and from which day the daily records
// were discarded. A purchase adds one parcel and one debit, while a sale walks the parcels in
// recorded order and writes a sale and a credit for each one it touches. Numbers are kept to two
// decimals, which decides several of the cases. The last tests cover refused sales, which must
// leave everything as it was.
const String marketQuestion(u"You are about to buy stock from a different market to\n"
                            u"existing stock held in this portfolio. If you continue,\n"
                            u"the portfolio tracking will be inconsistent due to currency differences.\n"
                            u"We recommend you do NOT continue, and then buy this stock from a\n"
                            u"different portfolio. Do you want to continue?");

} // namespace

// ---------------------------------------------------------------- purchases

struct PurchaseCase
{
    // As passed to the purchase, before rounding; the lots show the number and brokerage to two
    // decimals and the price to four.
    double number, price, brokerage;
    const char* comment;
    Strings lots;
    Strings cash;
};

TEST_F(PortfolioBook, BuySharesRecordsTheParcelItsDebitAndASave)
{
    // In both rows the brokerage is given with three decimals and must be rounded to 20.00 before
    // the debit is worked out.
    const PurchaseCase cases[] = {
        {250, 2.1, 19.999, "", {"3/4/2006 250.00 @ 2.1000 + 20.00"},
         {"3/4/2006 2 545.00 BUY 250.00 of ABC @ 2.1000"}}, // 250 x 2.1 + 20.00 = 545.00
        // The stored brokerage counts: 1 x 1.006 + 20.00 = 21.006, not 1.006 + 19.996 = 21.002.
        {1, 1.006, 19.996, "first lot", {"3/4/2006 1.00 @ 1.0060 + 20.00 [first lot]"},
         {"3/4/2006 2 21.01 BUY 1.00 of ABC @ 1.0060"}},
    };
    for (const PurchaseCase& c : cases) {
        SCOPED_TRACE(c.price);
        emptyPortfolio();
        // Each row starts with no holdings, so the lists compared below contain this purchase
        // alone.
        startWatching();

        user->buyShares(u"ABC", day(3, 4), c.number, c.price, c.brokerage, String(c.comment));

        EXPECT_EQ(lots(u"ABC"), c.lots);
        EXPECT_EQ(cash(), c.cash);
        // The parcel and its debit are written with a single save, not one each.
        EXPECT_EQ(saves(), 1);
        // Daily records from the purchase day on no longer match the holdings, so they are erased
        // from that day.
        EXPECT_EQ(erasedFrom(), "3/4/2006");
        EXPECT_TRUE(ui.shown().empty());
    }
}

TEST_F(PortfolioBook, NewCodeGetsAHoldingWithAnEmptyPriceBandAndAKnownCodeAParcelAtTheEnd)
{
    parcel(u"ABC", day(1, 3), 100, 2, 10);
    user->buyShares(u"DEF", day(2, 3), 10, 1, 0, String());
    // Dated before the first parcel but recorded after it, so it must stand last: parcels are not
    // sorted by date.
    user->buyShares(u"ABC", day(1, 2), 50, 3, 0, String());

    EXPECT_EQ(lots(u"ABC"), (Strings{"1/3/2006 100.00 @ 2.0000 + 10.00", "1/2/2006 50.00 @ 3.0000 + 0.00"}));
    // A value no holding here has, so that the 1 expected below must have been written by the
    // search. Positions count from 0, and DEF is the second holding.
    unsigned index = 99;
    const XMLHeldShare* def = user->findHeldShare(u"DEF", index);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(index, 1u);
    // The band's elements exist from the start with empty text, so reading them on a new holding
    // needs no null check.
    EXPECT_EQ(def->minPrice()->value(), u"");
    EXPECT_EQ(def->maxPrice()->value(), u"");
    EXPECT_EQ(def->subElement(u"PortfolioMax", 0)->value(), u"");
    EXPECT_EQ(user->findHeldShare(u"abc", index), nullptr); // codes match exactly
    EXPECT_EQ(index, 1u);                                     // and a miss leaves the index alone
}

TEST_F(PortfolioBook, AddBuyEventRecordsAParcelWithoutCash)
{
    // The purchase without its surroundings: it returns the new parcel and erases the daily
    // records from its day, but leaves the cash event and the save to the caller, unlike
    // buyShares().
    const XMLBuyEvent* added = user->addBuyEvent(u"ABC", day(10, 5), 100, 2.5, 0, u"DIVIDEND ABC");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(lots(u"ABC"), (Strings{"10/5/2006 100.00 @ 2.5000 + 0.00 [DIVIDEND ABC]"}));
    EXPECT_TRUE(cash().empty());
    EXPECT_EQ(saves(), 0);
    EXPECT_EQ(erasedFrom(), "10/5/2006");
}

struct MarketCase
{
    // Codes already held, in recorded order; only the first one decides the market.
    std::vector<const char16_t*> held;
    const char16_t* code;
    bool asked;
    // Has no effect where asked is false, because no question is put.
    bool answer;
};

TEST_F(PortfolioBook, OnlyTheFirstHoldingsMarketIsComparedAndNoRecordsNothing)
{
    // The market is the part of a code after the dot. Buying DEF next to ABC and KLM.AB asks
    // nothing, since ABC and DEF both have none, while XYZ.AB differs from ABC and asks although
    // KLM.AB shares its market.
    const MarketCase cases[] = {
        {{}, u"XYZ.AB", false, true},               // an empty portfolio is never asked
        {{u"ABC"}, u"DEF", false, true},
        {{u"ABC"}, u"XYZ.AB", true, true},
        {{u"ABC"}, u"XYZ.AB", true, false},
        {{u"ABC", u"KLM.AB"}, u"DEF", false, true}, // a later holding is never compared
        {{u"ABC", u"KLM.AB"}, u"XYZ.AB", true, false},
        {{u"ABC.AX"}, u"DEF.AX", false, true},
        {{u"ABC.AX"}, u"DEF", true, false},         // no suffix is an empty market
    };
    for (const MarketCase& c : cases) {
        SCOPED_TRACE(String(c.code).toUTF8() + (c.held.empty() ? "" : " after " + String(c.held[0]).toUTF8()));
        emptyPortfolio();
        // Placed before watching starts, so that the saves and erased days checked below come from
        // the purchase.
        for (const char16_t* code : c.held) parcel(code, day(1, 2), 10, 1, 0);
        startWatching();
        if (c.asked) ui.answer(c.answer);

        user->buyShares(c.code, day(3, 4), 100, 2, 10, String());

        // Stops here if the count is wrong, as the next lines read the last dialog.
        ASSERT_EQ(ui.shown().size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(ui.last().kind, RecordingUserInteraction::Kind::Question);
            EXPECT_EQ(ui.last().text, marketQuestion);
        }
        // Without a question the purchase goes through; with one, only a yes lets it. A no must
        // leave no parcel, no debit, no save and the daily records untouched.
        const bool recorded = !c.asked || c.answer;
        EXPECT_EQ(lots(c.code).size(), recorded ? 1u : 0u);
        EXPECT_EQ(cash().size(), recorded ? 1u : 0u);
        EXPECT_EQ(saves(), recorded ? 1 : 0);
        EXPECT_EQ(erasedFrom(), recorded ? "3/4/2006" : "none");
    }
}

// ---------------------------------------------------------------- sales

struct LotBefore
{
    Date bought;
    double number, price, brokerage;
    // Each split is its day and its ratio; a parcel may have several, also on days outside its
    // holding period.
    std::vector<std::pair<Date, long>> splits;
};

struct SaleCase : NamedCase
{
    std::vector<LotBefore> before;
    Date sold;
    double number, price, brokerage;
    // True sells from the first recorded parcel onwards, false from the last one backwards.
    bool forward;
    Strings lotsAfter;
    Strings salesAfter;
    Strings cashAfter;
    // Shares left after the sale with splits applied, so it can exceed the number in the lot's
    // text: 75.00 with a split of 2 counts as 150.
    double numberHeld;
};

using Sales = PortfolioBookTable<SaleCase>;

TEST_P(Sales, LotsBeforeSaleLotsAfter)
{
    const SaleCase& c = GetParam();
    for (const LotBefore& lot : c.before) {
        // Parcels are added in the order listed, which is the order the sale follows whatever
        // their dates are.
        XMLBuyEvent* p = parcel(u"ABC", lot.bought, lot.number, lot.price, lot.brokerage);
        for (const auto& split : lot.splits) addSplit(p, split.first, split.second);
    }
    // After the parcels are in place, so that only the sale's own saves and erasures are seen.
    startWatching();

    user->sellShares(u"ABC", c.sold, c.number, c.price, c.brokerage, c.forward, u"");

    EXPECT_EQ(lots(u"ABC"), c.lotsAfter);
    EXPECT_EQ(sales(u"ABC"), c.salesAfter);
    EXPECT_EQ(cash(), c.cashAfter);
    EXPECT_DOUBLE_EQ(user->numberHeld(u"ABC"), c.numberHeld);
    unsigned index = 0;
    // The holding must exist exactly when some lot is left; one without parcels may not stay
    // behind.
    EXPECT_EQ(user->findHeldShare(u"ABC", index) != nullptr, !c.lotsAfter.empty()); // an empty holding goes
    // Each parcel sold is its own cash credit and so its own save.
    EXPECT_EQ(saves(), int(c.cashAfter.size()));
    // Erased from the day of the sale, not of the purchase: until that day the shares were still
    // held.
    EXPECT_EQ(erasedFrom(), c.sold.toString(0).toUTF8());
}

// Each row reads: lots before, then day, number, price, brokerage and direction of the sale, then
// lots, sales and cash after it, and last the number held. When a parcel is sold in part, the
// remainder keeps the whole purchase brokerage and the sold part gets 0.00. The sale's own
// brokerage falls on the first parcel sold. A split parcel is sold in sale-day terms, so 100
// bought at 4.00 with a split of 2 are 200 at 2.00.
INSTANTIATE_TEST_SUITE_P(
    FirstRecordedFirst, Sales,
    ::testing::Values(
        SaleCase{"RecordingOrderNotDateOrder",
                 {{mar1, 100, 2, 10, {}}, {feb1, 100, 1.5, 10, {}}},
                 may1, 100, 3, 20, true,
                 {"1/2/2006 100.00 @ 1.5000 + 10.00"},
                 {"1/3/2006..1/5/2006 100.00 @ 2.0000 + 10.00 sold @ 3.0000 - 20.00"},
                 {"1/5/2006 1 280.00 SELL 100.00 of ABC @ 3.0000"}, // 100 x 3 - 20 = 280.00
                 100},
        SaleCase{"BrokerageChargedOnceOnTheFirstParcel",
                 {{feb1, 100, 2.5, 20, {}}, {mar1, 100, 2.6, 20, {}}},
                 may1, 150, 3.25, 30, true,
                 {"1/3/2006 50.00 @ 2.6000 + 20.00"},
                 {"1/2/2006..1/5/2006 100.00 @ 2.5000 + 20.00 sold @ 3.2500 - 30.00",
                  "1/3/2006..1/5/2006 50.00 @ 2.6000 + 0.00 sold @ 3.2500 - 0.00"},
                 {"1/5/2006 1 295.00 SELL 100.00 of ABC @ 3.2500",  // 100 x 3.25 - 30 = 295.00
                  "1/5/2006 1 162.50 SELL 50.00 of ABC @ 3.2500"}, // 50 x 3.25 - 0 = 162.50
                 50},
        SaleCase{"ExactlyAParcelRemovesIt",
                 {{feb1, 100, 2, 10, {}}, {mar1, 60, 2, 10, {}}},
                 may1, 100, 3, 10, true,
                 {"1/3/2006 60.00 @ 2.0000 + 10.00"},
                 {"1/2/2006..1/5/2006 100.00 @ 2.0000 + 10.00 sold @ 3.0000 - 10.00"},
                 {"1/5/2006 1 290.00 SELL 100.00 of ABC @ 3.0000"}, // 100 x 3 - 10
                 60},
        SaleCase{"OneShareFewerLeavesOne",
                 {{feb1, 100, 2, 10, {}}},
                 may1, 99, 3, 10, true,
                 {"1/2/2006 1.00 @ 2.0000 + 10.00"}, // the purchase brokerage stays with the rest
                 {"1/2/2006..1/5/2006 99.00 @ 2.0000 + 0.00 sold @ 3.0000 - 10.00"},
                 {"1/5/2006 1 287.00 SELL 99.00 of ABC @ 3.0000"}, // 99 x 3 - 10
                 1},
        SaleCase{"EmptyingTheHoldingRemovesIt",
                 {{feb1, 100, 2, 10, {}}},
                 may1, 100, 3, 10, true,
                 {},
                 {"1/2/2006..1/5/2006 100.00 @ 2.0000 + 10.00 sold @ 3.0000 - 10.00"},
                 {"1/5/2006 1 290.00 SELL 100.00 of ABC @ 3.0000"},
                 0},
        SaleCase{"MoreThanHeldSellsEverything",
                 {{feb1, 100, 2, 10, {}}, {mar1, 200, 2.2, 10, {}}},
                 may1, 500, 3, 20, true,
                 {},
                 {"1/2/2006..1/5/2006 100.00 @ 2.0000 + 10.00 sold @ 3.0000 - 20.00",
                  "1/3/2006..1/5/2006 200.00 @ 2.2000 + 10.00 sold @ 3.0000 - 0.00"},
                 {"1/5/2006 1 280.00 SELL 100.00 of ABC @ 3.0000",  // 100 x 3 - 20
                  "1/5/2006 1 600.00 SELL 200.00 of ABC @ 3.0000"}, // 200 x 3 - 0
                 0},
        SaleCase{"SplitParcelSoldInPart",
                 {{mar1, 100, 4, 20, {{apr1, 2}}}},
                 may1, 50, 3, 0, true,
                 // (100 x 2 - 50) / 2 = 75 in the parcel's bought terms, 150 after the split
                 {"1/3/2006 75.00 @ 4.0000 + 20.00 split 1/4/2006 x2"},
                 {"1/3/2006..1/5/2006 50.00 @ 2.0000 + 0.00 sold @ 3.0000 - 0.00 split 1/4/2006 x2"},
                 {"1/5/2006 1 150.00 SELL 50.00 of ABC @ 3.0000"}, // 50 x 3
                 150},
        SaleCase{"SaleKeepsOnlyTheSplitsBetweenPurchaseAndSale",
                 // 1/2 lies before the purchase, 1/6 after the sale; the split on the sale day counts.
                 {{mar1, 100, 4, 0, {{feb1, 3}, {apr1, 2}, {jun1, 5}}}},
                 apr1, 200, 3, 0, true,
                 {},
                 {"1/3/2006..1/4/2006 200.00 @ 2.0000 + 0.00 sold @ 3.0000 - 0.00 split 1/4/2006 x2"},
                 {"1/4/2006 1 600.00 SELL 200.00 of ABC @ 3.0000"},
                 0},
        // In doubles 0.3 - 0.1 is less than 0.2: the second parcel stayed as 0.00 with its brokerage.
        SaleCase{"FractionalParcelsAddUpExactly",
                 {{feb1, 0.1, 1, 5, {}}, {mar1, 0.2, 1, 5, {}}},
                 may1, 0.3, 1, 0, true,
                 {},
                 {"1/2/2006..1/5/2006 0.10 @ 1.0000 + 5.00 sold @ 1.0000 - 0.00",
                  "1/3/2006..1/5/2006 0.20 @ 1.0000 + 5.00 sold @ 1.0000 - 0.00"},
                 {"1/5/2006 1 0.10 SELL 0.10 of ABC @ 1.0000", "1/5/2006 1 0.20 SELL 0.20 of ABC @ 1.0000"},
                 0},
        // The credit is reckoned from the brokerage as stored with the sale:
        // 10 x 1.0003 - 2.00 = 8.003 -> 8.00, not 10.003 - 1.996 = 8.007 -> 8.01.
        SaleCase{"CreditFromTheStoredBrokerage",
                 {{feb1, 10, 1.0003, 0, {}}},
                 may1, 10, 1.0003, 1.996, true,
                 {},
                 {"1/2/2006..1/5/2006 10.00 @ 1.0003 + 0.00 sold @ 1.0003 - 2.00"},
                 {"1/5/2006 1 8.00 SELL 10.00 of ABC @ 1.0003"},
                 0},
        // 1.00 bought, 3.00 after the split; of 2.99 sold, 0.01 / 3 = 0.0033 would
        // stay in bought terms, which is 0.00: the parcel goes whole.
        SaleCase{"SplitParcelWithNothingLeftAtTwoDecimalsGoesWhole",
                 {{mar1, 1, 6, 10, {{apr1, 3}}}},
                 may1, 2.99, 3, 0, true,
                 {},
                 {"1/3/2006..1/5/2006 3.00 @ 2.0000 + 10.00 sold @ 3.0000 - 0.00 split 1/4/2006 x3"},
                 {"1/5/2006 1 9.00 SELL 3.00 of ABC @ 3.0000"}, // 3 x 3
                 0},
        SaleCase{"BackwardsTakesTheLastRecordedFirst",
                 {{feb1, 100, 2, 10, {}}, {mar1, 100, 2.2, 10, {}}},
                 may1, 150, 3, 20, false,
                 {"1/2/2006 50.00 @ 2.0000 + 10.00"},
                 {"1/3/2006..1/5/2006 100.00 @ 2.2000 + 10.00 sold @ 3.0000 - 20.00",
                  "1/2/2006..1/5/2006 50.00 @ 2.0000 + 0.00 sold @ 3.0000 - 0.00"},
                 {"1/5/2006 1 280.00 SELL 100.00 of ABC @ 3.0000", "1/5/2006 1 150.00 SELL 50.00 of ABC @ 3.0000"},
                 50}),
    caseName);

TEST_F(PortfolioBook, SalesOfACodeCollectInOneSoldShareWithTheirComments)
{
    parcel(u"ABC", feb1, 100, 2, 10);
    parcel(u"ABC", mar1, 100, 2, 10);
    // Takes exactly the first parcel, leaving the second for the next sale, which then empties the
    // holding.
    user->sellShares(u"ABC", may1, 100, 3, 10, true, u"half");
    user->sellShares(u"ABC", jun1, 100, 4, 10, true, u"");

    EXPECT_EQ(sales(u"ABC"), (Strings{"1/2/2006..1/5/2006 100.00 @ 2.0000 + 10.00 sold @ 3.0000 - 10.00 [half]",
                                      "1/3/2006..1/6/2006 100.00 @ 2.0000 + 10.00 sold @ 4.0000 - 10.00"}));
    // One entry for the code, holding both sales; a second sale must find the existing entry and
    // not add another.
    EXPECT_EQ(portfolio->soldShares()->soldShareCount(), 1u);
    // The holding goes with its last parcel, so none is left in the portfolio.
    EXPECT_EQ(portfolio->heldShares()->heldShareCount(), 0u);
}

// A sold parcel counts on each earlier day as it stood then: the split it
// carries takes the sale back to its purchase terms before the split day.
TEST_F(PortfolioBook, SoldSplitParcelCountsInPurchaseTermsBeforeTheSplit)
{
    // 100 at 4.00 become 200 at 2.00 on 1/4, and the sale of 50 a month later is therefore stored
    // as 50 at 2.00 together with the split.
    addSplit(parcel(u"ABC", mar1, 100, 4, 20), apr1, 2);
    user->sellShares(u"ABC", may1, 50, 3, 0, true, u"");

    const XMLSellEvent* sale = firstSale(u"ABC");
    struct Expected { Date day; double number, price; };
    // The days lie on both sides of the split, with 31/3 and 1/4 next to each other to show that
    // the change happens on the split day itself.
    const Expected expected[] = {
        {mar1, 25, 4},       // 50 / 2 shares at 2 x 2 before the split
        {day(31, 3), 25, 4},
        {apr1, 50, 2},       // from the split day on, the stored sale-day terms
        {day(30, 4), 50, 2},
        {may1, 50, 2},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.day.toString(0).toUTF8());
        double number = 0, price = 0;
        // Fills both variables from the stored sale without changing it, so one sale can be asked
        // about any number of days.
        adjustedSellEvent(sale, e.day, number, price);
        EXPECT_DOUBLE_EQ(number, e.number);
        EXPECT_DOUBLE_EQ(price, e.price);
    }
}

TEST_F(PortfolioBook, BadSaleThrowsAndChangesNothing)
{
    parcel(u"ABC", feb1, 100, 2, 10);
    // The message is compared in full, including the number, which it prints to two decimals;
    // 0.004 therefore appears as 0.00.
    struct BadSale { const char16_t* code; double number; const char* message; };
    const BadSale cases[] = {
        {u"XYZ", 10, "SharePortfolioUser::sellShares - cant find held shares to sell"},
        {u"ABC", 0, "SharePortfolioUser::sellShares - the number to sell must be more than 0: 0.00"},
        {u"ABC", -50, "SharePortfolioUser::sellShares - the number to sell must be more than 0: -50.00"},
        // Shares are held to the hundredth: less than half of one is no sale.
        {u"ABC", 0.004, "SharePortfolioUser::sellShares - the number to sell must be more than 0: 0.00"},
    };
    // All rows share one portfolio without resetting it, which works only because a refused sale
    // leaves nothing behind for the next row.
    for (const BadSale& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            user->sellShares(c.code, may1, c.number, 3, 10, true, u"");
            // Records the failure and carries on, so the state checks below still run for this
            // row.
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.message.toUTF8(), c.message);
        }
        // The number is checked before any parcel is touched; a sale refused halfway would show
        // here as a smaller lot or a sold entry.
        EXPECT_EQ(lots(u"ABC"), (Strings{"1/2/2006 100.00 @ 2.0000 + 10.00"}));
        EXPECT_EQ(portfolio->soldShares()->soldShareCount(), 0u);
        EXPECT_TRUE(cash().empty());
        EXPECT_EQ(erasedFrom(), "none");
        // A refusal must not save either, since nothing has changed that would need it.
        EXPECT_EQ(saves(), 0);
    }
}

TEST_F(PortfolioBook, SellFromBuyEventRefusesAParcelOfAnotherHolding)
{
    // Both holdings get a parcel of the same day, number and price, so the holding it belongs to
    // is all that tells them apart.
    XMLBuyEvent* abc = parcel(u"ABC", feb1, 100, 2, 10);
    parcel(u"DEF", feb1, 100, 2, 10);
    // The holding and the parcel are passed separately and must belong together. If this went
    // through, shares of ABC would be sold under the code DEF.
    EXPECT_THROW(user->sellFromBuyEvent(holding(u"DEF"), abc, 10, may1, 3, 0, u""), Exception);
    // The parcel stays in its own holding, and no sale or credit has been written by the time the
    // exception leaves.
    EXPECT_EQ(lots(u"ABC").size(), 1u);
    EXPECT_EQ(portfolio->soldShares()->soldShareCount(), 0u);
    EXPECT_TRUE(cash().empty());
}
