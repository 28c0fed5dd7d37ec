// From which day each operation erases the daily capital records, and which
// operations ask the main window to save. The current date is 30/6/2006.
#include "PortfolioBook.h"
#include "support/RecordsBuilders.h"
#include "support/NamedCase.h"

#include "records/CashEventType.h"
#include "records/elements/XMLBuyEvent.h"
#include "records/elements/XMLCashReserve.h"
#include "records/elements/XMLDividends.h"
#include "records/elements/XMLHeldShare.h"
#include "records/elements/XMLSellEvent.h"
#include "records/elements/XMLSoldShare.h"
#include "records/elements/XMLSharePortfolio.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

// One row of the tables below: the records to start from, the single operation under test, and
// what that operation alone may erase and save.
struct EraseCase : NamedCase
{
    // Runs before the watching starts, so its own erasures and saves do not count. The fixture
    // comes as an argument because the tables are built before any fixture exists.
    std::function<void(PortfolioBook&)> before;
    std::function<void(PortfolioBook&)> operation;
    // The first erased day as text, or "none" when the operation must leave the daily records
    // alone.
    const char* erasedFrom;
    int saves;
};

using EraseDates = PortfolioBookTable<EraseCase>;

// The set-up of cases that start from an empty portfolio. An empty std::function would throw when
// called, so these cases need a real one.
void nothing(PortfolioBook&) {}

// Each call adds a parcel of its own, so calling it twice gives two parcels of 100 on the same
// day.
void held100(PortfolioBook& b)
{
    b.parcel(u"ABC", feb1, 100, 2, 10);
}

// Sells the whole parcel, so nothing stays held. The sale day may lie before the purchase day,
// which several cases use. The sale goes through sellShares, which itself erases days and saves,
// so this belongs in a case's set-up.
void sold(PortfolioBook& b, const Date& bought, const Date& soldOn)
{
    b.parcel(u"ABC", bought, 100, 2, 10);
    b.user->sellShares(u"ABC", soldOn, 100, 3, 10, true, u"");
}

// Needs a dividend recorded by the case's set-up.
XMLDividendEvent* firstDividend(PortfolioBook& b)
{
    return b.portfolio->dividends()->dividendEvent(0);
}

} // namespace

// The order matters: watching starts between the set-up and the operation, or the saves of a sale
// made as set-up would be added to those expected.
TEST_P(EraseDates, OperationErasesFromItsDay)
{
    const EraseCase& c = GetParam();
    c.before(*this);
    startWatching();
    c.operation(*this);
    EXPECT_EQ(erasedFrom(), c.erasedFrom);
    EXPECT_EQ(saves(), c.saves);
}

// A plain purchase or sale erases from its own day. Removals erase from the earliest day among the
// removed records, but from no later than the current date: a parcel bought on 5/7 still erases
// from 30/6. In the split cases, 3 turns one share into three and -3 three into one.
// SaleAcrossASplitCountingTheSame shows when rounding costs nothing: 4 sold count as 12 before
// 1/5, the 18 left make the same 30, and so only the sale day on is erased.
INSTANTIATE_TEST_SUITE_P(
    PurchasesAndSales, EraseDates,
    ::testing::Values(
        EraseCase{"AddBuyEvent", nothing,
                  [](PortfolioBook& b) { b.user->addBuyEvent(u"ABC", may10, 1, 1, 0, u""); }, "10/5/2006", 0},
        EraseCase{"BuyShares", nothing,
                  [](PortfolioBook& b) { b.user->buyShares(u"ABC", may10, 1, 1, 0, u""); }, "10/5/2006", 1},
        EraseCase{"SellPartOfAParcel", held100,
                  [](PortfolioBook& b) { b.user->sellShares(u"ABC", may10, 50, 3, 0, true, u""); }, "10/5/2006",
                  1},
        EraseCase{"SellTwoParcels",
                  [](PortfolioBook& b) {
                      // 150 takes the first parcel whole and 50 of the second. The sale is
                      // recorded parcel by parcel, and each part saves once, hence 2.
                      held100(b);
                      held100(b);
                  },
                  [](PortfolioBook& b) { b.user->sellShares(u"ABC", may10, 150, 3, 0, true, u""); }, "10/5/2006",
                  2},
        // A sale that empties the holding also erases from the current date.
        EraseCase{"SaleAfterTodayEmptyingTheHolding", held100,
                  [](PortfolioBook& b) { b.user->sellShares(u"ABC", jul10, 100, 3, 0, true, u""); }, "30/6/2006",
                  1},
        EraseCase{"SaleAfterTodayLeavingAParcel", held100,
                  [](PortfolioBook& b) { b.user->sellShares(u"ABC", jul10, 99, 3, 0, true, u""); }, "10/7/2006",
                  1},
        // A parcel's number is in its bought terms, a sale's in its sale day's:
        // across a split the rounding of one into the other may part by a
        // hundredth on days before the sale, which go from the first such day.
        EraseCase{"SaleAcrossAMergerPartingOnThePurchase",
                  [](PortfolioBook& b) { addSplit(b.parcel(u"ABC", feb1, 38.62, 2, 0), may1, -3); },
                  // 38.62 / 3 = 12.87 sold whole, counted as 12.87 x 3 = 38.61 before 1/5
                  [](PortfolioBook& b) { b.user->sellShares(u"ABC", may10, 12.87, 3, 0, true, u""); }, "1/2/2006",
                  1},
        EraseCase{"SaleAcrossASplitPartingOnTheSplitDay",
                  [](PortfolioBook& b) { addSplit(b.parcel(u"ABC", feb1, 185.96, 2, 0), apr3, 3); },
                  // 185.96 x 428.20 / 557.88 = 142.73 stay: before 3/4 142.73 + 129.68 / 3 = 185.96,
                  // from 3/4 142.73 x 3 + 129.68 = 557.87, not 557.88
                  [](PortfolioBook& b) { b.user->sellShares(u"ABC", may10, 129.68, 3, 0, true, u""); }, "3/4/2006",
                  1},
        EraseCase{"SaleAcrossASplitCountingTheSame",
                  [](PortfolioBook& b) { addSplit(b.parcel(u"ABC", feb1, 30, 2, 0), may1, -3); },
                  [](PortfolioBook& b) { b.user->sellShares(u"ABC", may10, 4, 3, 0, true, u""); }, "10/5/2006", 1},
        EraseCase{"SellFromBuyEvent", held100,
                  [](PortfolioBook& b) {
                      // 10 of the 100 are sold, so the holding remains and the current date plays
                      // no part.
                      b.user->sellFromBuyEvent(b.holding(u"ABC"), b.firstLot(u"ABC"), 10, may10, 3, 0, u"");
                  },
                  "10/5/2006", 1},
        EraseCase{"RemoveHeldShareFromItsEarliestParcel",
                  [](PortfolioBook& b) {
                      // The later parcel is recorded first, so taking the first recorded one
                      // instead of the earliest would give 1/3.
                      b.parcel(u"ABC", mar1, 1, 1, 0);
                      b.parcel(u"ABC", feb1, 1, 1, 0);
                  },
                  [](PortfolioBook& b) { b.user->removeHeldShare(u"ABC"); }, "1/2/2006", 0},
        EraseCase{"RemoveHeldShareBoughtAfterToday", [](PortfolioBook& b) { b.parcel(u"ABC", jul5, 1, 1, 0); },
                  [](PortfolioBook& b) { b.user->removeHeldShare(u"ABC"); }, "30/6/2006", 0},
        EraseCase{"RemoveHeldShareNotHeld", held100, [](PortfolioBook& b) { b.user->removeHeldShare(u"DEF"); },
                  "none", 0},
        EraseCase{"RemoveSoldShareFromItsEarliestPurchase",
                  [](PortfolioBook& b) {
                      // The second sale is the later one but has the earlier purchase, so neither
                      // the order of recording nor the sale days lead to 15/2.
                      sold(b, mar1, may1);
                      sold(b, feb15, may10);
                  },
                  [](PortfolioBook& b) { b.user->removeSoldShare(u"ABC"); }, "15/2/2006", 0},
        EraseCase{"RemoveSoldShareSoldBeforeItsPurchase", [](PortfolioBook& b) { sold(b, may1, feb15); },
                  [](PortfolioBook& b) { b.user->removeSoldShare(u"ABC"); }, "15/2/2006", 0},
        EraseCase{"RemoveSoldShareBoughtAfterToday", [](PortfolioBook& b) { sold(b, jul5, jul20); },
                  [](PortfolioBook& b) { b.user->removeSoldShare(u"ABC"); }, "30/6/2006", 0},
        EraseCase{"RemoveSoldShareNoneSold", held100, [](PortfolioBook& b) { b.user->removeSoldShare(u"ABC"); },
                  "none", 0}),
    caseName);

// Operations on a cash event itself save, while deleting a purchase, sale or dividend does not. A
// deletion that finds nothing erases nothing. In the two EditBuyEvent cases the parcel is dated
// 1/2, yet the erasure starts on 3/4: the day is the earlier of the two passed in and is not read
// from the parcel, so callers must pass the true old day.
INSTANTIATE_TEST_SUITE_P(
    CashCorrectionsAndDeletions, EraseDates,
    ::testing::Values(
        EraseCase{"AddCashCredit", nothing,
                  [](PortfolioBook& b) { b.user->addCashCredit(apr3, 1, CashEventType::Interest, u"INTEREST"); },
                  "3/4/2006", 1},
        EraseCase{"AddCashDebit", nothing,
                  [](PortfolioBook& b) { b.user->addCashDebit(apr3, 1, CashEventType::Debit, u"Account fee"); },
                  "3/4/2006", 1},
        EraseCase{"DeleteBuyEvent", [](PortfolioBook& b) { b.parcel(u"ABC", apr3, 100, 2.5, 20); },
                  [](PortfolioBook& b) { b.user->deleteBuyEvent(u"ABC", apr3, 100); }, "3/4/2006", 0},
        EraseCase{"DeleteBuyEventNotFound", held100,
                  [](PortfolioBook& b) { b.user->deleteBuyEvent(u"ABC", apr3, 100); }, "none", 0},
        // From the earlier of the BuyDate and SellDate of the sale it has just removed.
        EraseCase{"DeleteSellEvent", [](PortfolioBook& b) { sold(b, feb1, may1); },
                  [](PortfolioBook& b) { b.user->deleteSellEvent(u"ABC", may1, 100); }, "1/2/2006", 0},
        EraseCase{"DeleteSellEventDatedBeforeItsPurchase", [](PortfolioBook& b) { sold(b, may1, feb15); },
                  [](PortfolioBook& b) { b.user->deleteSellEvent(b.firstSale(u"ABC")); }, "15/2/2006", 0},
        EraseCase{"DeleteDividend", [](PortfolioBook& b) { b.dividend(u"ABC", may15, 1000, 0.05, 0, 0); },
                  [](PortfolioBook& b) { b.user->deleteDividend(firstDividend(b)); }, "15/5/2006", 0},
        EraseCase{"DeleteCashEvent",
                  [](PortfolioBook& b) { b.cashEvent(may20, 1, CashEventType::Debit, u"Account fee"); },
                  [](PortfolioBook& b) { b.user->deleteCashEvent(b.portfolio->cashReserve()->cashEvent(0)); },
                  "20/5/2006", 1},
        EraseCase{"EditBuyEventToALaterDay", held100,
                  [](PortfolioBook& b) { b.user->editBuyEvent(b.firstLot(u"ABC"), 100, 2, 10, u"", apr10, 0, apr3); },
                  "3/4/2006", 0},
        EraseCase{"EditBuyEventToAnEarlierDay", held100,
                  [](PortfolioBook& b) { b.user->editBuyEvent(b.firstLot(u"ABC"), 100, 2, 10, u"", apr3, 0, apr10); },
                  "3/4/2006", 0},
        EraseCase{"EditSellEvent", [](PortfolioBook& b) { sold(b, feb1, may1); },
                  [](PortfolioBook& b) {
                      // The purchase moves from 1/2 to 15/2, so the old day decides. Both old cash
                      // amounts are 0, so no cash event is looked for.
                      b.user->editSellEvent(b.firstSale(u"ABC"), 100, 2, 3, 10, 10, u"", feb15, may1, 0, feb1, 0, may1);
                  },
                  "1/2/2006", 0},
        // A sale day moved before the purchase still erases from the earliest day touched.
        EraseCase{"EditSellEventSaleDayBeforePurchase", [](PortfolioBook& b) { sold(b, mar1, may1); },
                  [](PortfolioBook& b) {
                      // The new sale day 15/2 lies before the purchase on 1/3. Comparing just the
                      // old and new purchase days would leave the days from 15/2 to 28/2 standing.
                      b.user->editSellEvent(b.firstSale(u"ABC"), 100, 2, 3, 10, 10, u"", mar1, feb15, 0, mar1, 0, may1);
                  },
                  "15/2/2006", 0},
        EraseCase{"EditCashDividend",
                  [](PortfolioBook& b) { b.dividend(u"ABC", may15, 1000, 0.05, 0, 0); },
                  [](PortfolioBook& b) {
                      // The 50 passed has no credit recorded to match it; the days are erased all
                      // the same, from the new day 10/5, which is before the old 15/5.
                      b.user->editDividend(firstDividend(b), 1000, 0.05, 0, may10, 0, 0, u"", 0, 50, 0, 0, may15);
                  },
                  "10/5/2006", 0},
        // Only a reinvested dividend turned into a cash one saves, through its new credit.
        EraseCase{"EditReinvestedDividendToCash",
                  [](PortfolioBook& b) {
                      // A reinvested dividend is two records, the dividend and its parcel, and the
                      // set-up has to write both.
                      b.dividend(u"ABC", may15, 1000, 0.05, 20, 2.5);
                      b.parcel(u"ABC", may15, 20, 2.5, 0, u"DIVIDEND ABC");
                  },
                  [](PortfolioBook& b) {
                      // The new shares and price of 0 make it a cash dividend; the old cash amount
                      // of 0 with 20 at 2.5 says that it was reinvested.
                      b.user->editDividend(firstDividend(b), 1000, 0.05, 0, may20, 0, 0, u"", 0, 0, 20, 2.5, may15);
                  },
                  "15/5/2006", 1},
        EraseCase{"EditCashEvent",
                  [](PortfolioBook& b) { b.cashEvent(may20, 1, CashEventType::Debit, u"Account fee"); },
                  [](PortfolioBook& b) {
                      // The old day 20/5 comes first, then the new day 25/5; the earlier of them
                      // decides.
                      b.user->editCashEvent(b.portfolio->cashReserve()->cashEvent(0), may20, day(25, 5), 2, u"fee");
                  },
                  "20/5/2006", 1}),
    caseName);
