// Cash events, and deleting purchases, sales, dividends and cash events
// together with their paired cash event or reinvested parcel. Each case lists
// the records before, the deletion, its result and the records after.
#include "PortfolioBook.h"
#include "support/RecordsBuilders.h"
#include "support/FailureText.h"
#include "support/NamedCase.h"

#include "records/CashEventType.h"
#include "records/elements/XMLBuyEvent.h"
#include "records/elements/XMLCashEvent.h"
#include "records/elements/XMLCashReserve.h"
#include "records/elements/XMLDividendEvent.h"
#include "records/elements/XMLDividends.h"
#include "records/elements/XMLHeldShare.h"
#include "records/elements/XMLHeldShares.h"
#include "records/elements/XMLSellEvent.h"
#include "records/elements/XMLSharePortfolio.h"
#include "records/elements/XMLSoldShare.h"
#include "records/elements/XMLSoldShares.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Korvel;
using namespace Korvel::Test;
using Strings = std::vector<std::string>;

namespace {

// Checks that deleting a purchase, sale, dividend or cash event also takes away what was booked
// with it, and nothing else. The table cases share one body: it books an opening deposit, lets the
// case add its records, calls startWatching, runs the deletion and compares parcels, cash, erase
// date and saves as text. The bool a deletion returns tells whether the paired records were found,
// so a record can be gone although the answer is false. Separate tests delete through a pointer,
// where two records look alike or the record belongs to another portfolio.
const char* const unrelated = "1/1/2006 4 10000.00 DEPOSIT Opening balance";

} // namespace

TEST_F(PortfolioBook, CashEventIsAppendedErasesFromItsDateAndIsSaved)
{
    // day takes the day first and then the month: day(1, 3) reads 1/3/2006.
    user->addCashCredit(day(1, 3), 500, CashEventType::Deposit, u"DEPOSIT Opening balance");
    EXPECT_EQ(cash(), (Strings{"1/3/2006 4 500.00 DEPOSIT Opening balance"}));
    EXPECT_EQ(saves(), 1);
    EXPECT_EQ(erasedFrom(), "1/3/2006");

    // Starts the watch afresh, so that the checks below see the debit alone: one save instead of
    // two, and 2/3/2006 instead of the earlier 1/3/2006.
    startWatching();
    // The value is rounded to cents when stored: 120.456 reads back as 120.46.
    user->addCashDebit(day(2, 3), 120.456, CashEventType::Withdrawal, u"WITHDRAWAL rent");
    EXPECT_EQ(cash(), (Strings{"1/3/2006 4 500.00 DEPOSIT Opening balance", "2/3/2006 5 120.46 WITHDRAWAL rent"}));
    EXPECT_EQ(saves(), 1);
    EXPECT_EQ(erasedFrom(), "2/3/2006");
}

// ---------------------------------------------------------------- deleteBuyEvent

struct DeleteCase : NamedCase
{
    // Runs after the opening deposit and before the watch starts, so a case may book through the
    // user object without disturbing the expected saves and erase date.
    std::function<void(PortfolioBook&)> before;
    std::function<bool(PortfolioBook&)> deletion;
    // False has two meanings: the record went but a paired one was missing, or there was no such
    // record at all. erasedFrom tells them apart, being "none" in the second case.
    bool found;
    // Parcels of ABC alone; records of other codes that a case adds show up in cashAfter.
    Strings lotsAfter;
    Strings cashAfter;
    // The day from which the daily records are erased. For a sale this is the day its parcel was
    // bought, not the day it was sold.
    const char* erasedFrom;
};

using Deletions = PortfolioBookTable<DeleteCase>;

TEST_P(Deletions, RecordsBeforeDeletionRecordsAfter)
{
    const DeleteCase& c = GetParam();
    // Booked first, so it is cash event 0 in each case and has to survive the deletion as the text
    // in unrelated.
    cashEvent(day(1, 1), 10000, CashEventType::Deposit, u"DEPOSIT Opening balance");
    c.before(*this);
    startWatching();

    // The deletion runs inside this check, so the comparisons of the records after it must stay
    // below.
    EXPECT_EQ(c.deletion(*this), c.found);

    EXPECT_EQ(lots(u"ABC"), c.lotsAfter);
    EXPECT_EQ(cash(), c.cashAfter);
    EXPECT_EQ(erasedFrom(), c.erasedFrom);
    EXPECT_EQ(saves(), 0); // deletions of purchases, sales and dividends leave the save to their caller
}

// 100 ABC at 2.5 with brokerage 20, bought 3/4/2006: 100 x 2.5 + 20 = 270.00
void purchaseOf100(PortfolioBook& b)
{
    // Parcel and debit are written as two separate records, so that other cases can book the
    // parcel with a wrong debit or none.
    b.parcel(u"ABC", apr3, 100, 2.5, 20);
    b.purchaseDebit(u"ABC", apr3, 100, 2.5, 20);
}

// Finds the parcel by code, day and number. The price is not asked for; the deletion reckons the
// debit to look for from the parcel it found.
bool delete100(PortfolioBook& b)
{
    return b.user->deleteBuyEvent(u"ABC", apr3, 100);
}

// The 2 after the date is the event type, a debit. The other types seen in these texts are 1
// credit, 4 deposit and 5 withdrawal.
const char* const debit270 = "3/4/2006 2 270.00 BUY 100.00 of ABC @ 2.5000";

// The cases pin down what makes a debit the parcel's own: day, value, type and the code in its
// description. Where one of them differs the parcel still goes, the debit stays and the answer is
// false.
INSTANTIATE_TEST_SUITE_P(
    DeleteBuyEvent, Deletions,
    ::testing::Values(
        DeleteCase{"DebitFound", purchaseOf100, delete100, true, {}, {unrelated}, "3/4/2006"},
        DeleteCase{"FirstOfTwoDebits",
                   [](PortfolioBook& b) {
                       purchaseOf100(b);
                       // Same day, value and type as the real debit. The added word shows which of
                       // the two is left.
                       b.cashEvent(apr3, 270, CashEventType::Debit, u"BUY 100.00 of ABC @ 2.5000 again");
                   },
                   delete100, true, {}, {unrelated, "3/4/2006 2 270.00 BUY 100.00 of ABC @ 2.5000 again"},
                   "3/4/2006"},
        DeleteCase{"DebitChangedByHand",
                   [](PortfolioBook& b) {
                       b.parcel(u"ABC", apr3, 100, 2.5, 20);
                       // One dollar more than the 270.00 reckoned from the parcel, as after an
                       // edit, so it no longer counts as the parcel's debit.
                       b.cashEvent(apr3, 271, CashEventType::Debit, u"BUY 100.00 of ABC @ 2.5000");
                   },
                   delete100, false, {}, {unrelated, "3/4/2006 2 271.00 BUY 100.00 of ABC @ 2.5000"}, "3/4/2006"},
        DeleteCase{"DebitOfAnotherCodeDateOrType",
                   [](PortfolioBook& b) {
                       b.parcel(u"ABC", apr3, 100, 2.5, 20);
                       // Each of these three events misses the wanted debit in a single respect:
                       // here the code, then the day, then the type.
                       b.cashEvent(apr3, 270, CashEventType::Debit, u"BUY 100.00 of DEF @ 2.5000");
                       b.cashEvent(day(4, 4), 270, CashEventType::Debit, u"BUY 100.00 of ABC @ 2.5000");
                       b.cashEvent(apr3, 270, CashEventType::Withdrawal, u"BUY 100.00 of ABC @ 2.5000");
                   },
                   delete100, false, {},
                   {unrelated, "3/4/2006 2 270.00 BUY 100.00 of DEF @ 2.5000",
                    "4/4/2006 2 270.00 BUY 100.00 of ABC @ 2.5000", "3/4/2006 5 270.00 BUY 100.00 of ABC @ 2.5000"},
                   "3/4/2006"},
        // A longer code that begins with the same letters is another share's debit.
        DeleteCase{"DebitOfALongerCodeIsPassedOver",
                   [](PortfolioBook& b) {
                       // Both stand before the real debit, so a search that took ABC as a mere
                       // beginning would stop at one of them. The dot in ABC.AX does not end the
                       // code either.
                       b.cashEvent(apr3, 270, CashEventType::Debit, u"BUY 100.00 of ABCD @ 2.5000");
                       b.cashEvent(apr3, 270, CashEventType::Debit, u"BUY 100.00 of ABC.AX @ 2.5000");
                       purchaseOf100(b);
                   },
                   delete100, true, {},
                   {unrelated, "3/4/2006 2 270.00 BUY 100.00 of ABCD @ 2.5000",
                    "3/4/2006 2 270.00 BUY 100.00 of ABC.AX @ 2.5000"},
                   "3/4/2006"},
        DeleteCase{"CodeNotHeld", purchaseOf100,
                   [](PortfolioBook& b) { return b.user->deleteBuyEvent(u"DEF", apr3, 100); }, false,
                   {"3/4/2006 100.00 @ 2.5000 + 20.00"}, {unrelated, debit270}, "none"},
        DeleteCase{"NoParcelOfThatDayAndNumber", purchaseOf100,
                   [](PortfolioBook& b) {
                       // Both calls run, since || goes on after a false: first the right day with
                       // the wrong number, then the right number on the wrong day.
                       return b.user->deleteBuyEvent(u"ABC", apr3, 99) || b.user->deleteBuyEvent(u"ABC", feb1, 100);
                   },
                   false, {"3/4/2006 100.00 @ 2.5000 + 20.00"}, {unrelated, debit270}, "none"},
        DeleteCase{"ParcelOfTheSameDayByItsNumber",
                   [](PortfolioBook& b) {
                       // Recorded first, so a search by code and day alone would take this parcel
                       // instead of the one of 100.
                       b.parcel(u"ABC", apr3, 50, 2.5, 20);
                       purchaseOf100(b);
                   },
                   delete100, true, {"3/4/2006 50.00 @ 2.5000 + 20.00"}, {unrelated}, "3/4/2006"},
        // The table shows the number split-adjusted today; the debit is the parcel's stored cost.
        // Bought with more decimals than the records hold: the debit is
        // reckoned from the stored 33.34 @ 2.1235 + 20.00 = 90.797... -> 90.80, as the deletion
        // reckons it, not from 33.337 x 2.12351 + 20.00 = 90.79.
        DeleteCase{"PurchaseGivenMoreDecimalsThanStored",
                   [](PortfolioBook& b) { b.user->buyShares(u"ABC", apr3, 33.337, 2.12351, 19.999, u""); },
                   [](PortfolioBook& b) { return b.user->deleteBuyEvent(u"ABC", apr3, 33.34); }, true, {},
                   {unrelated}, "3/4/2006"},
        DeleteCase{"SplitParcelByTodaysNumber",
                   [](PortfolioBook& b) {
                       // The split of 2 on 1 May turns the 100 bought into 200 today, the number
                       // the deletion is given. The debit is still 100 x 2.5 + 20 = 270.00.
                       addSplit(b.parcel(u"ABC", apr3, 100, 2.5, 20), may1, 2);
                       b.purchaseDebit(u"ABC", apr3, 100, 2.5, 20);
                   },
                   [](PortfolioBook& b) { return b.user->deleteBuyEvent(u"ABC", apr3, 200); }, true, {},
                   {unrelated}, "3/4/2006"}),
    caseName);

// Two parcels of one day and number: each purchase is found by itself,
// whichever the code, day and number would have found first.
TEST_F(PortfolioBook, DeletingAGivenPurchaseTakesExactlyThatParcelAndItsDebit)
{
    parcel(u"ABC", apr3, 100, 2.5, 20);
    XMLBuyEvent* second = parcel(u"ABC", apr3, 100, 2.5, 20);
    // One debit for two parcels that would both match it: whichever parcel is deleted first takes
    // it.
    purchaseDebit(u"ABC", apr3, 100, 2.5, 20); // 100 x 2.5 + 20 = 270.00
    startWatching();

    EXPECT_TRUE(user->deleteBuyEvent(second));
    EXPECT_EQ(holding(u"ABC")->buyEventCount(), 1u);
    // After its deletion the pointer serves as an address to compare with and is not read through.
    EXPECT_NE(holding(u"ABC")->buyEvent(0), second);
    EXPECT_EQ(erasedFrom(), "3/4/2006");
    // The parcel is removed in spite of the false answer, as the empty holdings below show.
    EXPECT_FALSE(user->deleteBuyEvent(holding(u"ABC")->buyEvent(0))) << "its debit went with the other";
    EXPECT_EQ(portfolio->heldShares()->heldShareCount(), 0u) << "the holding goes with its last parcel";

    XMLPortfolios other;
    XMLBuyEvent* foreign = addPortfolio(other, u"Other")->heldShares()->addHeldShare()->addBuyEvent();
    // A parcel from elsewhere is an error here, not a plain false. A foreign dividend, by
    // contrast, gives false and a foreign cash event is passed over in silence.
    EXPECT_EQ(messageOf<Exception>([&] { user->deleteBuyEvent(foreign); }),
              String(u"SharePortfolioUser::deleteBuyEvent - the parcel is not one of this portfolio's"));
}

// ---------------------------------------------------------------- deleteSellEvent

// 100 ABC bought 1/2/2006 at 2 with brokerage 10 (debit 210.00), sold whole
// on 1/5/2006 at 3 with brokerage 20 (credit 100 x 3 - 20 = 280.00).
void wholeParcelSale(PortfolioBook& b)
{
    b.parcel(u"ABC", feb1, 100, 2, 10);
    b.purchaseDebit(u"ABC", feb1, 100, 2, 10);
    // Sold through the user object, which moves the parcel out of the holding and books the credit
    // itself. The purchase debit stays in cash until the sale is deleted.
    b.user->sellShares(u"ABC", may1, 100, 3, 20, true, u"");
}

// The day is that of the sale and the number the one sold, not those of the purchase.
bool deleteSaleOf100(PortfolioBook& b)
{
    return b.user->deleteSellEvent(u"ABC", may1, 100);
}

const char* const debit210 = "1/2/2006 2 210.00 BUY 100.00 of ABC @ 2.0000";
const char* const credit280 = "1/5/2006 1 280.00 SELL 100.00 of ABC @ 3.0000";

// Deleting a sale does not bring the parcel back into the holding: purchase and sale both vanish,
// with their debit and credit. The answer is true when both cash events were found; one missing
// makes it false, while the other is still removed.
INSTANTIATE_TEST_SUITE_P(
    DeleteSellEvent, Deletions,
    ::testing::Values(
        DeleteCase{"CreditAndDebitFound", wholeParcelSale, deleteSaleOf100, true, {}, {unrelated}, "1/2/2006"},
        DeleteCase{"CreditAlreadyDeletedTakesExactlyItsDebit",
                   [](PortfolioBook& b) {
                       b.purchaseDebit(u"DEF", feb1, 100, 2, 10); // same day and value, another code
                       wholeParcelSale(b);
                       // Cash events count from 0: the opening deposit, the DEF debit, the ABC
                       // debit, then the sale's credit at 3.
                       b.portfolio->cashReserve()->removeCashEvent(3);
                   },
                   deleteSaleOf100, false, {}, {unrelated, "1/2/2006 2 210.00 BUY 100.00 of DEF @ 2.0000"},
                   "1/2/2006"},
        // A sale whose number is too large to be held is passed over, not a failure of the search.
        DeleteCase{"DamagedNumberIsPassedOver",
                   [](PortfolioBook& b) {
                       // Added ahead of the real sale with the same code and days, so the search
                       // comes upon the unreadable number first and has to go on.
                       addSale(b.portfolio, u"ABC", feb1, may1, 100, 2, 3)->numHeld()->setValue(u"1e30");
                       wholeParcelSale(b);
                   },
                   deleteSaleOf100, true, {}, {unrelated}, "1/2/2006"},
        DeleteCase{"FirstOfTwoCredits",
                   [](PortfolioBook& b) {
                       // This entry goes although its text ends differently, and the sale's own
                       // credit stays: the first event that fits is taken, and the wording beyond
                       // the code does not count.
                       b.cashEvent(may1, 280, CashEventType::Credit, u"SELL 100.00 of ABC @ 3.0000 earlier");
                       wholeParcelSale(b);
                   },
                   deleteSaleOf100, true, {}, {unrelated, credit280}, "1/2/2006"},
        // A sale of part of a parcel carries no purchase brokerage and part of
        // the number: 50 x 2 + 0 = 100.00 is no purchase debit.
        DeleteCase{"PartOfAParcelFindsNoDebit",
                   [](PortfolioBook& b) {
                       b.parcel(u"ABC", feb1, 100, 2, 10);
                       b.purchaseDebit(u"ABC", feb1, 100, 2, 10);
                       // Leaves 50 in the holding with the whole purchase brokerage of 10. The
                       // credit of 50 x 3 - 20 = 130.00 is found and removed, so the false answer
                       // comes from the debit alone.
                       b.user->sellShares(u"ABC", may1, 50, 3, 20, true, u"");
                   },
                   [](PortfolioBook& b) { return b.user->deleteSellEvent(u"ABC", may1, 50); }, false,
                   {"1/2/2006 50.00 @ 2.0000 + 10.00"}, {unrelated, debit210}, "1/2/2006"},
        // A brokerage with a fraction of a cent: the credit is 10 x 1.0003 - 2.00 = 8.00, as stored.
        DeleteCase{"CreditOfABrokerageWithAFractionOfACent",
                   [](PortfolioBook& b) {
                       b.parcel(u"ABC", feb1, 10, 1.0003, 0);
                       b.purchaseDebit(u"ABC", feb1, 10, 1.0003, 0); // 10 x 1.0003 = 10.003 -> 10.00
                       // The brokerage 1.996 is stored as 2.00, giving 10.003 - 2.00 = 8.003, so
                       // 8.00. Reckoned from the unrounded brokerage it would be 8.007, so 8.01,
                       // and the deletion would miss the credit.
                       b.user->sellShares(u"ABC", may1, 10, 1.0003, 1.996, true, u"");
                   },
                   [](PortfolioBook& b) { return b.user->deleteSellEvent(u"ABC", may1, 10); }, true, {}, {unrelated},
                   "1/2/2006"},
        DeleteCase{"NoSaleOfThatCodeDayOrNumber", wholeParcelSale,
                   [](PortfolioBook& b) {
                       // Code, sale day and number are wrong in turn. 99.99 against 100 shows that
                       // a hundredth is enough to make it another sale.
                       return b.user->deleteSellEvent(u"DEF", may1, 100) ||
                              b.user->deleteSellEvent(u"ABC", apr3, 100) ||
                              b.user->deleteSellEvent(u"ABC", may1, 99.99);
                   },
                   false, {}, {unrelated, debit210, credit280}, "none"}),
    caseName);

TEST_F(PortfolioBook, DeletingOneOfTwoSalesKeepsTheSoldShare)
{
    wholeParcelSale(*this);
    // A second parcel just like the first, sold a day later, so that the sale day alone tells the
    // two sales apart.
    parcel(u"ABC", feb1, 100, 2, 10);
    purchaseDebit(u"ABC", feb1, 100, 2, 10);
    user->sellShares(u"ABC", day(2, 5), 100, 3, 20, true, u"");

    EXPECT_TRUE(user->deleteSellEvent(u"ABC", day(2, 5), 100)); // both 210.00 debits match; the first goes
    EXPECT_EQ(sales(u"ABC"), (Strings{"1/2/2006..1/5/2006 100.00 @ 2.0000 + 10.00 sold @ 3.0000 - 20.00"}));
    EXPECT_TRUE(user->deleteSellEvent(u"ABC", may1, 100));
    // The sold share goes with its last sale, as a holding goes with its last parcel.
    EXPECT_EQ(portfolio->soldShares()->soldShareCount(), 0u);
    // No opening deposit is booked in this test. Each deletion took one debit and one credit, so
    // nothing is left over.
    EXPECT_TRUE(cash().empty());
}

// Two parcels of one number sold on one day: each sale is found by itself,
// whichever the code, day and number would have found first.
TEST_F(PortfolioBook, DeletingAGivenSaleTakesExactlyThatSaleAndItsCash)
{
    parcel(u"ABC", feb1, 100, 2, 10);
    purchaseDebit(u"ABC", feb1, 100, 2, 10); // 100 x 2 + 10 = 210.00
    parcel(u"ABC", apr3, 100, 2.5, 20);
    purchaseDebit(u"ABC", apr3, 100, 2.5, 20); // 100 x 2.5 + 20 = 270.00
    // One sale across two parcels makes two sell events of 100 on the same day. The brokerage
    // falls on the first alone: 100 x 3 - 20 = 280.00 and 100 x 3 = 300.00.
    user->sellShares(u"ABC", may1, 200, 3, 20, true, u""); // credits 280.00 and 300.00
    startWatching();

    // Sell event 1 is the one from the parcel of 3/4/2006, which a search by code, day and number
    // could not tell from event 0.
    EXPECT_TRUE(user->deleteSellEvent(portfolio->soldShares()->soldShare(0)->sellEvent(1)));
    EXPECT_EQ(sales(u"ABC"), (Strings{"1/2/2006..1/5/2006 100.00 @ 2.0000 + 10.00 sold @ 3.0000 - 20.00"}));
    EXPECT_EQ(cash(), (Strings{debit210, credit280}));
    EXPECT_EQ(erasedFrom(), "3/4/2006");

    XMLPortfolios other;
    // Same code, days and number as the sale still left here, so a search by those values would
    // find that one. It must be refused by identity and leave the portfolio's own sale alone.
    XMLSellEvent* foreign = addSale(addPortfolio(other, u"Other"), u"ABC", feb1, may1, 100, 2, 3);
    EXPECT_EQ(messageOf<Exception>([&] { user->deleteSellEvent(foreign); }),
              String(u"SharePortfolioUser::deleteSellEvent - the sale is not one of this portfolio's"));
    EXPECT_EQ(sales(u"ABC").size(), 1u);
}

// ---------------------------------------------------------------- deleteDividend

// 1000 ABC paid 0.05 in cash on 15/5/2006: 1000 x 0.05 = 50.00
XMLDividendEvent* cashDividend(PortfolioBook& b)
{
    // The two zeros are the reinvested shares and their price; with none, the deletion looks for a
    // cash credit.
    XMLDividendEvent* event = b.dividend(u"ABC", may15, 1000, 0.05, 0, 0);
    b.cashEvent(may15, 50, CashEventType::Credit, SharePortfolioUser::dividendDescription(u"ABC", 0.05, 1000));
    return event;
}

// 1000 ABC paid 0.05 reinvested as 20 shares at 2.5.
XMLDividendEvent* reinvestedDividend(PortfolioBook& b)
{
    XMLDividendEvent* event = b.dividend(u"ABC", may15, 1000, 0.05, 20, 2.5);
    // The parcel's comment is the dividend's description, which marks it as reinvested; no cash is
    // booked. 20 x 2.5 = 50.00 equals the dividend of 1000 x 0.05.
    b.user->addBuyEvent(u"ABC", may15, 20, 2.5, 0, SharePortfolioUser::dividendDescription(u"ABC", 0.05, 1000));
    return event;
}

bool deleteFirstDividend(PortfolioBook& b)
{
    // Index 0 suffices, as each case that uses this books a single dividend.
    const bool found = b.user->deleteDividend(b.portfolio->dividends()->dividendEvent(0));
    EXPECT_EQ(b.portfolio->dividends()->dividendEventCount(), 0u); // the dividend goes in every case
    return found;
}

const char* const reinvestedLot = "15/5/2006 20.00 @ 2.5000 + 0.00 [DIVIDEND ABC @ 0.050000 x 1000.00]";

INSTANTIATE_TEST_SUITE_P(
    DeleteDividend, Deletions,
    ::testing::Values(
        DeleteCase{"CashCreditFound", [](PortfolioBook& b) { cashDividend(b); }, deleteFirstDividend, true, {},
                   {unrelated}, "15/5/2006"},
        DeleteCase{"FirstOfTwoCredits",
                   [](PortfolioBook& b) {
                       cashDividend(b);
                       // Fits by day, value, type and code as well, but stands second and so
                       // stays.
                       b.cashEvent(may15, 50, CashEventType::Credit, u"DIVIDEND ABC second");
                   },
                   deleteFirstDividend, true, {}, {unrelated, "15/5/2006 1 50.00 DIVIDEND ABC second"},
                   "15/5/2006"},
        DeleteCase{"CashCreditMissing",
                   [](PortfolioBook& b) { b.dividend(u"ABC", may15, 1000, 0.05, 0, 0); }, deleteFirstDividend,
                   false, {}, {unrelated}, "15/5/2006"},
        DeleteCase{"ReinvestedParcelFound", [](PortfolioBook& b) { reinvestedDividend(b); }, deleteFirstDividend,
                   true, {}, {unrelated}, "15/5/2006"},
        // An ordinary purchase of the same code, day, number and price,
        // recorded first, is not the reinvested parcel; nor is one at another price.
        DeleteCase{"OrdinaryPurchaseOfTheSameDayStays",
                   [](PortfolioBook& b) {
                       // Differs from the reinvested parcel in its missing comment alone; the next
                       // one has a dividend comment but costs 2.6 instead of 2.5. Both come first,
                       // so neither price nor comment may be left out of the match.
                       b.parcel(u"ABC", may15, 20, 2.5, 0);
                       b.parcel(u"ABC", may15, 20, 2.6, 0, u"DIVIDEND ABC");
                       reinvestedDividend(b);
                   },
                   deleteFirstDividend, true,
                   {"15/5/2006 20.00 @ 2.5000 + 0.00", "15/5/2006 20.00 @ 2.6000 + 0.00 [DIVIDEND ABC]"},
                   {unrelated}, "15/5/2006"},
        DeleteCase{"ReinvestedParcelMissing",
                   [](PortfolioBook& b) {
                       b.dividend(u"ABC", may15, 1000, 0.05, 20, 2.5);
                       // Right day, number and price but no dividend comment, so it is kept and
                       // the answer is false, though the dividend itself is gone.
                       b.parcel(u"ABC", may15, 20, 2.5, 0);
                   },
                   deleteFirstDividend, false, {"15/5/2006 20.00 @ 2.5000 + 0.00"}, {unrelated}, "15/5/2006"}),
    caseName);

TEST_F(PortfolioBook, DeletingADividendOfAnotherPortfolioChangesNothing)
{
    // Under the same root as the tested portfolio, so sharing the document does not make a
    // dividend its own.
    XMLSharePortfolio* other = addPortfolio(root, u"Other");
    XMLDividendEvent* foreign = other->dividends()->addDividendEvent();
    cashDividend(*this);
    startWatching();

    EXPECT_FALSE(user->deleteDividend(foreign));
    EXPECT_EQ(portfolio->dividends()->dividendEventCount(), 1u);
    EXPECT_EQ(cash().size(), 1u);
    EXPECT_EQ(erasedFrom(), "none");
}

// ---------------------------------------------------------------- deleteCashEvent

TEST_F(PortfolioBook, DeletingACashEventErasesFromItsDateAndSaves)
{
    cashEvent(day(1, 1), 10000, CashEventType::Deposit, u"DEPOSIT Opening balance");
    XMLCashEvent* fee = cashEvent(day(20, 5), 15, CashEventType::Debit, u"Account fee May");
    XMLSharePortfolio* other = addPortfolio(root, u"Other");
    XMLCashEvent* foreign = addCash(other, day(2, 2), 5, CashEventType::Debit, u"Account fee");
    startWatching();

    // An event of another portfolio is ignored: nothing is erased or saved.
    user->deleteCashEvent(foreign);
    EXPECT_EQ(cash().size(), 2u);
    EXPECT_EQ(erasedFrom(), "none");
    EXPECT_EQ(saves(), 0);

    user->deleteCashEvent(fee);
    EXPECT_EQ(cash(), (Strings{unrelated}));
    EXPECT_EQ(erasedFrom(), "20/5/2006");
    // Deleting a cash event saves by itself, unlike the deletions of purchases, sales and
    // dividends, which leave that to their caller.
    EXPECT_EQ(saves(), 1);
}

// A cash event whose date cannot be read can still be deleted; the daily
// records are then erased whole, and other searches pass over it.
TEST_F(PortfolioBook, DamagedCashDateIsNoMatchAndCanBeDeleted)
{
    XMLCashEvent* damaged = cashEvent(apr3, 270, CashEventType::Debit, u"BUY 100.00 of ABC @ 2.5000");
    // Value, type and code still fit and the event comes first, so the unreadable date alone must
    // keep the search from taking it.
    damaged->date()->setValue(u"");
    purchaseOf100(*this);
    startWatching();

    EXPECT_EQ(user->findCashEvent(apr3, 270, CashEventType::Debit, u"ABC"), portfolio->cashReserve()->cashEvent(1));
    user->deleteCashEvent(damaged);
    EXPECT_EQ(cash(), (Strings{debit270}));
    // With no date to start from, erasing starts at 1/1/2006, ahead of the events booked here on
    // 3/4/2006.
    EXPECT_EQ(erasedFrom(), "1/1/2006");
}
