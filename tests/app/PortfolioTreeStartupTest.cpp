// The portfolio tree as the window's start-up makes it from the records, and
// its full refresh.
#include "StartupHome.h"
#include "TreeTexts.h"

#include "foundation/Exception.h"
#include "foundation/Settings.h"
#include "support/GuiApplication.h"
#include "support/RecordingMessageBoxes.h"
#include "support/TestEnvironment.h"
#include "tables/CapitalRecordsRefresh.h"
#include "tree/portfolio/SharePortfolioTreeItem.h"
#include "tree/portfolio/TotalCapTreeItem.h"

#include <gtest/gtest.h>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

// Writes a records file, runs a StartupWindow over it and checks the tree, the panels and the
// message boxes that result. SetUp prepares the home first; the records must then be on disk
// before the window is created, an order that start() keeps for sound records and that the test of
// a broken record repeats by hand. The recorded boxes show which problems the user would have been
// told of. Tests that leave m_loadProblem set give the answer no as their last step, before
// TearDown deletes the window.
class PortfolioTreeStartup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app = application();
        prepareStartupHome(app);
    }
    void TearDown() override
    {
        // Still null when a test stops before making its window, which delete accepts. The events
        // left over are then processed so that they do not reach the next test.
        delete window;
        processPendingEvents();
    }
    // Takes the names in the order the test gives them. The flag is set between construction and
    // create() so that it already holds when the start-up runs.
    void start(const std::vector<std::string>& names)
    {
        writeFile(recordsPath(), recordsText(names));
        window = new StartupWindow(app);
        window->ownPortfolioItems = true;
        window->create();
        processPendingEvents();
    }

    // Every label and button of the panel as wide as its text needs and
    // within the panel's width.
    void expectShownWhole(FX::FXWindow* panel, FX::FXWindow* widget)
    {
        for (FX::FXWindow* child = widget->getFirst(); child; child = child->getNext()) {
            // A hidden widget is skipped with everything inside it, as the recursion below is not
            // reached.
            if (!child->shown()) continue;
            // FXButton derives from FXLabel, so this one cast finds buttons too.
            if (auto* label = dynamic_cast<FX::FXLabel*>(child)) {
                FX::FXint x = 0, y = 0;
                // A label's own x is relative to its direct parent, so its left edge is translated
                // into the panel's coordinates. A label at 10 in a frame at 200 gives x = 210; if
                // it is 90 wide, the panel must be at least 300 wide.
                label->translateCoordinatesTo(x, y, panel, 0, 0);
                EXPECT_GE(label->getWidth(), label->getDefaultWidth()) << label->getText().text();
                EXPECT_LE(x + label->getWidth(), panel->getWidth()) << label->getText().text();
            }
            expectShownWhole(panel, child);
        }
    }

    FX::FXApp* app = nullptr;
    StartupWindow* window = nullptr;
    RecordingMessageBoxes boxes;
};

} // namespace

TEST_F(PortfolioTreeStartup, TheRootHoldsThePortfoliosInTheOrderOfTheirNamesAndIsShown)
{
    // Given out of order on purpose. The expected order goes by character code, so capitals come
    // first and "Zeta" stands before "alpha".
    start({"alpha", "Zeta", "Growth"});
    TotalCapTreeItem* root = window->totalCapItem();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(window->m_portfolioTree->getFirstItem(), root);
    EXPECT_EQ(root->getText(), "Total Investment Capital");
    EXPECT_EQ(childLabels(root), (std::vector<std::string>{"Growth", "Zeta", "alpha"}));
    EXPECT_TRUE(window->m_portfolioTree->allItemsOk());
    EXPECT_FALSE(window->m_loadProblem);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(PortfolioTreeStartup, AtTheFirstStartTheTreeLabelsAndTheSummariesShowWhole)
{
    // Without this, layout settings saved by an earlier run could decide the widths measured here.
    app->reg().deleteSection(Settings::guiSection);
    start({"Growth", "Retirement Savings"});
    InvestmentTree* tree = window->m_portfolioTree;
    // getBelow() goes to the first child, else to the next sibling of the item or its nearest
    // ancestor, so the loop walks the whole tree. Expanding brings the deeper, further indented
    // labels into the content width.
    for (FX::FXTreeItem* item = tree->getFirstItem(); item; item = item->getBelow()) item->setExpanded(true);
    TotalCapTreeItem* root = window->totalCapItem();
    const std::vector<InvestmentTreeItem*> shown = {root, root->portfolioItem(u"Retirement Savings")};
    for (InvestmentTreeItem* item : shown) {
        SCOPED_TRACE(item->getText().text());
        item->select();
        // The widths are only meaningful once the newly selected panel has been laid out.
        window->layout();
        processPendingEvents();
        EXPECT_LE(tree->getContentWidth(), tree->getViewportWidth()) << "a tree label is cut off";
        expectShownWhole(item->panel(), item->panel());
    }
    app->reg().deleteSection(Settings::guiSection);
}

TEST_F(PortfolioTreeStartup, AFullRefreshMakesThePortfolioItemsAnewAndKeepsTheCurrentOne)
{
    start({"Growth", "Income"});
    TotalCapTreeItem* root = window->totalCapItem();
    // The cast is unchecked; the assertion on the text confirms that the last child is the
    // expected item.
    auto* cash = static_cast<InvestmentTreeItem*>(root->portfolioItem(u"Income")->getLast());
    ASSERT_EQ(cash->getText(), "Cash Reserve");
    cash->select();
    window->refreshViews(true);
    EXPECT_EQ(window->totalCapItem(), root);
    // The refresh replaces the portfolio items, so the old cash pointer must not be used from here
    // on; the current item is recognised by its own text and its parent's.
    FX::FXTreeItem* current = window->m_portfolioTree->getCurrentItem();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->getText(), "Cash Reserve");
    EXPECT_EQ(current->getParent()->getText(), "Income");
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(PortfolioTreeStartup, APortfolioThatCannotBeShownFailsTheStartUp)
{
    std::string records = recordsText({"Growth"});
    // 23 is the length of the empty element, 11 for the opening tag and 12 for the closing one.
    // Were the element absent, find() would give npos and replace() would throw.
    records.replace(records.find("<Dividends></Dividends>"), 23,
                    "<Dividends><DividendEvent><String>ABC</String><Date>no date</Date><Constant>1.00</Constant>"
                    "<Constant>0.100000</Constant><Constant>0</Constant><Constant>0.00</Constant>"
                    "<Constant>0.0000</Constant></DividendEvent></Dividends>");
    writeFile(recordsPath(), records);
    window = new StartupWindow(app);
    window->ownPortfolioItems = true;
    window->create();
    processPendingEvents();
    EXPECT_FALSE(window->m_portfolioTree->allItemsOk());
    EXPECT_TRUE(window->m_loadProblem);
    const std::string broken = "warning: This portfolio has suffered an error. Please restart Korvel.";
    const std::string invalidDate = "warning: Some of your portfolio records hold values Korvel cannot use as they "
                                    "stand:\n\nGrowth, dividend of ABC on no date: date \"no date\" is no day of "
                                    "the calendar\n\nKorvel shows these records as they are; please correct these "
                                    "values.\nUntil your records load without such values, \"Portfolios.xml.bak\" "
                                    "keeps\nthe last version that did.";
    // The whole list is compared, so an extra, missing or reordered box fails the test.
    EXPECT_EQ(boxes.lines(), (std::vector<std::string>{invalidDate, broken, broken,
                                                        "error: Failure during startup. You may need to restart.\n "
                                                        "Exception : There was a failure during startup. Please "
                                                        "restart Korvel"}))
        << "the load lists the value, the first item's refresh and its showing warn, then the start-up fails";
    boxes.answer(false); // the records are not saved over the file that could not be shown
}

// A portfolio's summary waits until the portfolio is first shown: when it
// cannot be built then, the records count as not loaded whole, as they would
// have at the start, and are not saved over unasked.
TEST_F(PortfolioTreeStartup, ContentThatFailsWhenFirstShownIsAProblemOfTheLoad)
{
    start({"Growth"});
    // Shows that the start-up itself went well, so the problem found below can only come from the
    // selection.
    ASSERT_FALSE(window->m_loadProblem);
    SharePortfolioTreeItem* growth = window->totalCapItem()->portfolioItem(u"Growth");
    // Installed after the start-up, which therefore ran with the usual work. install() hands back
    // the work it replaces, and that is restored straight after select().
    const CapitalRecordsRefresh::Work previous = CapitalRecordsRefresh::install(
        [](SharePortfolioUser&) { throw Exception(u"PortfolioTreeStartup - no daily records"); });
    growth->select();
    CapitalRecordsRefresh::install(previous);
    // The failure does not undo the selection, and the exception stays within select().
    EXPECT_EQ(window->m_portfolioTree->getCurrentItem(), growth);
    EXPECT_EQ(boxes.lines(), std::vector<std::string>{"warning: This portfolio has suffered an error. Please restart "
                                                      "Korvel."});
    EXPECT_TRUE(window->m_loadProblem);
    boxes.answer(false); // the records are not saved over the file at the end
}
