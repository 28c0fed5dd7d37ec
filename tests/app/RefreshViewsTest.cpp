// A full rebuild of the views selects again the item that was current, by its
// labels from the top, or the nearest of its ancestors that is still there.
#include "StartupHome.h"
#include "TreeTexts.h"

#include "support/GuiApplication.h"
#include "support/RecordingMessageBoxes.h"
#include "tree/InvestmentTreeItem.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

// A tree given as the paths of its items, parents before children.
using TreeShape = std::vector<std::string>;

// Growth and Income both hold a Shares Held with a BHP.AX, so a label alone does not identify an
// item; only the whole path does.
const TreeShape twoPortfolios = {
    "Total Investment Capital",
    "Total Investment Capital/Growth",
    "Total Investment Capital/Growth/Shares Held",
    "Total Investment Capital/Growth/Shares Held/BHP.AX",
    "Total Investment Capital/Growth/Shares Held/TST.AX",
    "Total Investment Capital/Growth/Cash Reserve",
    "Total Investment Capital/Income",
    "Total Investment Capital/Income/Shares Held",
    "Total Investment Capital/Income/Shares Held/BHP.AX",
};

// Drops the item and what lies below it, since their paths begin with its own. Removing Income
// takes out three of the nine paths and leaves six.
TreeShape without(const TreeShape& shape, const std::string& removedPath)
{
    TreeShape kept;
    for (const std::string& path : shape)
        if (path.compare(0, removedPath.size(), removedPath) != 0) kept.push_back(path);
    return kept;
}

// Puts the new name in place of the leading part and keeps the rest, so the descendants move with
// their item: renaming Growth to Growth Fund changes five paths, and their order stays.
TreeShape renamed(const TreeShape& shape, const std::string& from, const std::string& to)
{
    TreeShape changed;
    for (std::string path : shape) {
        if (path.compare(0, from.size(), from) == 0) path = to + path.substr(from.size());
        changed.push_back(path);
    }
    return changed;
}

void build(InvestmentTree& tree, const TreeShape& shape)
{
    std::map<std::string, InvestmentTreeItem*> made;
    for (const std::string& path : shape) {
        const size_t slash = path.rfind('/');
        // A path without a slash is a top item. For the others at() throws if the parent was not
        // made earlier, which is why a shape lists parents before children.
        InvestmentTreeItem* parent = slash == std::string::npos ? nullptr : made.at(path.substr(0, slash));
        const std::string label = slash == std::string::npos ? path : path.substr(slash + 1);
        made[path] = new InvestmentTreeItem(&tree, parent, String(label), nullptr, nullptr);
    }
}

// Searches depth first, each item before its children and then its next sibling. It compares whole
// paths, so BHP.AX under Income is not returned for the one under Growth. An empty tree or an
// unknown path gives null.
FX::FXTreeItem* findUnder(FX::FXTreeItem* first, const std::string& path)
{
    for (FX::FXTreeItem* item = first; item; item = item->getNext()) {
        if (treePathOf(item) == path) return item;
        if (FX::FXTreeItem* below = findUnder(item->getFirst(), path)) return below;
    }
    return nullptr;
}

} // namespace

TEST(RefreshViews, AFullRebuildSelectsTheSameItemOrItsNearestAncestorStillThere)
{
    struct Case
    {
        const char* what;
        std::string current; // empty: no item current
        TreeShape after;
        std::string selected; // empty: none
    };
    const std::string growthBHP = "Total Investment Capital/Growth/Shares Held/BHP.AX";
    // In the renamed case the walk from the top matches Total Investment Capital, then finds
    // Growth Fund and Income but no Growth, so it stops at the top item. With nothing current, the
    // top item is expected too; only an empty tree leaves none.
    const Case cases[] = {
        {"the same tree", growthBHP, twoPortfolios, growthBHP},
        {"a holding of the same code elsewhere is not taken for it",
         "Total Investment Capital/Income/Shares Held/BHP.AX", twoPortfolios,
         "Total Investment Capital/Income/Shares Held/BHP.AX"},
        {"the holding sold", "Total Investment Capital/Growth/Shares Held/TST.AX",
         without(twoPortfolios, "Total Investment Capital/Growth/Shares Held/TST.AX"),
         "Total Investment Capital/Growth/Shares Held"},
        {"the portfolio renamed", growthBHP,
         renamed(twoPortfolios, "Total Investment Capital/Growth", "Total Investment Capital/Growth Fund"),
         "Total Investment Capital"},
        {"the portfolio removed", "Total Investment Capital/Income/Shares Held",
         without(twoPortfolios, "Total Investment Capital/Income"), "Total Investment Capital"},
        {"nothing was current", "", twoPortfolios, "Total Investment Capital"},
        {"no items left", growthBHP, {}, ""},
    };

    FX::FXApp* app = application();
    RecordingMessageBoxes boxes;
    prepareStartupHome(app);
    StartupWindow window(app);
    window.portfolioItems = [](InvestmentTree& tree) { build(tree, twoPortfolios); };
    window.create();
    InvestmentTree& tree = *window.m_portfolioTree;
    MainMutex::Lock lock(mainMutex());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts again from the full tree, since the one before it may have left a
        // smaller tree or none.
        window.portfolioItems = [](InvestmentTree& tree) { build(tree, twoPortfolios); };
        window.refreshViews(true);
        // Closes the top item, so the rebuild does not start from a tree that already stands open.
        tree.collapseTree(tree.getFirstItem());
        tree.setCurrentItem(c.current.empty() ? nullptr : findUnder(tree.getFirstItem(), c.current));
        // Guards the case itself: a path that findUnder does not find would leave nothing current,
        // and the checks below would then test something else.
        ASSERT_EQ(treePathOf(tree.getCurrentItem()), c.current);

        // The lambda refers to an element of cases, which is declared before the window and so
        // outlives it.
        window.portfolioItems = [&c](InvestmentTree& tree) { build(tree, c.after); };
        window.refreshViews(true);
        FX::FXTreeItem* current = tree.getCurrentItem();
        EXPECT_EQ(treePathOf(current), c.selected);
        // With no item left there is no parent or panel to look at.
        if (!current) continue;
        // The top item has no parent; for the others the parent must be open, or the selection
        // would be hidden.
        if (current->getParent()) {
            EXPECT_TRUE(current->getParent()->isExpanded());
        }
        FX::FXSwitcher* panels = tree.panelParent();
        // The selection must also reach the panel side: the switcher shows the panel of the
        // current item. The cast holds because build makes only InvestmentTreeItem objects.
        EXPECT_EQ(panels->childAtIndex(panels->getCurrent()), static_cast<InvestmentTreeItem*>(current)->panel());
    }
    EXPECT_TRUE(boxes.shown().empty());
}
