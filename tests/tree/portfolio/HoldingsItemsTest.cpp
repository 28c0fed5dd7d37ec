// The holdings items with their tables: the "Totals:" rows of the folder
// (six figures) and of a holding (five), and new prices changing only their
// texts. Prices come from the price cache filled here: 2.50 yesterday, 3.00
// today.
#include "tree/portfolio/PortfolioTreeTest.h"

#include "dialogs/DialogServices.h"
#include "foundation/MainMutex.h"
#include "foundation/QuietMode.h"
#include "foundation/Settings.h"
#include "internet/prices/KorvelInternet.h"
#include "records/elements/XMLSharePortfolio.h"
#include "support/GuiApplication.h"
#include "support/RecordsBuilders.h"
#include "tables/PortfolioPerformanceTable.h"
#include "tables/SharesHeldTable.h"
#include "tree/portfolio/SharePortfolioTreeItem.h"
#include "tree/portfolio/SharesHeldTreeItem.h"
#include "tree/portfolio/TotalCapTreeItem.h"

#include <gtest/gtest.h>

#include <thread>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

class HoldingsItemsTest : public PortfolioTreeTest
{
protected:
    // 100 ABC bought at 2.00 on 1/3/2006.
    void SetUp() override
    {
        PortfolioTreeTest::SetUp();
        prices["ABC"] = 3;
        installSimpleCapitalRecords();
        addParcel(addPortfolio(u"Main"), u"ABC", day(1, 3), 100, 2, 0);
        buildRoot();
        setPrice(3.0);
        KorvelInternet::Instance()->setCachedPrice(u"ABC", Date(Date::systemToday().julianDay() - 1), 2.5);
        folder = static_cast<SharesHeldTreeItem*>(child(portfolioItem(u"Main"), "Shares Held"));
        holding = static_cast<SharesHeldTreeItem*>(child(folder, "ABC Purchases"));
        // The user has looked at the portfolio and both: their tables are built.
        portfolioItem(u"Main")->onLeftClick(0, 0);
        folder->onLeftClick(0, 0);
        holding->onLeftClick(0, 0);
        tree->refreshItems();
    }
    static void setPrice(double price) { KorvelInternet::Instance()->setCachedPrice(u"ABC", Date::systemToday(), price); }

    SharesHeldTreeItem* folder = nullptr;
    SharesHeldTreeItem* holding = nullptr;
};

// Current value 100 x 3 = 300, gross gain 300 - 200 = 100, day gain
// 100 x (3 - 2.5) = 50, day % 50 / 250 = 20 %, the portfolio all in ABC.
TEST_F(HoldingsItemsTest, TheFolderTotalsSixFiguresAndAHoldingFiveUnderTheirColumns)
{
    ASSERT_NE(holding, nullptr);
    EXPECT_EQ(labelTexts(folder->totalsFrame()),
              (std::vector<std::string>{"Totals:", money(300), money(100), money(200), money(50), "100.00%", "20.00%"}));
    EXPECT_EQ(labelTexts(holding->totalsFrame()),
              (std::vector<std::string>{"Totals:", money(300), money(100), money(200), money(50), "20.00%"}));
    EXPECT_TRUE(boxes.shown().empty());
}

// 100 x 4 = 400, gain 200, day gain 150, day % 150 / 250 = 60 %.
TEST_F(HoldingsItemsTest, ANewPriceChangesTheTotalsTextsOfEveryHoldingsItem)
{
    FX::FXHorizontalFrame* folderTotals = folder->totalsFrame();
    setPrice(4.0);
    SharesHeldTable::refillTables(String(u"Shares Held Table"), String(u"ABC"));
    EXPECT_EQ(folder->totalsFrame(), folderTotals) << "only the texts change";
    for (SharesHeldTreeItem* item : {folder, holding}) {
        SCOPED_TRACE(item->getText().text());
        const std::vector<std::string> texts = labelTexts(item->totalsFrame());
        EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 5),
                  (std::vector<std::string>{"Totals:", money(400), money(200), money(200), money(150)}));
        EXPECT_EQ(texts.back(), "60.00%");
    }
}

// The updater's thread only asks; the totals change on the GUI thread, when
// the task queue runs.
TEST_F(HoldingsItemsTest, APriceFromTheUpdatersThreadReachesTheTotalsOnTheGuiThread)
{
    setPrice(4.0);
    std::thread updater([this] {
        MainMutex::Lock lock(mainMutex());
        QuietModeGuard quiet;
        folder->table()->currentPriceChanged(u"ABC", 4.0);
        portfolioItem(u"Main")->performanceTable()->pricesUpdated();
    });
    {
        MainMutex::FullRelease released(mainMutex());
        updater.join();
    }
    EXPECT_EQ(labelTexts(folder->totalsFrame()).at(1), money(300)) << "nothing changed on the updater's thread";
    // The toolkit reads the queue's wake-up once it has served the display and
    // updated every widget of the panels, which takes its time here.
    MainMutex::FullRelease released(mainMutex());
    EXPECT_TRUE(processEventsUntil([&] { return labelTexts(folder->totalsFrame()).at(1) == money(400); }, 60000));
    EXPECT_EQ(labelTexts(holding->totalsFrame()).at(1), money(400));
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(HoldingsItemsTest, AHiddenColumnHasNoTotalAndPricesChangeTheOthersOnly)
{
    Settings::application().write(Settings::visibleColumn(String(u"Shares Held Table"), String(u"Gross Gain $"), true),
                                  0u);
    folder->refresh();
    EXPECT_EQ(labelTexts(folder->totalsFrame()),
              (std::vector<std::string>{"Totals:", money(300), money(200), money(50), "100.00%", "20.00%"}));
    setPrice(4.0);
    folder->table()->refillForCode(u"ABC");
    const std::vector<std::string> texts = labelTexts(folder->totalsFrame());
    EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 4),
              (std::vector<std::string>{"Totals:", money(400), money(200), money(150)}));
}

// The purchases table's own command ends in the rebuild that destroys the
// table and its holding's item.
TEST_F(HoldingsItemsTest, SellingTheWholeHoldingFromItsPurchasesTableTakesTheTableAndTheItemAway)
{
    DialogServices::installed().sharePrice = [](SharePortfolioUser&, const String&) { return 3.0; };
    SharesHeldTable* purchases = holding->table();
    ModalDriver driver(app);
    driver.thenPopup([](FX::FXPopup& menu) { ModalDriver::choose(menu, "Sell ABC..."); });
    driver.then([](FX::FXTopWindow& modal) { ModalDriver::press(modal, "OK"); });
    purchases->showRowMenu(TableClick{200, 200, purchases->getRowAt(0), nullptr});
    EXPECT_TRUE(childLabels(folder).empty());
    EXPECT_EQ(recordsFileLines().at(1), "sold|ABC|1/3/2006|" + Date().toString(0).toUTF8() +
                                            "|100.00|2.0000|3.0000|0.00|50.00");
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(HoldingsItemsTest, ThePerformanceTablesAreTheRootsOfAllAndEachPortfoliosOwn)
{
    TotalCapTreeItem* root = static_cast<TotalCapTreeItem*>(tree->getFirstItem());
    SharePortfolioTreeItem* item = portfolioItem(u"Main");
    ASSERT_NE(root->performanceTable(), nullptr);
    ASSERT_NE(item->performanceTable(), nullptr);
    EXPECT_EQ(root->performanceTable()->name, String(u"TotalCapPortfoliosTable"));
    EXPECT_TRUE(root->performanceTable()->noIndex);
    EXPECT_EQ(item->performanceTable()->name, String(u"Main"));
    EXPECT_FALSE(item->performanceTable()->noIndex);
    EXPECT_EQ(item->performanceTable()->portfolios, std::vector<SharePortfolioUser*>{&user(u"Main")});

    // A rebuild of the table makes the summary anew; new prices renew its texts.
    // A new frame may take the old one's address, so the old one carries a mark.
    int mark = 0;
    item->summaryFrame()->setUserData(&mark);
    item->tableChanged(false);
    EXPECT_EQ(item->summaryFrame()->getUserData(), &mark);
    item->performanceTable()->refresh();
    EXPECT_NE(item->summaryFrame()->getUserData(), &mark);
    root->summaryFrame()->setUserData(&mark);
    root->performanceTable()->refresh();
    EXPECT_NE(root->summaryFrame()->getUserData(), &mark);
}

} // namespace

namespace {

// Where each total box of the row stands across the strip, left to right.
std::vector<int> totalBoxesX(FX::FXHorizontalFrame* strip)
{
    std::vector<int> xs;
    for (FX::FXWindow* box = strip->getFirst()->getFirst(); box; box = box->getNext())
        if (box->getLayoutHints() & FX::LAYOUT_FIX_X) xs.push_back(box->getX());
    return xs;
}

} // namespace

// A table wider than its panel scrolls sideways; its totals go with it.
TEST_F(HoldingsItemsTest, TheTotalsStayUnderTheirColumnsWhenTheTableScrollsSideways)
{
    folder->select();
    window->resize(500, 500);
    window->layout();
    processPendingEvents();
    SharesHeldTable* table = folder->table();
    ASSERT_GT(table->getContentWidth(), table->getViewportWidth()) << "the table must be wider than its panel";
    const std::vector<int> before = totalBoxesX(folder->totalsFrame());
    ASSERT_FALSE(before.empty());

    table->setPosition(-120, table->getYPosition());
    ASSERT_EQ(table->getXPosition(), -120);
    window->layout();
    processPendingEvents();
    std::vector<int> expected;
    for (int x : before) expected.push_back(x - 120);
    EXPECT_EQ(totalBoxesX(folder->totalsFrame()), expected);

    // Made anew while scrolled, they stand where the columns are.
    folder->tableChanged(true);
    window->layout();
    processPendingEvents();
    EXPECT_EQ(totalBoxesX(folder->totalsFrame()), expected);
}

// A buy or an edit makes the holding items anew: the highlighted item and the
// panel shown still agree, on the same holding.
TEST_F(HoldingsItemsTest, AfterABuyTheHighlightedHoldingIsTheOneShown)
{
    holding->select();
    portfolioItem(u"Main")->portfolioChanged();
    FX::FXTreeItem* current = tree->getCurrentItem();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->getText(), "ABC Purchases");
    int highlighted = 0;
    for (FX::FXTreeItem* item = tree->getFirstItem(); item; item = item->getBelow())
        if (item->isSelected()) {
            ++highlighted;
            EXPECT_EQ(item, current);
        }
    EXPECT_EQ(highlighted, 1);
    FX::FXSwitcher* panels = tree->panelParent();
    EXPECT_EQ(panels->childAtIndex(panels->getCurrent()), static_cast<InvestmentTreeItem*>(current)->panel());
    EXPECT_TRUE(boxes.shown().empty());
}
