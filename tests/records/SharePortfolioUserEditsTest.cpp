// Corrections of purchases, sales, dividends and cash events: the target is
// always rewritten, and its paired cash event or parcel with it when found.
#include "PortfolioBook.h"
#include "support/RecordsBuilders.h"
#include "support/NamedCase.h"

#include "foundation/Exception.h"
#include "records/CashEventType.h"
#include "records/elements/XMLBuyEvent.h"
#include "records/elements/XMLCashEvent.h"
#include "records/elements/XMLCashReserve.h"
#include "records/elements/XMLDividendEvent.h"
#include "records/elements/XMLDividends.h"
#include "records/elements/XMLHeldShares.h"
#include "records/elements/XMLSoldShares.h"
#include "records/elements/XMLSellEvent.h"
#include "records/elements/XMLSharePortfolio.h"
#include "records/elements/XMLSoldShare.h"

#include <gtest/gtest.h>

using namespace Korvel;
using namespace Korvel::Test;
using Strings = std::vector<std::string>;

namespace {

// Tells a missing optional element from one that is there but empty: the count is checked first,
// so "(none)" means the element was never written and "" means it holds no text.
std::string optionalText(const XMLElement* element, const char16_t* referenceName)
{
    if (element->subElementCount(referenceName) == 0) return "(none)";
    return element->subElement(referenceName, 0)->value().toUTF8();
}

} // namespace

// ---------------------------------------------------------------- editBuyEvent

struct BuyEditCase
{
    const char* name;
    // Records the debit as 271 instead of 270, so the amount the correction looks for no longer
    // matches.
    bool debitChangedByHand;
    // Adds a second debit of the same day and amount, told apart by its description alone.
    bool twoDebits;
    // The old debit's amount as the caller passes it; with 0 no debit is looked for.
    double oldCashValue;
    // The expected return value: whether the paired debit was found, not whether the parcel was
    // rewritten.
    bool found;
    Strings cashAfter;
};

// The purchase of 100 at 2.5 plus 20 on 3/4 becomes 200 at 2.6 plus 25 on 5/4. The parcel must end
// the same in every case; only the return value and the cash events depend on whether the debit is
// found.
TEST_F(PortfolioBook, EditBuyEventRewritesTheParcelAndItsDebitWhenFound)
{
    // Each expected cash text reads date, type number, amount and description; type 2 is a debit.
    // In FirstOfTwo both debits fit, and just the one recorded first may be rewritten, or a single
    // correction would change two payments.
    const BuyEditCase cases[] = {
        {"DebitFound", false, false, 270, true, {"5/4/2006 2 545.00 BUY 200.00 of ABC @ 2.6000"}}, // 200 x 2.6 + 25
        {"FirstOfTwo", false, true, 270, true,
         {"5/4/2006 2 545.00 BUY 200.00 of ABC @ 2.6000", "3/4/2006 2 270.00 BUY 100.00 of ABC again"}},
        {"ChangedByHand", true, false, 270, false, {"3/4/2006 2 271.00 BUY 100.00 of ABC @ 2.5000"}},
        // The purchases table passes 0 when the cost is unchanged: the debit keeps even its date.
        {"CostUnchanged", false, false, 0, false, {"3/4/2006 2 270.00 BUY 100.00 of ABC @ 2.5000"}},
    };
    for (const BuyEditCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so each has to start without the parcels and debits of the
        // one before.
        emptyPortfolio();
        XMLBuyEvent* lot = parcel(u"ABC", apr3, 100, 2.5, 20, u"first");
        // 100 x 2.5 + 20 = 270. The changed debit keeps its day and description, so the amount
        // alone decides that it is not found.
        cashEvent(apr3, c.debitChangedByHand ? 271 : 270, CashEventType::Debit, u"BUY 100.00 of ABC @ 2.5000");
        if (c.twoDebits) cashEvent(apr3, 270, CashEventType::Debit, u"BUY 100.00 of ABC again");
        // Started after the set-up, so that the erased day and the saves below are those of the
        // correction alone.
        startWatching();

        EXPECT_EQ(user->editBuyEvent(lot, 200, 2.6, 25, u"", apr5, c.oldCashValue, apr3), c.found);

        // An empty comment leaves the old one.
        EXPECT_EQ(lots(u"ABC"), (Strings{"5/4/2006 200.00 @ 2.6000 + 25.00 [first]"}));
        EXPECT_EQ(cash(), c.cashAfter);
        // The earlier of the old day 3/4 and the new day 5/4: erasing from 5/4 would leave 3/4 and
        // 4/4 counted with a parcel that is no longer there.
        EXPECT_EQ(erasedFrom(), "3/4/2006");
        EXPECT_EQ(saves(), 0);
    }
}

// The reverse of the table above: here the new day 3/4 is the earlier one and decides the erasure.
// The old cash value is 0, so the parcel is corrected without looking for a debit.
TEST_F(PortfolioBook, EditBuyEventSetsAGivenCommentAndErasesFromTheEarlierDate)
{
    XMLBuyEvent* lot = parcel(u"ABC", apr5, 100, 2.5, 20);
    startWatching();
    user->editBuyEvent(lot, 100, 2.5, 20, u"corrected", apr3, 0, apr5);
    EXPECT_EQ(lots(u"ABC"), (Strings{"3/4/2006 100.00 @ 2.5000 + 20.00 [corrected]"}));
    EXPECT_EQ(erasedFrom(), "3/4/2006");
}

// ---------------------------------------------------------------- editSellEvent

struct SellEditCase
{
    const char* name;
    int removeEvent; // the cash event removed before the correction, -1 none
    // True only when both the purchase's debit and the sale's credit were found.
    bool found;
    Strings cashAfter;
};

// The two cash events are looked for independently: when one is missing the other is still
// rewritten, nothing is created in place of the missing one, and the sale itself is corrected in
// every case. The false result is the caller's only sign that the cash is incomplete.
TEST_F(PortfolioBook, EditSellEventRewritesTheSaleAndBothCashEventsWhenFound)
{
    // Brokerage is added to what a purchase costs and taken from what a sale brings, hence the
    // opposite signs in the two amounts.
    const char* const newDebit = "2/2/2006 2 220.00 BUY 100.00 of ABC @ 2.1000";  // 100 x 2.1 + 10
    const char* const newCredit = "2/5/2006 1 290.00 SELL 100.00 of ABC @ 3.1000"; // 100 x 3.1 - 20
    const SellEditCase cases[] = {
        {"BothFound", -1, true, {newDebit, newCredit}},
        {"DebitMissing", 0, false, {newCredit}},
        {"CreditMissing", 1, false, {newDebit}},
    };
    for (const SellEditCase& c : cases) {
        SCOPED_TRACE(c.name);
        emptyPortfolio();
        parcel(u"ABC", feb1, 100, 2, 10);
        // Recorded before the sale, so the debit is cash event 0 and the credit that sellShares
        // adds is cash event 1; removeEvent relies on this order.
        purchaseDebit(u"ABC", feb1, 100, 2, 10);                 // 210.00
        user->sellShares(u"ABC", may1, 100, 3, 20, true, u"");  // 280.00
        if (c.removeEvent >= 0) portfolio->cashReserve()->removeCashEvent(unsigned(c.removeEvent));
        XMLSellEvent* sale = firstSale(u"ABC");
        startWatching();

        // The new values come first, ending with the new purchase and sale days; then the old
        // debit with its day and the old credit with its day. The old amounts must be those
        // recorded, 100 x 2 + 10 = 210 and 100 x 3 - 20 = 280, for the cash events to be found.
        EXPECT_EQ(user->editSellEvent(sale, 100, 2.1, 3.1, 10, 20, u"fixed", feb2, may2, 210, feb1, 280, may1),
                  c.found);

        EXPECT_EQ(sales(u"ABC"), (Strings{"2/2/2006..2/5/2006 100.00 @ 2.1000 + 10.00 sold @ 3.1000 - 20.00 [fixed]"}));
        EXPECT_EQ(cash(), c.cashAfter);
        // The earliest of the four days passed, here the old purchase day, even when its debit is
        // missing.
        EXPECT_EQ(erasedFrom(), "1/2/2006");
        EXPECT_EQ(saves(), 0);
    }
}

// Corrections given more decimals than the records hold write their cash
// events from the stored values, so the deletions find them again.
TEST_F(PortfolioBook, CorrectedTradesAreFoundAgainByTheirDeletion)
{
    // The arguments are rounded as they are stored: 33.337 becomes 33.34, 2.12351 becomes 2.1235
    // and 19.999 becomes 20.00.
    XMLBuyEvent* lot = parcel(u"ABC", apr3, 100, 2.5, 20);
    purchaseDebit(u"ABC", apr3, 100, 2.5, 20); // 270.00
    // 33.34 x 2.1235 + 20.00 = 90.797... -> 90.80 (from the arguments 90.79)
    EXPECT_TRUE(user->editBuyEvent(lot, 33.337, 2.12351, 19.999, u"", apr5, 270, apr3));
    EXPECT_EQ(cash(), (Strings{"5/4/2006 2 90.80 BUY 33.34 of ABC @ 2.1235"}));
    // The deletion gets the stored 33.34, not the 33.337 that was passed in. It must take the
    // 90.80 debit with it, or that debit would show up in the cash list checked after the sale's
    // correction below.
    EXPECT_TRUE(user->deleteBuyEvent(u"ABC", apr5, 33.34));

    parcel(u"ABC", feb1, 100, 2, 10);
    purchaseDebit(u"ABC", feb1, 100, 2, 10);                 // 210.00
    user->sellShares(u"ABC", may1, 100, 3, 20, true, u"");  // 280.00
    // 10.00 x 1.0003 + 0.00 = 10.00 and 10.00 x 1.0003 - 2.00 = 8.00 (from the arguments 8.01)
    EXPECT_TRUE(user->editSellEvent(firstSale(u"ABC"), 10, 1.0003, 1.0003, 0.004, 1.996, u"", feb2, may2, 210, feb1,
                                    280, may1));
    EXPECT_EQ(cash(),
              (Strings{"2/2/2006 2 10.00 BUY 10.00 of ABC @ 1.0003", "2/5/2006 1 8.00 SELL 10.00 of ABC @ 1.0003"}));
    // Removes the debit and the credit together, which the empty cash list confirms.
    EXPECT_TRUE(user->deleteSellEvent(u"ABC", may2, 10));
    EXPECT_TRUE(cash().empty());
}

// ---------------------------------------------------------------- editDividend

struct DividendEditCase : NamedCase
{
    bool paidInCash;        // before the correction
    bool pairedEventExists; // its credit or reinvested parcel
    // The state after the correction: both 0 for a dividend paid in cash, otherwise the shares and
    // price of the reinvested parcel.
    double drpShares, drpRate;
    bool found;
    // The parcels expected besides the original holding, which no case may touch.
    Strings lotsAfter;
    Strings cashAfter;
    int saves;
    const char* erasedFrom;
};

using DividendEdits = PortfolioBookTable<DividendEditCase>;

// Before: 1000 ABC at 0.05 on 15/5/2006, either paid in cash (credit 50.00) or
// reinvested as 20 at 2.5. After: 1200 at 0.06 on 20/5/2006, paid as the case says.
TEST_P(DividendEdits, DividendBeforeCorrectionAfter)
{
    const DividendEditCase& c = GetParam();
    // The credit's description and the reinvested parcel's comment are the same text, built from
    // the old rate and number held: "DIVIDEND ABC @ 0.050000 x 1000.00".
    const String oldText = SharePortfolioUser::dividendDescription(u"ABC", 0.05, 1000);
    parcel(u"ABC", day(1, 3), 1000, 1, 30); // the holding the dividend was paid on
    // Both forms are worth the same: 1000 x 0.05 = 50 in cash, or 20 x 2.5 = 50 reinvested.
    XMLDividendEvent* event = dividend(u"ABC", may15, 1000, 0.05, c.paidInCash ? 0 : 20, c.paidInCash ? 0 : 2.5);
    if (c.pairedEventExists && c.paidInCash) cashEvent(may15, 50, CashEventType::Credit, oldText);
    if (c.pairedEventExists && !c.paidInCash) parcel(u"ABC", may15, 20, 2.5, 0, oldText);
    startWatching();

    // The last four arguments describe the old state: the cash amount, the reinvested shares and
    // price, and the day. The cash cases pass 20 and 2.5 too, although no such parcel exists, so a
    // cash amount other than 0 has to lead to the credit and 0 to the parcel.
    EXPECT_EQ(user->editDividend(event, 1200, 0.06, 50, may20, c.drpShares, c.drpRate, u"", 0,
                                 c.paidInCash ? 50 : 0, 20, 2.5, may15),
              c.found);

    EXPECT_EQ(event->receiveDate()->value(), u"20/5/2006");
    EXPECT_EQ(event->numHeld()->value(), u"1200.00");
    EXPECT_EQ(event->rate()->value(), u"0.060000");
    EXPECT_EQ(event->percentFranked()->value(), u"50");
    // Shares are stored with two decimals and the price with four, as in the parcels.
    EXPECT_EQ(event->drpShares()->value(), String::fromDouble(c.drpShares, 2));
    EXPECT_EQ(event->drpRate()->value(), String::fromDouble(c.drpRate, 4));
    Strings expectedLots{"1/3/2006 1000.00 @ 1.0000 + 30.00"};
    expectedLots.insert(expectedLots.end(), c.lotsAfter.begin(), c.lotsAfter.end());
    EXPECT_EQ(lots(u"ABC"), expectedLots);
    EXPECT_EQ(cash(), c.cashAfter);
    EXPECT_EQ(saves(), c.saves);
    EXPECT_EQ(erasedFrom(), c.erasedFrom);
}

const char* const newDividendText = "DIVIDEND ABC @ 0.060000 x 1200.00";

// A paired record is rewritten in place when the form stays the same, and replaced when it
// changes. So a parcel made from a cash dividend carries the new text, while one that was already
// there keeps the old. When the paired record is missing, none is created: both such cases end
// without a new credit or parcel. The new amounts agree again, 1200 x 0.06 = 30 x 2.4 = 72.
INSTANTIATE_TEST_SUITE_P(
    EditDividend, DividendEdits,
    ::testing::Values(
        DividendEditCase{"CashStaysCash", true, true, 0, 0, true, {},
                         {"20/5/2006 1 72.00 DIVIDEND ABC @ 0.060000 x 1200.00"}, // 1200 x 0.06
                         0, "15/5/2006"},
        DividendEditCase{"CashBecomesReinvested", true, true, 30, 2.4, true,
                         {"20/5/2006 30.00 @ 2.4000 + 0.00 [DIVIDEND ABC @ 0.060000 x 1200.00]"}, {}, 0,
                         "15/5/2006"},
        DividendEditCase{"CashCreditMissing", true, false, 0, 0, false, {}, {}, 0, "15/5/2006"},
        DividendEditCase{"ReinvestedBecomesCash", false, true, 0, 0, true, {},
                         {"20/5/2006 1 72.00 DIVIDEND ABC @ 0.060000 x 1200.00"}, 1, "15/5/2006"},
        // The parcel keeps its comment and brokerage.
        DividendEditCase{"ReinvestedStaysReinvested", false, true, 30, 2.4, true,
                         {"20/5/2006 30.00 @ 2.4000 + 0.00 [DIVIDEND ABC @ 0.050000 x 1000.00]"}, {}, 0,
                         "15/5/2006"},
        DividendEditCase{"ReinvestedParcelMissing", false, false, 30, 2.4, false, {}, {}, 0, "15/5/2006"}),
    caseName);

TEST_F(PortfolioBook, CashDividendToReinvestedAndBackMovesBetweenCreditAndParcel)
{
    // No holding of ABC is recorded first, so the reinvested parcel will be the only one and its
    // removal can be seen to take the holding away.
    XMLDividendEvent* event = dividend(u"ABC", may15, 1000, 0.05, 0, 0);
    cashEvent(may15, 50, CashEventType::Credit, SharePortfolioUser::dividendDescription(u"ABC", 0.05, 1000));

    EXPECT_TRUE(user->editDividend(event, 1000, 0.05, 100, may15, 20, 2.5, u"", 0, 50, 0, 0, may15));
    EXPECT_EQ(lots(u"ABC"), (Strings{"15/5/2006 20.00 @ 2.5000 + 0.00 [DIVIDEND ABC @ 0.050000 x 1000.00]"}));
    EXPECT_TRUE(cash().empty());

    // The old state passed here is the one the first correction left: no cash and 20 at 2.5.
    // Passing the original 50 again would describe a credit that is gone.
    EXPECT_TRUE(user->editDividend(event, 1000, 0.05, 100, may15, 0, 0, u"", 0, 0, 20, 2.5, may15));
    EXPECT_TRUE(lots(u"ABC").empty());
    EXPECT_EQ(portfolio->heldShares()->heldShareCount(), 0u); // the holding went with its only parcel
    EXPECT_EQ(cash(), (Strings{"15/5/2006 1 50.00 DIVIDEND ABC @ 0.050000 x 1000.00"}));
}

// An empty foreign text and a tax of 0 mean "leave as it is". On a fresh dividend the elements are
// therefore not even created, and once set they survive a later correction that passes neither.
TEST_F(PortfolioBook, EditDividendKeepsForeignTextAndTaxWhenCleared)
{
    XMLDividendEvent* event = dividend(u"ABC", may15, 1000, 0.05, 0, 0);
    user->editDividend(event, 1000, 0.05, 0, may15, 0, 0, u"", 0, 0, 0, 0, may15);
    EXPECT_EQ(optionalText(event, u"ForeignDividend"), "(none)");
    EXPECT_EQ(optionalText(event, u"WithholdingTax"), "(none)");

    // The tax is stored with two decimals: 7.499 becomes 7.50.
    user->editDividend(event, 1000, 0.05, 0, may15, 0, 0, u"New Zealand", 7.499, 0, 0, 0, may15);
    EXPECT_EQ(optionalText(event, u"ForeignDividend"), "New Zealand");
    EXPECT_EQ(optionalText(event, u"WithholdingTax"), "7.50");

    user->editDividend(event, 1000, 0.05, 0, may15, 0, 0, u"", 0, 0, 0, 0, may15);
    EXPECT_EQ(optionalText(event, u"ForeignDividend"), "New Zealand");
    EXPECT_EQ(optionalText(event, u"WithholdingTax"), "7.50");
}

// ---------------------------------------------------------------- editCashEvent

TEST_F(PortfolioBook, EditCashEventNeverChangesItsTypeAndSaves)
{
    // Type 3 in the expected text is interest. The correction takes no type argument, so the value
    // set here has to come through unchanged.
    XMLCashEvent* interest = cashEvent(may20, 12.5, CashEventType::Interest, u"INTEREST May");
    startWatching();
    // The old day comes before the new one here, the other way round from the other corrections,
    // and swapping them would compile without complaint.
    user->editCashEvent(interest, may20, may15, 13.456, u"INTEREST May, corrected");
    EXPECT_EQ(cash(), (Strings{"15/5/2006 3 13.46 INTEREST May, corrected"}));
    EXPECT_EQ(erasedFrom(), "15/5/2006");
    // Correcting a cash event directly asks for a save, unlike correcting a purchase or a sale.
    EXPECT_EQ(saves(), 1);
}

// The record passed must belong to the user's own portfolio. The exception has to come before any
// step with an effect: the foreign record, the own cash events, the daily records and the saves
// all stay as they were.
TEST_F(PortfolioBook, CorrectionOfAnotherPortfoliosRecordThrowsAndChangesNothing)
{
    XMLSharePortfolio* other = addPortfolio(root, u"Other");
    XMLBuyEvent* foreignLot = addParcel(other, u"ABC", apr3, 100, 2.5, 20);
    XMLSellEvent* foreignSale = addSale(other, u"ABC", feb1, may1, 100, 2, 3);
    XMLDividendEvent* foreignDividend = other->dividends()->addDividendEvent();
    XMLCashEvent* foreignCash = addCash(other, apr3, 270, CashEventType::Debit, u"BUY 100.00 of ABC @ 2.5000");
    // An own debit that fits the values passed to editBuyEvent below, 270 on 3/4. Were the cash
    // event looked for before the parcel's owner was checked, this debit would be rewritten
    // although the call throws.
    purchaseDebit(u"ABC", apr3, 100, 2.5, 20);
    startWatching();

    EXPECT_THROW(user->editBuyEvent(foreignLot, 1, 1, 1, u"", apr5, 270, apr3), Exception);
    EXPECT_THROW(user->editSellEvent(foreignSale, 1, 1, 1, 1, 1, u"", feb2, may2, 210, feb1, 280, may1), Exception);
    EXPECT_THROW(user->editDividend(foreignDividend, 1, 1, 1, may2, 0, 0, u"", 0, 0, 0, 0, may1), Exception);
    EXPECT_THROW(user->editCashEvent(foreignCash, apr3, apr5, 1, u"x"), Exception);

    EXPECT_EQ(foreignLot->numHeld()->value(), u"100.00");
    EXPECT_EQ(foreignSale->numHeld()->value(), u"100.00");
    EXPECT_EQ(foreignCash->description()->value(), u"BUY 100.00 of ABC @ 2.5000");
    EXPECT_EQ(cash(), (Strings{"3/4/2006 2 270.00 BUY 100.00 of ABC @ 2.5000"}));
    // "none" means that no day was erased at all.
    EXPECT_EQ(erasedFrom(), "none");
    EXPECT_EQ(saves(), 0);
}
