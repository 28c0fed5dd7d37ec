// The cash reserve table: credits and debits by kind, the balance at the end
// of each event's day, a fixed date order opening at the latest event, and
// editing and deleting an event.
#include "tables/RecordTablesTest.h"

#include "support/DialogTestSupport.h"
#include "dialogs/entry/EditFloatDialog.h"
#include "records/CashEventType.h"
#include "records/SharePortfolioUserRules.h"
#include "records/elements/XMLBuyEvent.h"
#include "records/elements/XMLCashEvent.h"
#include "records/elements/XMLCashReserve.h"
#include "records/elements/XMLHeldShare.h"
#include "records/elements/XMLHeldShares.h"
#include "records/elements/XMLSharePortfolio.h"
#include "tables/CashReserveTable.h"

#include <gtest/gtest.h>

using namespace Korvel;
using namespace Korvel::Test;
using Strings = std::vector<std::string>;
using Rows = std::vector<Strings>;

namespace {

// Adds to the shared record fixture what is particular to this table. The tests write cash events
// and day balances into the portfolio, show the table, and compare both the rows on screen and the
// stored records.
class CashReserveTableTest : public RecordTablesTest
{
protected:
    CashReserveTable* showCash() { return show<CashReserveTable>(); }


    // The menu writes the date through shown(), as the row headers do, while cashTexts() gives the
    // stored form, such as 2/3/2006.
    static std::string editEntry(const Date& date) { return "Edit cash transaction from " + shown(date) + "..."; }
};

// The space before the line break belongs to the text, because the box is compared as a whole.
const char* const deleteQuestion =
    "question: Are you sure you want to delete a record of this cash event? \nThis will affect your Total Capital!";

} // namespace

TEST_F(CashReserveTableTest, EachKindShowsItsAmountAsACreditOrADebitWithTheBalanceOfItsDay)
{
    // Each event gets a different amount and a day of its own, so a value in the wrong column or
    // row cannot pass for the right one.
    cash(day(1, 3), 5000, CashEventType::Deposit, String(u"DEPOSIT opening"));
    cash(day(2, 3), 2520, CashEventType::Debit, String(u"BUY 1000.00 of ABC @ 2.5000"));
    cash(day(3, 3), 12.34, CashEventType::Interest, String(u"Interest"));
    cash(day(4, 3), 100, CashEventType::Withdrawal, String(u"WITHDRAWAL caf\u00e9 \u00a3 \u682a"));
    cash(day(5, 3), 280, CashEventType::Credit, String(u"SELL 100.00 of ABC @ 3.0000"));
    // The kind is a bare 7 instead of a named CashEventType. Such an event must still be listed,
    // with its amount under Debits.
    cash(day(6, 3), 7, 7, String(u"of no known kind"));
    dayCash(day(1, 3), 5000);
    dayCash(day(2, 3), 2480);
    dayCash(day(3, 3), 2492.34);
    dayCash(day(4, 3), 2392.34);
    dayCash(day(5, 3), 2672.34);
    // This balance deliberately does not follow from the events: 2672.34 less 7.00 would be
    // 2665.34. Expecting -1234.50 shows that the table takes the recorded balance of the day and
    // does not add up the events itself.
    dayCash(day(6, 3), -1234.5);
    CashReserveTable* table = showCash();

    EXPECT_EQ(table->name, String(u"Cash Reserve Table"));
    EXPECT_EQ(columnHeaderTexts(*table), (Strings{"Description", "Credits", "Debits", "Balance"}));
    EXPECT_EQ(shownRows(), (Rows{
                               {shown(day(1, 3)), "DEPOSIT opening", "5000.00", "", "5000.00"},
                               {shown(day(2, 3)), "BUY 1000.00 of ABC @ 2.5000", "", "2520.00", "2480.00"},
                               {shown(day(3, 3)), "Interest", "12.34", "", "2492.34"},
                               {shown(day(4, 3)), "WITHDRAWAL caf\xc3\xa9 \xc2\xa3 \xe6\xa0\xaa", "", "100.00", "2392.34"},
                               {shown(day(5, 3)), "SELL 100.00 of ABC @ 3.0000", "280.00", "", "2672.34"},
                               {shown(day(6, 3)), "of no known kind", "", "7.00", "-1234.50"},
                           }));
}

TEST_F(CashReserveTableTest, EventsOfOneDayShareItsBalanceAndADayWithoutRecordShowsZero)
{
    // Counted from today, so the event lies in the future whenever the test runs.
    const Date future = Date(Date::systemToday().julianDay() + 10);
    cash(day(10, 3), 100, CashEventType::Deposit, String(u"first"));
    cash(future, 40, CashEventType::Deposit, String(u"promised"));
    // Recorded after the future event but dated before it, so the rows must be put in date order,
    // while first, second and third keep the order of recording within their day.
    cash(day(10, 3), 30, CashEventType::Withdrawal, String(u"second"));
    cash(day(11, 3), 5, CashEventType::Interest, String(u"no record"));
    cash(day(10, 3), 20, CashEventType::Interest, String(u"third"));
    dayCash(day(10, 3), 90); // 100 - 30 + 20
    showCash();
    EXPECT_EQ(shownRows(), (Rows{
                               {shown(day(10, 3)), "first", "100.00", "", "90.00"},
                               {shown(day(10, 3)), "second", "", "30.00", "90.00"},
                               {shown(day(10, 3)), "third", "20.00", "", "90.00"},
                               {shown(day(11, 3)), "no record", "5.00", "", "0.00"},
                               {shown(future), "promised", "40.00", "", "0.00"},
                           }));

    // With the view date at 30 June the promised event falls away, which leaves four of the five
    // rows.
    Date::setViewDate(day(30, 6));
    showCash();
    EXPECT_EQ(table()->getNumRows(), 4) << "an event after the view date is not listed";
}

TEST_F(CashReserveTableTest, TheOrderStaysWhateverIsClickedAndColumnsCanStillBeHidden)
{
    // Recorded as B, A, C, so the order by date differs from the order of recording, and the check
    // on the first row below shows that the table did sort.
    cash(day(2, 3), 10, CashEventType::Deposit, String(u"B"));
    cash(day(1, 3), 20, CashEventType::Deposit, String(u"A"));
    cash(day(3, 3), 5, CashEventType::Withdrawal, String(u"C"));
    CashReserveTable* table = showCash();
    const Rows before = shownRows();
    ASSERT_EQ(before[0][1], "A");

    FX::FXWindow* corner = table->getCornerButton();
    FX::FXHeader* header = table->getColumnHeader();
    // Two rounds, because a sort that a first click sets off could be turned round by a second.
    // The rows are compared after each round, so a change that the next round undoes is noticed
    // too.
    for (int i = 0; i < 2; ++i) {
        clickAt(corner, corner->getWidth() / 2, corner->getHeight() / 2);
        clickAt(header, header->getItemOffset(0) + 5, header->getHeight() / 2);
        clickAt(header, header->getItemOffset(1) + 5, header->getHeight() / 2);
        processPendingEvents();
        EXPECT_EQ(shownRows(), before);
    }

    ModalDriver driver(app);
    // The menu step and the answer are lined up before the right click, since both are used up
    // while that click is being handled.
    driver.thenPopup([](FX::FXPopup& menu) { ModalDriver::choose(menu, "Remove column \"Debits\""); });
    boxes.answer(true);
    // Item 2 is Debits, counting from 0 in Description, Credits, Debits, Balance.
    clickAt(header, header->getItemOffset(2) + 5, header->getHeight() / 2, FX::RIGHTBUTTON);
    EXPECT_EQ(columnHeaderTexts(*table), (Strings{"Description", "Credits", "Balance"}));
    EXPECT_EQ(shownRows()[0][1], "A");
}

TEST_F(CashReserveTableTest, OpensScrolledToTheLatestEvent)
{
    // Two hundred deposits on consecutive days, 1 January to 19 July 2005, are more than the view
    // can hold. That is why the first row must be out of sight when the last one is visible.
    for (int i = 0; i < 200; ++i)
        cash(Date(day(1, 1, 2005).julianDay() + unsigned(i)), 1 + i, CashEventType::Deposit,
             String(u"DEPOSIT ") + String::fromLong(i));
    CashReserveTable* table = showCash();
    // The last row may come into view only after pending events have run. The wait can also end
    // without success, so the same condition is checked again after it.
    processEventsUntil([&] { return table->isItemVisible(table->getNumRows() - 1, 0); });
    EXPECT_TRUE(table->isItemVisible(table->getNumRows() - 1, 0));
    EXPECT_FALSE(table->isItemVisible(0, 0));

    // A reload after the first, once the table has its size, shows the end again.
    table->setPosition(0, 0);
    // Makes sure that the move to the top took effect. Without it the last row might have stayed
    // in view, and the refresh would prove nothing.
    ASSERT_TRUE(table->isItemVisible(0, 0));
    table->refresh();
    processEventsUntil([&] { return table->isItemVisible(table->getNumRows() - 1, 0); });
    EXPECT_TRUE(table->isItemVisible(table->getNumRows() - 1, 0));
}

TEST_F(CashReserveTableTest, DeletingAPurchasesDebitLeavesThePurchase)
{
    // The purchase and its debit are two separate records that agree in amount: 1000 x 2.5 + 20 =
    // 2520.
    user->addBuyEvent(String(u"ABC"), day(2, 3), 1000, 2.5, 20, String());
    cash(day(1, 3), 5000, CashEventType::Deposit, String(u"DEPOSIT opening"));
    cash(day(2, 3), 2520, CashEventType::Debit, String(u"BUY 1000.00 of ABC @ 2.5000"));
    // Gives every day of the range a record, so that a gap found later can only come from the
    // deletion.
    recordDays(day(1, 1), day(30, 6));
    showCash();
    EXPECT_EQ(menuEntries(1), (Strings{editEntry(day(2, 3)), "Delete from records!..."}));

    // The refusal comes first, while both events are still there: the question is asked, but the
    // records and the item stay untouched.
    boxes.answer(false);
    choose(1, "Delete from records!...");
    EXPECT_EQ(shownBoxes(), (Strings{deleteQuestion}));
    EXPECT_NE(boxes.last().owner, table()) << "no owner: over the main window";
    EXPECT_EQ(cashTexts().size(), 2u);
    EXPECT_TRUE(item.calls.empty());

    boxes.answer(true);
    choose(1, "Delete from records!...");
    // The 4 is the stored number of the kind Deposit. The debit of 2 March is gone.
    EXPECT_EQ(cashTexts(), (Strings{"1/3/2006 4 5000.00 DEPOSIT opening"}));
    EXPECT_EQ(portfolio->heldShares()->heldShare(0)->buyEventCount(), 1u) << "the purchase stays";
    // The first gap is the day of the deleted event, so the days before it have kept their
    // records.
    EXPECT_EQ(firstDayWithoutRecord(day(1, 1), day(30, 6)), "2/3/2006");
    EXPECT_EQ(window->saveCalls, 1);
    EXPECT_EQ(item.calls, (Strings{"portfolioChanged"}));
    EXPECT_EQ(table()->getNumRows(), 1);
}

TEST_F(CashReserveTableTest, AnEditedWithdrawalStaysAWithdrawalAndTextsKeepTheirCharacters)
{
    cash(day(1, 3), 5000, CashEventType::Deposit, String(u"DEPOSIT opening"));
    cash(day(4, 3), 100, CashEventType::Withdrawal, String(u"WITHDRAWAL caf\u00e9 \u682a"));
    recordDays(day(1, 1), day(30, 6));
    showCash();

    Strings preset;
    Strings refusals;
    // The step works on the open dialog and only gathers what it sees. The comparisons follow once
    // choose() has returned.
    choose(1, editEntry(day(4, 3)).c_str(), {[&](FX::FXTopWindow& modal) {
               auto& dialog = dynamic_cast<EditFloatDialog&>(modal);
               // Runs the GUI update at once, so the fields are up to date before they are read.
               dialog.forceRefresh();
               GetFloatPanel& panel = *dialog.panel;
               preset = {dialog.getTitle().text(), panel.amountField->getText().text(),
                         panel.descriptionField->getText().text(), panel.dateField->getText().text()};
               // What leaves the reserve cannot be negative.
               panel.amountField->setText("-75", true);
               // The refused OK leaves the dialog open, which is why the same step can correct the
               // amount and press OK again.
               ModalDriver::press(modal, "OK");
               for (const std::string& line : shownBoxes()) refusals.push_back(line);
               panel.amountField->setText("75.5", true);
               panel.descriptionField->setText("DEPOSIT Z\xc3\xbcrich \xe2\x80\x93 \xe2\x82\xac", true);
               ModalDriver::press(modal, "OK");
           }});

    EXPECT_EQ(preset, (Strings{"Edit cash transaction", "100", "WITHDRAWAL caf\xc3\xa9 \xe6\xa0\xaa", shown(day(4, 3))}));
    EXPECT_EQ(refusals, (Strings{"error: The amount can't be negative."}));
    // The kind stays 5, a withdrawal, although the new description begins with DEPOSIT. The text
    // does not decide the kind.
    EXPECT_EQ(cashTexts(), (Strings{"1/3/2006 4 5000.00 DEPOSIT opening",
                                    "4/3/2006 5 75.50 DEPOSIT Z\xc3\xbcrich \xe2\x80\x93 \xe2\x82\xac"}));
    EXPECT_EQ(firstDayWithoutRecord(day(1, 1), day(30, 6)), "4/3/2006");
    EXPECT_EQ(item.calls, (Strings{"portfolioChanged"}));
    // The balance reads 0.00 because the edit dropped the record of that day, and a day without
    // record shows zero.
    EXPECT_EQ(shownRows()[1], (Strings{shown(day(4, 3)), "DEPOSIT Z\xc3\xbcrich \xe2\x80\x93 \xe2\x82\xac", "",
                                       "75.50", "0.00"}))
        << "still under Debits";
}

TEST_F(CashReserveTableTest, ACreditMayBeCorrectedToANegativeAmountAndCancelChangesNothing)
{
    cash(day(3, 3), 12.34, CashEventType::Interest, String(u"Interest"));
    recordDays(day(1, 1), day(30, 6));
    showCash();
    // The first pass enters the negative amount but leaves with Cancel. The second enters the same
    // and presses OK, so the button alone makes the difference.
    choose(0, editEntry(day(3, 3)).c_str(), {[](FX::FXTopWindow& modal) {
               dynamic_cast<EditFloatDialog&>(modal).panel->amountField->setText("-2", true);
               ModalDriver::press(modal, "Cancel");
           }});
    EXPECT_EQ(cashTexts(), (Strings{"3/3/2006 3 12.34 Interest"}));
    EXPECT_TRUE(item.calls.empty());
    // No day has lost its record, so cancelling did not touch the day balances either.
    EXPECT_EQ(firstDayWithoutRecord(day(1, 1), day(30, 6)), "none");

    choose(0, editEntry(day(3, 3)).c_str(), {[](FX::FXTopWindow& modal) {
               dynamic_cast<EditFloatDialog&>(modal).panel->amountField->setText("-2", true);
               ModalDriver::press(modal, "OK");
           }});
    // The -2 passes without an error box, unlike the negative amount of a withdrawal.
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(cashTexts(), (Strings{"3/3/2006 3 -2.00 Interest"}));
}
