// A portfolio's item: its children, its summary, and its commands with the
// records file each leaves behind, read back by an independent reader.
#include "tree/portfolio/PortfolioTreeTest.h"

#include "dialogs/DialogServices.h"
#include "support/DialogTestSupport.h"
#include "gui/GetStringDialog.h"
#include "dialogs/PortfolioPropertiesDialog.h"
#include "dialogs/entry/BuySharesDialog.h"
#include "dialogs/entry/GetFloatDialog.h"
#include "dialogs/entry/ReceiveDividendsDialog.h"
#include "dialogs/entry/SellSharesDialog.h"
#include "records/CashEventType.h"
#include "records/SharePortfolioUser.h"
#include "records/elements/XMLCashEvent.h"
#include "records/elements/XMLDividends.h"
#include "records/elements/XMLSharePortfolio.h"
#include "support/GuiApplication.h"
#include "support/RecordsBuilders.h"
#include "tree/portfolio/CashReserveTreeItem.h"
#include "tree/portfolio/SharePortfolioTreeItem.h"
#include "tree/portfolio/SharesHeldTreeItem.h"
#include "tree/portfolio/TotalCapTreeItem.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

// The helpers below return steps that run only once the command has opened its dialog, long after
// the helper has returned, so they capture by value. The pointers they copy must outlive the step,
// which string literals do.
class PortfolioItemTest : public PortfolioTreeTest
{
protected:
    // The seven value boxes: total, shares, cash, % shares, % cash, gain today, gain this week.
    static std::vector<std::string> summary(SharePortfolioTreeItem* item)
    {
        // The item is shown before its labels are read. A box added to this list needs its figure
        // at the same place in each expected vector.
        shown(item);
        return {text(item->totalCapitalLabel()),  text(item->sharesCapitalLabel()), text(item->cashCapitalLabel()),
                text(item->sharesPercentLabel()), text(item->cashPercentLabel()),   text(item->gainTodayLabel()),
                text(item->gainWeekLabel())};
    }

    // Fills the amount dialog and presses OK.
    static ModalDriver::Step amount(const char* title, const char* value, const char* description)
    {
        return [=](FX::FXTopWindow& modal) {
            // The cast to a reference throws if another kind of dialog has opened, so a wrong
            // dialog ends the test instead of being typed into.
            auto& dialog = dynamic_cast<GetFloatDialog&>(modal);
            // This expects rather than asserts: an assertion would return from the step here, with
            // OK not pressed and the dialog still open.
            EXPECT_EQ(std::string(dialog.getTitle().text()), title);
            typeInto(dialog.panel->amountField, value);
            typeInto(dialog.panel->descriptionField, description);
            ModalDriver::press(modal, "OK");
        };
    }
    // No cast here, so one step serves any dialog that has a Cancel button.
    static ModalDriver::Step cancel()
    {
        return [](FX::FXTopWindow& modal) { ModalDriver::press(modal, "Cancel"); };
    }
    static ModalDriver::Step typeName(const char* name)
    {
        return [=](FX::FXTopWindow& modal) {
            typeInto(dynamic_cast<GetStringDialog&>(modal).textField, name);
            ModalDriver::press(modal, "OK");
        };
    }
};

TEST_F(PortfolioItemTest, ANewPortfolioHasItsFourItemsAndASummaryOfNothing)
{
    // FOX takes an ampersand in a label or menu caption as a hotkey mark; the item's text must
    // still show the name whole.
    addPortfolio(u"R&D");
    buildRoot();
    SharePortfolioTreeItem* item = portfolioItem(u"R&D");
    // An assertion, because the lines below dereference the item.
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getText(), "R&D");
    EXPECT_EQ(childLabels(item),
              (std::vector<std::string>{"Shares Held", "Shares Sold", "Dividends Received", "Cash Reserve"}));
    // With a total of 0 the percentages have no quotient and are shown as 0.00%. The bracketed
    // part of a gain belongs to the comparison index, and n/a stands there while the portfolio has
    // none.
    EXPECT_EQ(summary(item), (std::vector<std::string>{money(0), money(0), money(0), "0.00%", "0.00%", "0.00% (n/a)",
                                                        "0.00% (n/a)"}));
    EXPECT_EQ(item->indexTrendLabel(), nullptr);
    // Captions and values alternate in the order of the frame, which is not the order of
    // summary(): the total comes fifth here and first there.
    EXPECT_EQ(labelTexts(item->summaryFrame()),
              (std::vector<std::string>{"Capital in shares", money(0), "Percent in shares", "0.00%", "Capital in cash",
                                        money(0), "Percent in cash", "0.00%", "Total Capital", money(0),
                                        "Gain today (index)", "0.00% (n/a)", "Gain this week (index)",
                                        "0.00% (n/a)"}));
    EXPECT_TRUE(boxes.shown().empty());
}

// The view date is Wednesday 15/3/2006: the day before is 14/3, the Friday
// before its week 10/3.
TEST_F(PortfolioItemTest, TheSummaryShowsTheFiguresOfTheViewDate)
{
    // Set before the items are built, so that the figures hang on the records below and not on the
    // day the test runs.
    Date::setViewDate(day(15, 3));
    addPortfolio(u"Base");
    // The arguments are the day's cash, its holdings as code, number and price, and last the money
    // paid in: 900 + 100 x 9.5 = 1850.
    dayRecord(u"Base", day(10, 3), 900, {{u"ABC", 100, 9.5}});      // 1850
    // The 100 falls inside the week but before the view date, so it is taken off the week's gain
    // and not off today's. Left in, the week would show 250 / 1850 = 13.51%.
    dayRecord(u"Base", day(13, 3), 1000, {{u"ABC", 100, 10}}, 100); // 100 paid in
    dayRecord(u"Base", day(14, 3), 1000, {{u"ABC", 100, 10}});      // 2000
    dayRecord(u"Base", day(15, 3), 1000, {{u"ABC", 100, 11}});      // 2100
    addPortfolio(u"NoBase");
    // A record whose capital is 0 differs from no record at all: this one makes today's gain n/a,
    // while Negative, which has no record of 14/3, shows 0.00%.
    dayRecord(u"NoBase", day(14, 3), 0, {});
    dayRecord(u"NoBase", day(15, 3), 500, {}, 500);
    addPortfolio(u"Negative");
    // 1100 - 5000 = -3900. Plain division would give 1100 / -3900 = -28.21% in shares and 128.21%
    // in cash, so both are shown as 0.00%.
    dayRecord(u"Negative", day(15, 3), -5000, {{u"ABC", 100, 11}});
    buildRoot();
    const struct
    {
        const char16_t* portfolio;
        std::vector<std::string> summary;
    } cases[] = {
        // (2100 - 2000) / 2000 = 5.00 %; (2100 - 1850 - 100) / 1850 = 8.11 %; 1100 / 2100 = 52.38 %
        {u"Base", {money(2100), money(1100), money(1000), "52.38%", "47.62%", "5.00% (n/a)", "8.11% (n/a)"}},
        // yesterday's capital was 0: no return to speak of; no record of 10/3: 0
        {u"NoBase", {money(500), money(0), money(500), "0.00%", "100.00%", "n/a (n/a)", "0.00% (n/a)"}},
        // a total below 0 has no shares
        {u"Negative", {money(-3900), money(1100), money(-5000), "0.00%", "0.00%", "0.00% (n/a)", "0.00% (n/a)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(String(c.portfolio).toUTF8());
        SharePortfolioTreeItem* item = portfolioItem(c.portfolio);
        EXPECT_EQ(summary(item), c.summary);
        // A refresh over unchanged records must give the same figures again; nothing may add up
        // from one refresh to the next.
        item->refresh();
        EXPECT_EQ(summary(item), c.summary);
    }
}

TEST_F(PortfolioItemTest, CashCommandsRecordTheirKindAndRefreshEveryView)
{
    installSimpleCapitalRecords();
    addPortfolio(u"Main");
    TotalCapTreeItem* root = buildRoot();
    SharePortfolioTreeItem* item = portfolioItem(u"Main");
    // Both items are shown once here, because the loop reads their labels without showing them
    // again.
    shown(static_cast<CashReserveTreeItem*>(child(item, "Cash Reserve")));
    shown(item);
    // The whole menu in its order, so a command added, renamed or moved has to be changed here
    // too.
    EXPECT_EQ(menuEntries(item),
              (std::vector<std::string>{"Buy shares...", "Sell shares...", "Receive a dividend...",
                                        "Receive interest...", "Deposit cash...", "Withdraw cash...",
                                        "Rename share portfolio Main...", "Delete share portfolio Main...",
                                        "Set portfolio comparison index..."}));
    // The cases build on each other and must keep their order, since cash is a running total: 500,
    // then + 12.5 = 512.5, then - 200 = 312.5, which the cancelled deposit leaves alone. The
    // amount is recorded as positive even for a withdrawal; the kind after it tells the direction.
    // An empty description still leaves the space after DEPOSIT.
    const struct
    {
        const char* entry;
        ModalDriver::Step step;
        const char* recorded; // null: nothing
        double cash;
    } cases[] = {
        {"Deposit cash...", amount("Deposit cash", "500", ""), "|500.00|4|DEPOSIT ", 500},
        {"Receive interest...", amount("Receive interest", "12.5", "bank"), "|12.50|3|INTEREST bank", 512.5},
        {"Withdraw cash...", amount("Withdraw cash", "200", "to savings"), "|200.00|5|WITHDRAWAL to savings", 312.5},
        {"Deposit cash...", cancel(), nullptr, 312.5},
    };
    std::vector<std::string> expected{"portfolio|Main"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        const int savesBefore = window->saveCalls;
        const int refreshesBefore = capitalRefreshes;
        // The same item pointer serves every pass, so the test relies on cash commands refreshing
        // the items in place. The dividend test, whose views are rebuilt, looks its item up afresh
        // each time.
        choose(item, c.entry, {c.step});
        if (c.recorded) expected.push_back("cash|" + today() + c.recorded);
        EXPECT_EQ(window->saveCalls, savesBefore + (c.recorded ? 1 : 0));
        // Only whether the count grew is compared, not by how much, so a command may refresh more
        // than once.
        EXPECT_EQ(capitalRefreshes > refreshesBefore, c.recorded != nullptr) << "every view is refreshed";
        // After a cancelled dialog the unchanged save count already tells that nothing was saved.
        if (c.recorded) {
            EXPECT_EQ(recordsFileLines(), expected);
        }
        EXPECT_EQ(text(item->cashCapitalLabel()), money(c.cash));
        auto* cashItem = static_cast<CashReserveTreeItem*>(child(item, "Cash Reserve"));
        EXPECT_EQ(text(cashItem->cashTotalLabel()), "Total available cash reserve:    " + money(c.cash));
        EXPECT_EQ(text(root->totalCapitalLabel()), money(c.cash));
        EXPECT_FALSE(root->testAndClearChanged()) << "the holdings did not change";
    }
}

TEST_F(PortfolioItemTest, APurchaseIsRecordedWithItsDebitAndItsHoldingGetsAnItem)
{
    installSimpleCapitalRecords();
    // The market price differs from the 2.5 paid, so the capital shown tells which of the two it
    // was worked out from.
    prices["ABC"] = 3;
    addPortfolio(u"Main");
    TotalCapTreeItem* root = buildRoot();
    SharePortfolioTreeItem* item = portfolioItem(u"Main");
    shown(item);
    // Answers are queued before the command, in the order of the questions, because the boxes come
    // up while choose() is still running.
    boxes.answer(false); // 10.00 is not to be the default brokerage
    boxes.answer(true);  // the code was typed without a search
    choose(item, "Buy shares...", {[](FX::FXTopWindow& modal) {
               auto& dialog = dynamic_cast<BuySharesDialog&>(modal);
               // Bought from the portfolio's menu, the dialog starts without a code; from a
               // holding's item it starts with that holding's.
               EXPECT_EQ(std::string(dialog.panel->codeField->getText().text()), "");
               typeInto(dialog.panel->codeField, "ABC");
               typeInto(dialog.panel->numberField, "100");
               typeInto(dialog.panel->priceField, "2.5");
               typeInto(dialog.panel->brokerageField, "10");
               ModalDriver::press(modal, "OK");
           }});
    // The debit is 100 x 2.5 + 10 brokerage = 260.
    EXPECT_EQ(recordsFileLines(),
              (std::vector<std::string>{"portfolio|Main", "bought|ABC|" + today() + "|100.00|2.5000|10.00",
                                        "cash|" + today() + "|260.00|2|BUY 100.00 of ABC @ 2.5000"}));
    EXPECT_EQ(childLabels(child(item, "Shares Held")), std::vector<std::string>{"ABC Purchases"});
    // 100 x 3, the market price, not the 250 paid.
    EXPECT_EQ(text(item->sharesCapitalLabel()), money(300));
    // Nothing was deposited first: a purchase without cash is recorded all the same and takes the
    // reserve below 0.
    EXPECT_EQ(text(item->cashCapitalLabel()), money(-260));
    EXPECT_TRUE(root->testAndClearChanged());
    // The first call cleared the mark, so one purchase is reported once.
    EXPECT_FALSE(root->testAndClearChanged());
}

// The holding's item is destroyed by the rebuild its own command causes.
TEST_F(PortfolioItemTest, SellingAWholeHoldingFromItsItemTakesTheItemAway)
{
    installSimpleCapitalRecords();
    prices["ABC"] = 3;
    // The step types no sale price, so the 3.0000 in the records has to come preset.
    DialogServices::installed().sharePrice = [](SharePortfolioUser&, const String&) { return 3.0; };
    XMLSharePortfolio* portfolio = addPortfolio(u"Main");
    addParcel(portfolio, u"ABC", day(1, 3), 100, 2, 0);
    // The second holding stays, which shows that the rebuild drops only the item of the holding
    // sold.
    addParcel(portfolio, u"XYZ", day(1, 3), 10, 1, 0);
    buildRoot();
    TreeViewItem* folder = child(portfolioItem(u"Main"), "Shares Held");
    boxes.answer(false); // 20.00 is not to be the default brokerage
    // The holding's item is passed on without being kept, as it is gone when choose() returns. The
    // folder outlives the rebuild and is read again below.
    choose(child(folder, "ABC Purchases"), "Sell some ABC...", {[](FX::FXTopWindow& modal) {
               auto& dialog = dynamic_cast<SellSharesDialog&>(modal);
               // The dialog offers the whole holding, so leaving the number alone sells all of it.
               EXPECT_EQ(std::string(dialog.panel->numberField->getText().text()), "100");
               typeInto(dialog.panel->brokerageField, "20");
               ModalDriver::press(modal, "OK");
           }});
    EXPECT_EQ(boxes.lines(),
              std::vector<std::string>{"question: Would you like to make this the default\nbrokerage rate?"});
    EXPECT_EQ(childLabels(folder), std::vector<std::string>{"XYZ Purchases"});
    const std::vector<std::string> lines = recordsFileLines();
    // Four lines: the portfolio, the XYZ purchase, the sale and its credit. The ABC purchase has
    // become the sale.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], "sold|ABC|1/3/2006|" + today() + "|100.00|2.0000|3.0000|0.00|20.00");
    // 100 x 3 - 20 brokerage = 280.
    EXPECT_EQ(lines[3], "cash|" + today() + "|280.00|1|SELL 100.00 of ABC @ 3.0000");
}

TEST_F(PortfolioItemTest, BuyingMoreFromAHoldingsItemPresetsItsCodeAndRebuildsTheItems)
{
    installSimpleCapitalRecords();
    XMLSharePortfolio* portfolio = addPortfolio(u"Main");
    addParcel(portfolio, u"ABC", day(1, 3), 100, 2, 0);
    buildRoot();
    TreeViewItem* folder = child(portfolioItem(u"Main"), "Shares Held");
    choose(child(folder, "ABC Purchases"), "Buy more ABC...", {[](FX::FXTopWindow& modal) {
               auto& dialog = dynamic_cast<BuySharesDialog&>(modal);
               EXPECT_EQ(std::string(dialog.panel->codeField->getText().text()), "ABC");
               typeInto(dialog.panel->numberField, "50");
               typeInto(dialog.panel->priceField, "2");
               ModalDriver::press(modal, "OK");
           }});
    // A second purchase of a code joins the item it has; it gets none of its own.
    EXPECT_EQ(childLabels(folder), std::vector<std::string>{"ABC Purchases"});
    EXPECT_EQ(recordsFileLines().at(2), "bought|ABC|" + today() + "|50.00|2.0000|50.00");
}

TEST_F(PortfolioItemTest, CancellingADialogChangesNothing)
{
    addPortfolio(u"Main");
    TotalCapTreeItem* root = buildRoot();
    SharePortfolioTreeItem* item = portfolioItem(u"Main");
    // The delete command is left out because it asks in a message box and opens no dialog to
    // cancel.
    for (const char* entry : {"Buy shares...", "Sell shares...", "Receive a dividend...", "Receive interest...",
                              "Deposit cash...", "Withdraw cash...", "Rename share portfolio Main...",
                              "Set portfolio comparison index..."}) {
        SCOPED_TRACE(entry);
        // Looked up on each pass, so that a rebuild would fail the comparison below instead of
        // leaving choose() with a freed item.
        choose(portfolioItem(u"Main"), entry, {cancel()});
        EXPECT_EQ(portfolioItem(u"Main"), item) << "nothing was rebuilt";
    }
    EXPECT_EQ(window->saveCalls, 0);
    EXPECT_FALSE(root->testAndClearChanged());
    // The save count speaks for the file; this looks at the records in memory, where an event
    // could have been added without a save.
    EXPECT_EQ(encoded(records).find("<CashEvent>"), std::string::npos);
}

// A dividend in cash is saved with its credit, reinvested shares by the command.
TEST_F(PortfolioItemTest, ADividendIsRecordedSavedAndEveryViewIsRebuilt)
{
    installSimpleCapitalRecords();
    XMLSharePortfolio* portfolio = addPortfolio(u"Main");
    // 1000 shares at 0.25 make the 250.00 of the credit, and the number in both dividend lines.
    addParcel(portfolio, u"ABC", day(1, 3), 1000, 2, 0);
    TotalCapTreeItem* root = buildRoot();
    const struct
    {
        bool reinvested;
        std::vector<std::string> recorded;
    } cases[] = {
        {false,
         {"dividend|ABC|" + today() + "|1000.00|0.250000|0|0.00|0.0000",
          "cash|" + today() + "|250.00|1|DIVIDEND ABC @ 0.250000 x 1000.00"}},
        {true,
         {"bought|ABC|" + today() + "|12.00|20.5000|0.00|DIVIDEND ABC @ 0.250000 x 1000.00",
          "dividend|ABC|" + today() + "|1000.00|0.250000|0|12.00|20.5000"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reinvested);
        // The dividend of the pass before is removed, so the second pass cannot find it in place
        // of its own. The cash credit stays, which is why the lines are searched for below and the
        // whole file is not compared.
        records.portfolio(0)->dividends()->removeSubElements(u"DividendEvents");
        const int savesBefore = window->saveCalls;
        const int refreshesBefore = capitalRefreshes;
        // Capturing the case by reference is enough here, as the step has run by the time choose()
        // returns.
        choose(portfolioItem(u"Main"), "Receive a dividend...", {[&c](FX::FXTopWindow& modal) {
                   auto& panel = *dynamic_cast<ReceiveDividendsDialog&>(modal).panel;
                   // The second argument has the combo box notify its target, as a pick by the
                   // user would; FOX sends nothing without it.
                   panel.codeCombo->setCurrentItem(panel.codeCombo->findItem("ABC"), true);
                   typeInto(panel.rateField, "0.25");
                   if (c.reinvested) {
                       click(panel.drpRadio);
                       typeInto(panel.sharesReceivedField, "12");
                       typeInto(panel.sharePriceField, "20.5");
                   }
                   ModalDriver::press(modal, "OK");
               }});
        // Each dividend writes two lines, the dividend and either its credit or its purchase, in a
        // single save.
        EXPECT_EQ(window->saveCalls, savesBefore + 1);
        EXPECT_GT(capitalRefreshes, refreshesBefore);
        EXPECT_TRUE(root->testAndClearChanged());
        std::vector<std::string> lines = recordsFileLines();
        for (const std::string& line : c.recorded)
            EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
    }
}

TEST_F(PortfolioItemTest, AnEmptyComparisonIndexLeavesAPortfolioWithoutOneUnchanged)
{
    addPortfolio(u"Main");
    buildRoot();
    // Taken after the build, so that only what the command changes can make a difference.
    const std::string before = encoded(records);
    choose(portfolioItem(u"Main"), "Set portfolio comparison index...", {[](FX::FXTopWindow& modal) {
               auto& dialog = dynamic_cast<PortfolioPropertiesDialog&>(modal);
               // The field and the dialog's own member are both emptied, so the two agree when OK
               // is pressed.
               dialog.comparisonIndexField->setText("");
               dialog.comparisonIndex = "";
               ModalDriver::press(modal, "OK");
           }});
    // An empty index must not leave an empty element behind in the records.
    EXPECT_EQ(encoded(records), before);
    EXPECT_EQ(recordsFileLines(), std::vector<std::string>{"portfolio|Main"});
}

TEST_F(PortfolioItemTest, ThePortfolioItemWithABrokenChildOnlyWarns)
{
    XMLSharePortfolio* portfolio = addPortfolio(u"Main");
    // The event is made valid and its date then overwritten, so the cash reserve's item meets a
    // date it can't read.
    addCash(portfolio, day(1, 3), 1, CashEventType::Deposit, u"DEPOSIT ")->date()->setValue(u"no date");
    buildRoot();
    SharePortfolioTreeItem* item = portfolioItem(u"Main");
    // The build itself stays silent about the broken child; the warning waits for the user's first
    // command.
    EXPECT_TRUE(boxes.shown().empty());
    // The fault lies in a child, yet the portfolio's item and the whole tree report it.
    EXPECT_FALSE(item->isOk());
    EXPECT_FALSE(tree->allItemsOk());
    const std::string broken = "warning: This portfolio has suffered an error. Please restart Korvel.";
    // Five ways in, each of which must stop at one warning. No answer is queued for the delete
    // command, and the handlers are called with a null sender and event, so none may go further.
    EXPECT_EQ(item->onRightClick(200, 200), 0);
    EXPECT_EQ(item->onDepositCash(nullptr, 0, nullptr), 0);
    EXPECT_EQ(item->onDeleteSharePortfolio(nullptr, 0, nullptr), 0);
    item->buyShares(String(u"ABC"));
    item->portfolioChanged();
    EXPECT_EQ(boxes.lines(), std::vector<std::string>(5, broken));
    boxes.clear();
    // Cleared just before, the boxes can now hold only what this call shows.
    item->tableChanged(false);
    EXPECT_TRUE(boxes.shown().empty()) << "price updates stay silent";
}

} // namespace
