// The tree's item menus by keyboard, under a real window manager: with the
// tree focused, the Menu key and Shift+F10 open the current item's menu at
// the item, also below an expanded branch and after the arrows moved the
// highlight. Keys go through the X server (XTEST).
#include "support/OnDesktop.h"
#include "support/GuiApplication.h"
#include "support/TestDesktop.h"
#include "support/TestMainWindow.h"
#include "tree/InvestmentTree.h"
#include "tree/InvestmentTreeItem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// After the test library: X's macros (None, Bool) would break its headers.
#include "support/RealInput.h"

#include <X11/X.h>
#include <X11/keysym.h>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

struct MenuOpened
{
    std::string item;
    int rootX;
    int rootY;
};

// An item that notes where its menu was asked for.
class MenuItem : public InvestmentTreeItem
{
public:
    MenuItem(InvestmentTree* tree, TreeViewItem* parent, const char* label, std::vector<MenuOpened>& log)
        : InvestmentTreeItem(tree, parent, String(label), nullptr, nullptr), m_log(log)
    {
        build([] {});
    }
    long onRightClick(int rootX, int rootY) override
    {
        m_log.push_back({getText().text(), rootX, rootY});
        return 1;
    }

private:
    std::vector<MenuOpened>& m_log;
};

class TreeMenuKeys : public OnDesktop<GuiTest>
{
protected:
    void SetUp() override
    {
        OnDesktop<GuiTest>::SetUp();
        if (HasFatalFailure()) return;
        auto* frame = new FX::FXHorizontalFrame(window->contentFrame, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y);
        tree = new InvestmentTree(frame, FXRGB(200, 220, 180), FXRGB(0, 0, 0));
        auto* switcher = new FX::FXSwitcher(frame, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y);
        tree->setPanelParent(switcher);
        root = new MenuItem(tree, nullptr, "Total", opened);
        auto* portfolio = new MenuItem(tree, root, "Main", opened);
        new MenuItem(tree, portfolio, "Shares Held", opened);
        new MenuItem(tree, portfolio, "Cash Reserve", opened);
        new MenuItem(tree, root, "Other", opened);
        tree->expandTree(root);
        tree->expandTree(portfolio);
        frame->create();
        window->resize(600, 400);
        window->show(FX::PLACEMENT_SCREEN);
        window->layout();
        processPendingEvents();
        ASSERT_TRUE(processEventsUntil([this] { return inputFocus() == window->id(); }, 10000))
            << "the window never got the keyboard";
    }
    void TearDown() override
    {
        OnDesktop<GuiTest>::TearDown();
    }

    // The item whose row is at the point of the screen.
    std::string itemAt(int rootX, int rootY)
    {
        int x = 0, y = 0;
        tree->translateCoordinatesFrom(x, y, app->getRootWindow(), rootX, rootY);
        const FX::FXTreeItem* item = tree->getItemAt(x, y);
        return item ? item->getText().text() : "";
    }

    InvestmentTree* tree = nullptr;
    MenuItem* root = nullptr;
    std::vector<MenuOpened> opened;
};

} // namespace

TEST_F(TreeMenuKeys, MenuKeyAndShiftF10OpenTheCurrentItemsMenuAtTheItem)
{
    // The tree has the focus on its first item, as the window gives it at
    // the start (the window's own tests try that); the arrows then move on.
    tree->setFocus();
    tree->setCurrentItem(root, TRUE);
    ASSERT_TRUE(processEventsUntil([this] { return tree->hasFocus(); }, 5000));
    ASSERT_EQ(std::string(tree->getCurrentItem()->getText().text()), "Total");
    opened.clear();

    struct Case
    {
        unsigned long key;
        unsigned modifiers;
        std::vector<unsigned long> before;
        const char* item;
    };
    const Case cases[] = {
        {XK_Menu, 0, {}, "Total"},
        {XK_F10, ShiftMask, {XK_Down, XK_Down}, "Shares Held"},
        {XK_Menu, 0, {XK_Down, XK_Down}, "Other"},
        {XK_F10, ShiftMask, {XK_Up}, "Cash Reserve"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        for (unsigned long key : c.before) pressKey(key);
        // A busy server hands the keys on in its own time.
        ASSERT_TRUE(processEventsUntil([&] { return tree->getCurrentItem()->getText() == c.item; }, 5000));
        opened.clear();
        pressKey(c.key, c.modifiers);
        processEventsUntil([this] { return !opened.empty(); }, 5000);
        ASSERT_EQ(opened.size(), 1u) << "no menu was asked for";
        EXPECT_EQ(opened[0].item, c.item);
        EXPECT_EQ(itemAt(opened[0].rootX, opened[0].rootY), c.item) << "the menu opens at the item";
    }
    opened.clear();
    pressKey(XK_F10);
    pressKey(XK_Menu, ControlMask);
    // Then a key that does open it: the two before it came and went.
    pressKey(XK_Menu);
    processEventsUntil([this] { return !opened.empty(); }, 5000);
    ASSERT_EQ(opened.size(), 1u) << "F10 alone or Ctrl+Menu opened an item menu";
}
