// A command that removes the record whose own item is shown and highlighted:
// the item goes, its parent is shown and highlighted in its place, and the
// price pass and the refresh that follow read only the records as they are
// now. Each command runs its real dialogs and boxes, answered by timers,
// under AddressSanitizer.
#include "tree/portfolio/PortfolioTreeTest.h"

#include "dialogs/entry/EditHeldSharesDialog.h"
#include "dialogs/entry/SellSharesDialog.h"
#include "foundation/MainMutex.h"
#include "internet/prices/KorvelInternet.h"
#include "records/CashEventType.h"
#include "records/SharePortfolioUser.h"
#include "records/elements/XMLHeldShare.h"
#include "records/elements/XMLSharePortfolio.h"
#include "support/DialogTestSupport.h"
#include "support/GuiApplication.h"
#include "support/HeaderClick.h"
#include "support/RecordsBuilders.h"
#include "support/TimerAnsweredBoxes.h"
#include "tables/SharesHeldTable.h"
#include "tree/portfolio/SharePortfolioTreeItem.h"
#include "tree/portfolio/SharesHeldTreeItem.h"
#include "tree/portfolio/TotalCapTreeItem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

class ShownRecordRemoved : public PortfolioTreeTest
{
protected:
    // Main holds ABC in one purchase and DEF in two; Other holds cash. The
    // user has expanded Main and its "Shares Held" and clicked "ABC
    // Purchases": its table is shown.
    void SetUp() override
    {
        PortfolioTreeTest::SetUp();
        addMainWithTwoHoldings();
        addCash(addPortfolio(u"Other"), day(1, 1), 1000, CashEventType::Deposit, u"DEPOSIT ");
        buildRoot();
        KorvelInternet::Instance()->setCachedPrice(u"ABC", Date::systemToday(), 3.0);
        folder()->select();
        holding("ABC")->select();
        ASSERT_EQ(shownPanel(), holding("ABC")->panel());
        boxes.clear();
    }

    SharesHeldTreeItem* folder() const
    {
        return static_cast<SharesHeldTreeItem*>(child(portfolioItem(u"Main"), "Shares Held"));
    }
    SharesHeldTreeItem* holding(const char* code) const
    {
        return static_cast<SharesHeldTreeItem*>(child(folder(), (std::string(code) + " Purchases").c_str()));
    }

    // The shown holding's purchases table, opened on the row of its purchase
    // of the day, with the entry chosen from the row menu.
    void chooseFromPurchaseRow(const std::string& entry, const Date& bought,
                               const std::vector<ModalDriver::Step>& then)
    {
        auto* shown = static_cast<SharesHeldTreeItem*>(tree->getCurrentItem());
        ASSERT_EQ(shownPanel(), shown->panel());
        SharesHeldTable* table = shown->table();
        ModalDriver driver(app);
        driver.thenPopup([entry](FX::FXPopup& menu) { ModalDriver::choose(menu, entry.c_str()); });
        for (const ModalDriver::Step& step : then) driver.then(step);
        rightClickHeaderItem(table->getRowHeader(), table->getRow(bought.toString(6))->index);
    }

    // The item is the current one, highlighted, and its panel is shown.
    void expectShown(const TreeViewItem* item)
    {
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(tree->getCurrentItem(), item);
        EXPECT_TRUE(item->isSelected());
        EXPECT_EQ(shownPanel(), static_cast<const InvestmentTreeItem*>(item)->madePanel());
    }

    // What the user meets after the command: a price pass over ABC, then a
    // refresh of every view. The holding is gone; its folder is highlighted
    // and shown; no box reported a failure.
    void expectHoldingGoneAndFolderShown(const TimerAnsweredBoxes& shownBoxes)
    {
        processPendingEvents();
        SharesHeldTable::refillTables(String(u"Shares Held Table"), String(u"ABC"));
        tree->refreshItems();
        processPendingEvents();
        EXPECT_EQ(childLabels(folder()), std::vector<std::string>{"DEF Purchases"});
        expectShown(folder());
        for (const std::string& line : shownBoxes.lines()) EXPECT_EQ(line.find("failed"), std::string::npos) << line;
        EXPECT_TRUE(boxes.shown().empty());
    }
};

// A price pass over ABC arrives while each box but a question is up, as the
// updater's refills are served from the box's event loop.
class PricePassDuringBoxes : public TimerAnsweredBoxes
{
public:
    using TimerAnsweredBoxes::TimerAnsweredBoxes;
    bool show(Kind kind, const String& caption, const String& text, FX::FXWindow* owner) override
    {
        if (kind != Kind::Question) SharesHeldTable::refillTables(String(u"Shares Held Table"), String(u"ABC"));
        return TimerAnsweredBoxes::show(kind, caption, text, owner);
    }
};

ModalDriver::Step sellWhole(const char* code)
{
    return [code](FX::FXTopWindow& modal) {
        SellSharesPanel& panel = *dynamic_cast<SellSharesDialog&>(modal).panel;
        for (FX::FXint i = 0; i < panel.codeList->getNumItems(); ++i)
            if (panel.codeList->getItemText(i) == code) panel.codeList->setCurrentItem(i, TRUE);
        typeInto(panel.brokerageField, "20");
        ModalDriver::press(modal, "OK");
    };
}

} // namespace

// The window's Sell command (Ctrl+L) hands the sale to the chosen portfolio's
// item with no code; the user picks ABC, which fills in the whole holding.
TEST_F(ShownRecordRemoved, TheWindowsSaleOfTheWholeShownHolding)
{
    TimerAnsweredBoxes shownBoxes(app);
    shownBoxes.answer(false);
    {
        ModalDriver driver(app);
        driver.then(sellWhole("ABC"));
        MainMutex::Lock lock(MainWindow::mutex());
        portfolioItem(u"Main")->sellShares(String());
    }
    expectHoldingGoneAndFolderShown(shownBoxes);
}

TEST_F(ShownRecordRemoved, TheWholeHoldingSoldFromItsPurchaseRow)
{
    TimerAnsweredBoxes shownBoxes(app);
    shownBoxes.answer(false);
    chooseFromPurchaseRow("Sell ABC...", day(1, 3), {sellWhole("ABC")});
    expectHoldingGoneAndFolderShown(shownBoxes);
}

// The purchase had no cash debit: a box says so after the deletion.
TEST_F(ShownRecordRemoved, TheHoldingsOnlyPurchaseDeletedFromItsRow)
{
    PricePassDuringBoxes shownBoxes(app);
    shownBoxes.answer(true);
    chooseFromPurchaseRow("Delete from records!...", day(1, 3), {});
    EXPECT_EQ(shownBoxes.lines().size(), 2u) << "the question and the missing debit";
    expectHoldingGoneAndFolderShown(shownBoxes);
}

// Deleting a portfolio takes its items: what another portfolio's item showed
// stays shown, what the deleted portfolio's item showed gives way to the root.
TEST_F(ShownRecordRemoved, APortfolioDeletedLeavesShownWhatSurvives)
{
    TimerAnsweredBoxes shownBoxes(app);
    auto* otherCash = static_cast<InvestmentTreeItem*>(child(portfolioItem(u"Other"), "Cash Reserve"));
    otherCash->select();
    shownBoxes.answer(true);
    choose(portfolioItem(u"Main"), "Delete share portfolio Main...");
    expectShown(child(portfolioItem(u"Other"), "Cash Reserve"));

    static_cast<InvestmentTreeItem*>(child(portfolioItem(u"Other"), "Shares Sold"))->select();
    shownBoxes.answer(true);
    choose(portfolioItem(u"Other"), "Delete share portfolio Other...");
    const auto* root = static_cast<const TreeViewItem*>(tree->getFirstItem());
    expectShown(root);
    EXPECT_EQ(root->getFirst(), nullptr);
    tree->refreshItems();
    EXPECT_EQ(shownBoxes.lines().size(), 2u);
    EXPECT_TRUE(boxes.shown().empty());
}

// The purchase a row's edit is about goes from the records while its dialog
// is up: the edit finds it gone and says so, and touches nothing of it.
TEST_F(ShownRecordRemoved, APurchaseGoneWhileItsEditIsOpenIsNotTouched)
{
    holding("DEF")->select();
    TimerAnsweredBoxes shownBoxes(app);
    shownBoxes.answer(true);  // no brokerage was charged
    shownBoxes.answer(false); // nor is none the default
    chooseFromPurchaseRow("Edit purchase from " + day(1, 2).toString(6).toUTF8() + "...", day(1, 2),
                          {[this](FX::FXTopWindow& modal) {
                              typeInto(dynamic_cast<EditHeldSharesDialog&>(modal).panel->numberField, "120");
                              user(u"Main").deleteBuyEvent(String(u"DEF"), day(1, 2), 100);
                              ModalDriver::press(modal, "OK");
                          }});
    processPendingEvents();
    ASSERT_EQ(shownBoxes.lines().size(), 3u);
    EXPECT_EQ(shownBoxes.lines()[2], "error: ShareHeldTable::onEdit failed. Exception : ShareHeldTable::onEdit - the "
                                     "purchase is no longer in the records");
    tree->refreshItems();
    unsigned index = 0;
    EXPECT_EQ(user(u"Main").findHeldShare(String(u"DEF"), index)->buyEventCount(), 1u);
    expectShown(holding("DEF"));
    EXPECT_TRUE(boxes.shown().empty());
}
