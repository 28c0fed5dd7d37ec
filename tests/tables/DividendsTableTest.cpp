// The dividends table: columns by the country of residence, the cells of each
// kind of dividend, which dividends are listed, the row menu, and editing and
// deleting with the cash credit or reinvested parcel each dividend made.
#include "tables/RecordTablesTest.h"

#include "dialogs/entry/EditDividendsDialog.h"
#include "foundation/Constants.h"
#include "foundation/xml/XMLConstant.h"
#include "foundation/xml/XMLString.h"
#include "records/SharePortfolioUserRules.h"
#include "records/CashEventType.h"
#include "records/elements/XMLBuyEvent.h"
#include "records/elements/XMLCashEvent.h"
#include "records/elements/XMLCashReserve.h"
#include "records/elements/XMLDividendEvent.h"
#include "records/elements/XMLDividends.h"
#include "records/elements/XMLHeldShare.h"
#include "records/elements/XMLHeldShares.h"
#include "records/elements/XMLSharePortfolio.h"
#include "support/NamedCase.h"
#include "tables/DividendsTable.h"

#include <gtest/gtest.h>

using namespace Korvel;
using namespace Korvel::Test;
using Strings = std::vector<std::string>;

namespace {

// Sets up dividends together with the cash credit or the parcel that belongs to each. The two
// records are linked by agreeing contents, so the helpers build both from the same numbers, and a
// test breaks the link by changing one of them.
class DividendsTableTest : public RecordTablesTest
{
protected:
    DividendsTable* showDividends() { return show<DividendsTable>(); }
    // Valid only while the table on show is a DividendsTable, as the cast does not check it.
    DividendsTable* dividends() const { return static_cast<DividendsTable*>(table()); }

    // Every cell of the row as shown, hidden columns too, in definition order.
    Strings cells(int position) const
    {
        Strings texts;
        // Each column makes its own text from the row, so a hidden column can be checked without
        // being shown.
        for (const auto& column : dividends()->columns)
            texts.push_back((*column)(dividends()->getRowAt(position)).toUTF8());
        return texts;
    }
    Strings headers() const
    {
        Strings names;
        for (const auto& column : dividends()->columns) names.push_back(column->name.toUTF8());
        return names;
    }

    // A dividend paid in cash with its credit, as the bookkeeping records it.
    XMLDividendEvent* cashDividend(const char* code, const Date& received, double number, double rate)
    {
        // The credit has to match the dividend in date, amount and description for the table to
        // find it again. For 1000 shares at 0.25 it is 250.00.
        cash(received, number * rate, CashEventType::Credit,
             SharePortfolioUser::dividendDescription(String(code), rate, number));
        return dividend(code, received, number, rate, 100);
    }
    // A dividend reinvested in a parcel, as the bookkeeping records it.
    XMLDividendEvent* reinvestedDividend(const char* code, const Date& received, double number, double rate,
                                         double drpShares, double drpRate)
    {
        // The parcel is bought at no extra cost under the description of the dividend. In the
        // tests it is worth as much as the dividend: 40 x 6.25 = 1000 x 0.25 = 250.
        user->addBuyEvent(String(code), received, drpShares, drpRate, 0,
                          SharePortfolioUser::dividendDescription(String(code), rate, number));
        return dividend(code, received, number, rate, 100, drpShares, drpRate);
    }

    unsigned dividendCount() const { return portfolio->dividends()->dividendEventCount(); }
    unsigned parcelCount() const
    {
        // Parcels are counted over all held shares, whatever their code, so one left under another
        // share would be noticed.
        const XMLHeldShares* held = portfolio->heldShares();
        unsigned count = 0;
        for (unsigned i = 0; i < held->heldShareCount(); ++i) count += held->heldShare(i)->buyEventCount();
        return count;
    }

    // The edit dialog's step: change does its work on the open dialog, then OK.
    static ModalDriver::Step edit(std::function<void(EditDividendsDialog&)> change)
    {
        // The function is captured by value, because the step runs after edit() has returned.
        // Casting to a reference makes a window of another type throw instead of passing
        // unnoticed.
        return [change](FX::FXTopWindow& modal) {
            change(dynamic_cast<EditDividendsDialog&>(modal));
            ModalDriver::press(modal, "OK");
        };
    }
};

// All columns in definition order, hidden ones included, to be compared with headers(). The texts
// from columnHeaderTexts() cover the visible columns only.
const Strings everyColumn{"Code",   "On Num Held",     "Rate",        "Value",          "% Franked",
                          "Franking Credit", "Received As", "Foreign Source", "Withholding Tax"};
// The same list without "% Franked" and "Franking Credit".
const Strings outsideAustralia{"Code",        "On Num Held",    "Rate",           "Value",
                               "Received As", "Foreign Source", "Withholding Tax"};

} // namespace

TEST_F(DividendsTableTest, FrankingColumnsExistOnlyForAustraliaAsOfEachRefresh)
{
    // No country has been set in this test yet, and the table must start without the franking
    // columns.
    DividendsTable* table = showDividends();
    EXPECT_EQ(table->name, String(u"Dividends Table"));
    EXPECT_EQ(table->getNumRows(), 0) << "no dividends, no rows";
    EXPECT_EQ(headers(), outsideAustralia);
    EXPECT_EQ(columnHeaderTexts(*table), (Strings{"Code", "On Num Held", "Rate", "Value", "Received As"}))
        << "foreign source and withholding tax are hidden at first";

    // The country changes while the table is already on show, so refresh() has to define the
    // columns anew and not keep those it opened with.
    setCountry("Australia");
    table->refresh();
    EXPECT_EQ(headers(), everyColumn);
    EXPECT_EQ(columnHeaderTexts(*table),
              (Strings{"Code", "On Num Held", "Rate", "Value", "% Franked", "Franking Credit", "Received As"}));
    // One rebuild comes from showing the table and one from the refresh.
    EXPECT_EQ(watcher.rebuilds, 2) << "each refresh ends with a rebuild the item hears of";
}

TEST_F(DividendsTableTest, EachKindOfDividendShowsItsCells)
{
    setCountry("Australia");
    dividend("ABC", day(1, 3), 1000, 0.25, 100);                 // 1000 x 0.25 = 250.00; x 100/100 x 3/7 = 107.14
    dividend("DEF", day(2, 3), 1000, 0.25, 50);                  // 250 x 50/100 x 3/7 = 53.571 -> 53.57
    dividend("GHI", day(3, 3), 1000, 0.25, 0, 40, 6.25);         // reinvested: 40 x 6.25 = 250
    XMLDividendEvent* foreign = dividend("NZ\u00c9", day(4, 3), 200, 0.1234567, 0); // Rate kept at 6 decimals
    // The foreign source and the tax are optional elements, so they are added by hand to this
    // dividend alone. The other rows show what their absence gives: an empty text and 0.00.
    foreign->addSubElement(XMLString::create(), String(u"ForeignDividend"))->setValue(String(u"Nouvelle-Z\u00e9lande"));
    foreign->addSubElement(XMLConstant::create(), String(u"WithholdingTax"))->setValue(String(u"3.70"));
    showDividends();

    // The last two texts belong to columns that are hidden at first, which is why the row is read
    // through cells().
    EXPECT_EQ(cells(0), (Strings{"ABC", "1000.00", "0.250000", "250.00", "100.00%", "107.14", "Cash", "", "0.00"}));
    EXPECT_EQ(cells(1), (Strings{"DEF", "1000.00", "0.250000", "250.00", "50.00%", "53.57", "Cash", "", "0.00"}));
    EXPECT_EQ(cells(2), (Strings{"GHI", "1000.00", "0.250000", "250.00", "0.00%", "0.00", "40.00 shares at 6.2500",
                                 "", "0.00"}));
    // 200 x 0.123457 = 24.6914 -> 24.69
    EXPECT_EQ(cells(3), (Strings{"NZ\xc3\x89", "200.00", "0.123457", "24.69", "0.00%", "0.00", "Cash",
                                 "Nouvelle-Z\xc3\xa9lande", "3.70"}));
    EXPECT_EQ(rowHeaderTexts(*dividends()), (Strings{shown(day(1, 3)), shown(day(2, 3)), shown(day(3, 3)),
                                                     shown(day(4, 3))}));
    // The cell keeps the unrounded credit, 107.142857..., behind the shown 107.14. The product is
    // a double from 0.25 onwards, so 3 / 7 is not cut to 0 by integer division.
    EXPECT_DOUBLE_EQ(dividends()->getCell(DividendsTable::cellFrankingCredit, dividends()->getRowAt(0)).value,
                     1000 * 0.25 * 100 / 100 * 3 / 7);
}

TEST_F(DividendsTableTest, OnlyTheDividendsTheUserSeesNowAreListed)
{
    // The United Kingdom's financial year starts on 6 April.
    dividend("OLD", day(1, 3), 100, 0.1, 0);
    // The first dividend lies before 6 April, this one after it and the next one after the view
    // date, so each filter takes away a different row.
    dividend("NEW", day(10, 4), 100, 0.1, 0);
    dividend("LATE", day(20, 6), 100, 0.1, 0);
    struct Case
    {
        const char* name;
        bool viewDate;
        bool hideEarlierYears;
        Strings codes;
    };
    // The view date of 15 June drops LATE, received on 20 June. Hiding earlier years drops OLD as
    // well, as 1 March belongs to the year before.
    for (const Case& c : {Case{"today", false, false, {"OLD", "NEW", "LATE"}},
                          Case{"view date 15/6/2006", true, false, {"OLD", "NEW"}},
                          Case{"earlier years hidden as of 15/6/2006", true, true, {"NEW"}}}) {
        // Both settings are set in every round, since the values of the round before would
        // otherwise still hold.
        if (c.viewDate) Date::setViewDate(day(15, 6));
        else Date::resetViewDate();
        hideLastFYTransactions = c.hideEarlierYears;
        showDividends();
        EXPECT_EQ(columnTexts(0), c.codes) << c.name;
    }
}

TEST_F(DividendsTableTest, DividendsOfOneDayKeepTheirRecordOrderAndTheCornerReversesIt)
{
    // ZED is recorded before ABC on the same day, so falling back on the alphabet for equal dates
    // would show as a wrong order.
    dividend("ZED", day(5, 3), 100, 0.1, 0);
    dividend("ABC", day(5, 3), 100, 0.1, 0);
    dividend("MID", day(1, 3), 100, 0.1, 0);
    DividendsTable* table = showDividends();
    EXPECT_EQ(columnTexts(0), (Strings{"MID", "ZED", "ABC"}));
    table->sortByRowKey();
    // The whole list is turned round, the pair of the same day included: ABC now comes before ZED.
    EXPECT_EQ(columnTexts(0), (Strings{"ABC", "ZED", "MID"}));
    // A second call restores the first order exactly, so equal dates lose nothing by being
    // reversed.
    table->sortByRowKey();
    EXPECT_EQ(columnTexts(0), (Strings{"MID", "ZED", "ABC"}));
}

TEST_F(DividendsTableTest, TheMenuShowsTheLocaleDateAndTheDeleteQuestionTheStoredOne)
{
    // In FOX menu texts an ampersand marks a hot key, so this code shows whether the name reaches
    // the menu entry whole.
    cashDividend("R&D", day(5, 3), 1000, 0.05);
    DividendsTable* table = showDividends();
    EXPECT_EQ(menuEntries(0), (Strings{"Edit dividend for R&D on " + shown(day(5, 3)) + "...", "Delete from records!..."}));

    // The answer No comes first, while the dividend is still there to be deleted by the second
    // try.
    boxes.answer(false);
    choose(0, "Delete from records!...");
    EXPECT_EQ(shownBoxes(), (Strings{"question: Delete dividend of R&D on 5/3/2006?"}));
    EXPECT_NE(boxes.last().owner, table) << "no owner: over the main window";
    EXPECT_EQ(dividendCount(), 1u);
    EXPECT_TRUE(item.calls.empty()) << "No changes nothing";

    // Forgets the first question, so the next comparison sees only the boxes of the second try. A
    // credit that was not found would add a warning there.
    boxes.clear();
    boxes.answer(true);
    choose(0, "Delete from records!...");
    EXPECT_EQ(shownBoxes(), (Strings{"question: Delete dividend of R&D on 5/3/2006?"})) << "the credit was found";
    EXPECT_EQ(dividendCount(), 0u);
    EXPECT_EQ(portfolio->cashReserve()->cashEventCount(), 0u);
    EXPECT_EQ(item.calls, (Strings{"portfolioChanged"}));
    EXPECT_EQ(table->getNumRows(), 0);
}

// One way of receiving a dividend, with the warnings expected when its credit or parcel cannot be
// found. The name sits in the base class, so it takes inner braces of its own in the list of
// cases.
struct LinkedRecordCase : NamedCase
{
    bool reinvested;
    const char* deleteWarning;
    const char* editWarning;
};

// Runs each test once for a cash dividend and once for a reinvested one. What differs between the
// two is the record that was changed and the wording of the warning.
class LinkedRecordMissing : public DividendsTableTest, public ::testing::WithParamInterface<LinkedRecordCase>
{
protected:
    // A dividend whose credit or parcel the user changed by hand, so it is not found.
    void recordChangedByHand()
    {
        if (GetParam().reinvested) {
            reinvestedDividend("ABC", day(5, 3), 1000, 0.25, 40, 6.25);
            // The parcel now holds 41 shares while the dividend still speaks of 40, so the two no
            // longer match.
            portfolio->heldShares()->heldShare(0)->buyEvent(0)->numHeld()->setValue(String(u"41.00"));
        } else {
            cashDividend("ABC", day(5, 3), 1000, 0.25);
            // One more than 1000 x 0.25 = 250.00. Date and description still agree, so the amount
            // alone is enough to break the match.
            portfolio->cashReserve()->cashEvent(0)->subElement(String(u"Value"), 0)->setValue(String(u"251.00"));
        }
        showDividends();
    }
};

TEST_P(LinkedRecordMissing, DeletingStillDeletesAndTellsWhatToMend)
{
    recordChangedByHand();
    boxes.answer(true);
    choose(0, "Delete from records!...");
    // The question comes first and the warning after it, as the missing record does not stop the
    // deletion.
    EXPECT_EQ(shownBoxes(), (Strings{"question: Delete dividend of ABC on 5/3/2006?",
                                     std::string("warning: ") + GetParam().deleteWarning}));
    // The warning belongs to the table, unlike the question, which has no owner.
    EXPECT_EQ(boxes.last().owner, table());
    EXPECT_EQ(dividendCount(), 0u);
    // There was one linked record, either a parcel or a cash event. The sum is therefore 1 in both
    // cases if it was left alone.
    EXPECT_EQ(parcelCount() + portfolio->cashReserve()->cashEventCount(), 1u) << "the changed record stays";
    EXPECT_EQ(item.calls, (Strings{"portfolioChanged"}));
}

TEST_P(LinkedRecordMissing, EditingStillRewritesAndTellsWhatToMend)
{
    recordChangedByHand();
    choose(0, ("Edit dividend for ABC on " + shown(day(5, 3)) + "...").c_str(),
           {edit([](EditDividendsDialog& dialog) { dialog.panel->sharesHeldField->setText("1200", true); })});
    // An edit asks no question, so the warning is the only box.
    EXPECT_EQ(shownBoxes(), (Strings{std::string("warning: ") + GetParam().editWarning}));
    EXPECT_EQ(boxes.last().owner, table());
    // The dividend itself is rewritten although its partner was not found, and the typed 1200 is
    // stored with two decimals.
    EXPECT_EQ(portfolio->dividends()->dividendEvent(0)->numHeld()->value(), String(u"1200.00"));
    EXPECT_EQ(item.calls, (Strings{"portfolioChanged"}));
}

// Two tests with two cases each make four runs, named by caseName after the first member of each
// case.
INSTANTIATE_TEST_SUITE_P(
    DividendsTable, LinkedRecordMissing,
    ::testing::Values(
        LinkedRecordCase{{"PaidInCash"}, false,
                         "Please find and delete the corresponding cash deposit from this transaction.",
                         "Please find and edit the corresponding cash deposit from this transaction."},
        LinkedRecordCase{{"Reinvested"}, true,
                         "Please find and delete the corresponding reinvested shares from this dividend.",
                         "Please find and edit the corresponding reinvested held shares from this transaction."}),
    caseName);

TEST_F(DividendsTableTest, TheEditOpensWithTheDividendAndCorrectsItsCredit)
{
    setCountry("Australia");
    // An earlier deposit makes the credit the second cash event, so correcting the first one by
    // mistake would be noticed.
    cash(day(1, 1), 1000, CashEventType::Deposit, String(u"DEPOSIT opening"));
    XMLDividendEvent* event = cashDividend("ABC", day(5, 3), 1000, 0.25);
    // Replaces the 100 that cashDividend() sets, so the 50 expected in the dialog must come from
    // this record.
    event->percentFranked()->setValue(String(u"50"));
    event->addSubElement(XMLString::create(), String(u"ForeignDividend"))->setValue(String(u"\u00d6sterreich"));
    recordDays(day(1, 1), day(30, 6));
    showDividends();

    Strings preset;
    choose(0, ("Edit dividend for ABC on " + shown(day(5, 3)) + "...").c_str(),
           {edit([&](EditDividendsDialog& dialog) {
               // Brings the fields and the radio buttons up to date before they are read.
               dialog.forceRefresh();
               ReceiveDividendsPanel& panel = *dialog.panel;
               preset = {dialog.getTitle().text(), panel.codeCombo->getText().text(),
                         panel.sharesHeldField->getText().text(), panel.rateField->getText().text(),
                         panel.percentFrankedField->getText().text(), panel.dateField->getText().text(),
                         panel.countryField->getText().text(), panel.cashRadio->getCheck() ? "cash" : "reinvested"};
               panel.sharesHeldField->setText("1200", true);
               // The literal is split because a hex escape takes in every hex digit that follows,
               // and the "e" of "esko" is one.
               panel.countryField->setText("\xc4\x8c" "esko", true); // Česko
           })});

    // The dialog shows plain numbers, 1000 and 0.25, where the table shows 1000.00 and 0.250000.
    EXPECT_EQ(preset, (Strings{"Edit dividend of ABC on " + shown(day(5, 3)), "ABC", "1000", "0.25", "50",
                               shown(day(5, 3)), "\xc3\x96sterreich", "cash"}));
    EXPECT_TRUE(boxes.shown().empty()) << "the credit was found and corrected";
    // 1200 x 0.25 = 300.00
    EXPECT_EQ(cashTexts()[1], "5/3/2006 1 300.00 DIVIDEND ABC @ 0.250000 x 1200.00");
    EXPECT_EQ(event->subElement(String(u"ForeignDividend"), 0)->value(), String(u"\u010cesko"));
    // The edit did not touch this field, so saving must hand it back unchanged.
    EXPECT_EQ(event->percentFranked()->value(), String(u"50"));
    // The balances from the day of the dividend on depend on the corrected credit, so the first
    // missing record is that of 5 March.
    EXPECT_EQ(firstDayWithoutRecord(day(1, 1), day(30, 6)), "5/3/2006");
    EXPECT_EQ(item.calls, (Strings{"portfolioChanged"}));
    EXPECT_EQ(dividends()->cellText(dividends()->getRowAt(0), dividends()->getColumn(DividendsTable::cellNumHeld)),
              String(u"1200.00"))
        << "the views were rebuilt";
}

TEST_F(DividendsTableTest, CancellingTheEditChangesAndShowsNothing)
{
    cashDividend("ABC", day(5, 3), 1000, 0.25);
    recordDays(day(1, 1), day(30, 6));
    showDividends();
    choose(0, ("Edit dividend for ABC on " + shown(day(5, 3)) + "...").c_str(),
           {[](FX::FXTopWindow& modal) {
               // The field is changed before Cancel is pressed, so the test shows that typed input
               // is thrown away and not merely that nothing was entered.
               dynamic_cast<EditDividendsDialog&>(modal).panel->sharesHeldField->setText("5", true);
               ModalDriver::press(modal, "Cancel");
           }});
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_TRUE(item.calls.empty());
    EXPECT_EQ(portfolio->dividends()->dividendEvent(0)->numHeld()->value(), String(u"1000.00"));
    // All days still have their record, so a cancelled edit does not reach the balances.
    EXPECT_EQ(firstDayWithoutRecord(day(1, 1), day(30, 6)), "none");
}

TEST_F(DividendsTableTest, AFailureIsShownOverTheTableAndChangesNothing)
{
    // A number too large to reckon with exactly: its cash credit cannot be identified.
    cashDividend("ABC", day(5, 3), 1000, 0.25)->numHeld()->setValue(String(u"1e30"));
    showDividends();
    // No dialog step is passed, as the failure is expected before a dialog opens.
    choose(0, ("Edit dividend for ABC on " + shown(day(5, 3)) + "...").c_str());
    // Stops the test here if no box was shown, since the lines below read the last one.
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.last().kind, MessageBoxSink::Kind::Error);
    // Compares just the first 30 characters, the length of this opening, and leaves the wording
    // after it free.
    EXPECT_EQ(boxes.last().text.substr(0, 30), String(u"DividendsTable::onEdit failed."));
    EXPECT_EQ(boxes.last().owner, table());
    EXPECT_TRUE(item.calls.empty());
}
