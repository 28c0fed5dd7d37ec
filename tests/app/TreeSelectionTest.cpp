// The highlighted item of the portfolio tree and the panel beside it always
// agree: after each rebuild of the tree, after real clicks on the items'
// labels and expand boxes, after real presses of the arrow keys, on an item
// whose content failed to build, and for the first portfolio made in an empty
// tree.
#include "StartupHome.h"
#include "TreeTexts.h"

#include "foundation/Exception.h"
#include "gui/GetStringDialog.h"
#include "support/GuiApplication.h"
#include "support/ModalDriver.h"
#include "support/RealInput.h"
#include "support/RecordingMessageBoxes.h"
#include "support/TestEnvironment.h"
#include "support/XInput.h"
#include "tables/CapitalRecordsRefresh.h"
#include "tree/InvestmentTreeItem.h"
#include "tree/portfolio/SharePortfolioTreeItem.h"
#include "tree/portfolio/TotalCapTreeItem.h"

#include <gtest/gtest.h>

// After the test library: X's macros (None, Bool) would break its headers.
#include <X11/X.h>
#include <X11/keysym.h>

#include <string>
#include <vector>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

// What the toolkit's hit test answers for a point on an item's label and on its expand box.
const int hitOnLabel = 2;
const int hitOnBox = 3;

class TreeSelection : public ::testing::Test
{
protected:
    void SetUp() override { start(recordsText({"Growth", "Income"})); }
    // Over these records; with none, the start-up runs the wizard, which
    // the user cancels.
    void start(const std::string& records)
    {
        app = application();
        prepareStartupHome(app);
        if (!records.empty()) writeFile(recordsPath(), records);
        window = new StartupWindow(app);
        window->ownPortfolioItems = true;
        window->create();
        processPendingEvents();
        tree = window->m_portfolioTree;
    }
    void TearDown() override
    {
        delete window;
        processPendingEvents();
    }

    std::vector<FX::FXTreeItem*> items()
    {
        std::vector<FX::FXTreeItem*> all;
        for (FX::FXTreeItem* item = tree->getFirstItem(); item; item = item->getBelow()) all.push_back(item);
        return all;
    }

    std::vector<std::string> highlighted()
    {
        std::vector<std::string> paths;
        for (FX::FXTreeItem* item : items())
            if (item->isSelected()) paths.push_back(treePathOf(item));
        return paths;
    }

    std::string shownPanel()
    {
        FX::FXSwitcher* panels = tree->panelParent();
        FX::FXWindow* panel = panels->childAtIndex(panels->getCurrent());
        for (FX::FXTreeItem* item : items())
            if (static_cast<InvestmentTreeItem*>(item)->madePanel() == panel) return treePathOf(item);
        return std::string();
    }

    void expectAgree(const std::string& path)
    {
        EXPECT_EQ(highlighted(), std::vector<std::string>{path});
        EXPECT_EQ(treePathOf(tree->getCurrentItem()), path);
        EXPECT_EQ(shownPanel(), path);
    }

    // Where on the screen the hit test gives what for the item's row.
    bool pointOf(FX::FXTreeItem* item, int hit, int& rootX, int& rootY)
    {
        tree->makeItemVisible(item);
        window->layout();
        processPendingEvents();
        for (int y = 0; y < tree->getHeight(); ++y) {
            if (tree->getItemAt(0, y) != item && tree->getItemAt(40, y) != item) continue;
            for (int x = 0; x < tree->getWidth(); ++x)
                if (tree->getItemAt(x, y) == item && tree->hitItem(item, x, y) == hit) {
                    tree->translateCoordinatesTo(rootX, rootY, tree->getRoot(), x + 2, y + 2);
                    return true;
                }
        }
        return false;
    }

    // Whether the tree draws the item's row where the user sees it.
    bool drawn(FX::FXTreeItem* item)
    {
        for (int y = 0; y < tree->getHeight(); ++y)
            for (int x = 0; x < tree->getWidth(); x += 8)
                if (tree->getItemAt(x, y) == item) return true;
        return false;
    }

    void click(FX::FXTreeItem* item, int hit)
    {
        int x = 0, y = 0;
        ASSERT_TRUE(pointOf(item, hit, x, y)) << treePathOf(item);
        clickAt(x, y);
    }

    FX::FXApp* app = nullptr;
    StartupWindow* window = nullptr;
    InvestmentTree* tree = nullptr;
    RecordingMessageBoxes boxes;
};

} // namespace

TEST_F(TreeSelection, AfterEachRebuildTheHighlightedItemIsTheOneShown)
{
    for (FX::FXTreeItem* item : items()) item->setExpanded(true);
    std::vector<std::string> paths;
    for (FX::FXTreeItem* item : items()) paths.push_back(treePathOf(item));
    ASSERT_GE(paths.size(), 5u);
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        FX::FXTreeItem* item = nullptr;
        for (FX::FXTreeItem* candidate : items())
            if (treePathOf(candidate) == path) item = candidate;
        ASSERT_NE(item, nullptr);
        static_cast<InvestmentTreeItem*>(item)->select();
        window->refreshViews(true);
        expectAgree(path);
    }
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(TreeSelection, AClickOnAnExpandBoxLeavesTheHighlightAndThePanelTogether)
{
    window->show();
    TotalCapTreeItem* root = window->totalCapItem();
    FX::FXTreeItem* growth = root->portfolioItem(u"Growth");
    FX::FXTreeItem* income = root->portfolioItem(u"Income");
    ASSERT_NE(growth, nullptr);
    ASSERT_NE(income, nullptr);
    tree->expandTree(root);
    tree->collapseTree(growth);
    tree->collapseTree(income);

    click(growth, hitOnLabel);
    expectAgree("Total Investment Capital/Growth");

    click(income, hitOnBox);
    EXPECT_TRUE(income->isExpanded());
    expectAgree("Total Investment Capital/Growth");

    FX::FXTreeItem* first = income->getFirst();
    ASSERT_NE(first, nullptr);
    const std::string firstPath = treePathOf(first);
    click(first, hitOnLabel);
    expectAgree(firstPath);

    window->refreshViews(true);
    expectAgree(firstPath);
    click(window->totalCapItem(), hitOnLabel);
    expectAgree("Total Investment Capital");
    click(tree->getCurrentItem(), hitOnLabel);
    expectAgree("Total Investment Capital");
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(TreeSelection, TheArrowKeysShowTheItemTheyHighlight)
{
    window->show();
    TotalCapTreeItem* root = window->totalCapItem();
    FX::FXTreeItem* growth = root->portfolioItem(u"Growth");
    ASSERT_NE(growth, nullptr);
    tree->expandTree(root);
    tree->expandTree(growth);
    click(root, hitOnLabel);
    expectAgree("Total Investment Capital");

    pressKey(XK_Down);
    expectAgree("Total Investment Capital/Growth");
    pressKey(XK_Down);
    const std::string firstChild = treePathOf(growth->getFirst());
    expectAgree(firstChild);
    pressKey(XK_Down);
    expectAgree(treePathOf(growth->getFirst()->getNext()));
    pressKey(XK_Up);
    expectAgree(firstChild);
    pressKey(XK_Home);
    expectAgree("Total Investment Capital");
    EXPECT_TRUE(boxes.shown().empty());
}

// A portfolio's content that fails when first shown leaves the item broken
// with its header panel: every later show, by a click or a key, shows that
// panel beside the highlight and then warns.
TEST_F(TreeSelection, AnItemWhoseContentFailedIsShownBesideItsHighlightAtEveryClickAndKey)
{
    const std::string broken = "warning: This portfolio has suffered an error. Please restart Korvel.";
    window->show();
    TotalCapTreeItem* root = window->totalCapItem();
    FX::FXTreeItem* growth = root->portfolioItem(u"Growth");
    FX::FXTreeItem* income = root->portfolioItem(u"Income");
    ASSERT_NE(growth, nullptr);
    ASSERT_NE(income, nullptr);
    tree->expandTree(root);
    const CapitalRecordsRefresh::Work previous = CapitalRecordsRefresh::install(
        [](SharePortfolioUser&) { throw Exception(u"TreeSelection - no daily records"); });
    click(growth, hitOnLabel);
    CapitalRecordsRefresh::install(previous);
    expectAgree("Total Investment Capital/Growth");
    EXPECT_EQ(boxes.lines(), std::vector<std::string>{broken});
    tree->collapseTree(growth);

    for (int round = 0; round < 2; ++round) {
        boxes.clear();
        click(income, hitOnLabel);
        expectAgree("Total Investment Capital/Income");
        tree->collapseTree(income);
        click(growth, hitOnLabel);
        expectAgree("Total Investment Capital/Growth");
        tree->collapseTree(growth);
        EXPECT_EQ(boxes.lines(), std::vector<std::string>{broken});
    }

    boxes.clear();
    pressKey(XK_Down);
    expectAgree("Total Investment Capital/Income");
    pressKey(XK_Up);
    expectAgree("Total Investment Capital/Growth");
    EXPECT_EQ(boxes.lines(), std::vector<std::string>{broken});
    boxes.answer(false); // the records are not saved over the file at the end
}

namespace {

struct EmptyStart
{
    const char* name;
    // A records file that does not load; without one the start runs the wizard.
    bool failedLoad;
    // The boxes of the start.
    size_t startBoxes;
    // The questions asked until the window has gone: whether to save over
    // the file that did not load, at the new portfolio's save and at the end.
    int questions;
};

void PrintTo(const EmptyStart& start, std::ostream* out)
{
    *out << start.name;
}

class FirstPortfolio : public TreeSelection, public ::testing::WithParamInterface<EmptyStart>
{
protected:
    void SetUp() override { start(GetParam().failedLoad ? recordsText({"Growth"}).substr(0, 150) : std::string()); }
};

const EmptyStart emptyStarts[] = {
    {"AfterTheWizardWasCancelled", false, 0, 0},
    {"AfterALoadThatFailed", true, 1, 2},
};

} // namespace

// The first thing a new user does: Ctrl+P, a name, Return. The new item
// stands in the tree where it can be seen, highlighted beside its panel.
TEST_P(FirstPortfolio, MadeWithTheKeysInAnEmptyTreeIsShownAndHighlighted)
{
    ASSERT_EQ(boxes.shown().size(), GetParam().startBoxes);
    ASSERT_NE(window->totalCapItem(), nullptr);
    ASSERT_EQ(window->totalCapItem()->getFirst(), nullptr);
    window->show();
    processPendingEvents();
    for (int question = 0; question < GetParam().questions; ++question) boxes.answer(false);
    ModalDriver driver(app);
    driver.then([](FX::FXTopWindow& modal) {
        auto& dialog = dynamic_cast<GetStringDialog&>(modal);
        typeText(dialog.textField, "Growth");
        sendKey(dialog.textField, XK_Return);
        if (modal.shown()) ModalDriver::press(modal, "Cancel");
    });
    sendKey(window, XK_p, ControlMask);
    FX::FXTreeItem* growth = window->totalCapItem()->portfolioItem(u"Growth");
    ASSERT_NE(growth, nullptr);
    window->layout();
    processPendingEvents();
    EXPECT_TRUE(drawn(growth)) << "the new portfolio's item is hidden in the tree";
    expectAgree("Total Investment Capital/Growth");
    boxes.clear();
}

INSTANTIATE_TEST_SUITE_P(EmptyTree, FirstPortfolio, ::testing::ValuesIn(emptyStarts),
                         [](const ::testing::TestParamInfo<EmptyStart>& info) { return std::string(info.param.name); });
