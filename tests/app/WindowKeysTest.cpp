// Korvel's window by keyboard alone, under a window manager as a user has it:
// where the keys go after the start, how Tab walks the window and how the
// page keys switch its pages. Keys go through the X server to whichever
// window has its focus.
#include "WindowWithTheKeys.h"
#include "app/WindowFocus.h"
#include "gui/DialogKeys.h"
#include "support/GuiApplication.h"
#include "support/RealInput.h"
#include "support/RecordingMessageBoxes.h"
#include "support/OnDesktop.h"
#include "support/TestEnvironment.h"
#include "support/XInput.h"

#include <gtest/gtest.h>

#include <X11/X.h>
#include <X11/keysym.h>

#include <algorithm>
#include <vector>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

// Fixes the portfolio names in a default constructor, since the test framework creates fixtures
// without arguments.
class WindowOverTwoPortfolios : public WindowWithTheKeys
{
protected:
    WindowOverTwoPortfolios() : WindowWithTheKeys({"Growth", "Income"}) {}
};

class WindowKeys : public OnDesktop<WindowOverTwoPortfolios>
{
protected:

    // The widget with the focus inside the window. It is checked apart from serverFocus(), which
    // is expected to name the top-level window whichever widget has the keys.
    FX::FXWindow* focused() const { return DialogKeys::focusedWidget(window); }

    // isMemberOf also accepts classes derived from Kind, so a specialised table still counts as a
    // table.
    template <class Kind>
    static bool holds(const std::vector<FX::FXWindow*>& widgets)
    {
        return std::any_of(widgets.begin(), widgets.end(),
                           [](FX::FXWindow* w) { return w->isMemberOf(FXMETACLASS(Kind)); });
    }

};

} // namespace

TEST_F(WindowKeys, TheTreeHasTheKeysAtTheStartAndTabWalksTheWindowRoundAndBack)
{
    EXPECT_EQ(serverFocus(), window->id());
    ASSERT_EQ(focused(), window->m_portfolioTree) << "the keys do not go to the tree after the start";

    // Starting on the tree, as many presses as there are stops must end on the tree again: with
    // four stops T, A, B, C the presses give A, B, C, T.
    const size_t stops = window->m_windowFocus->stops().size();
    std::vector<FX::FXWindow*> forward;
    for (size_t i = 0; i < stops; ++i) {
        pressKey(XK_Tab);
        forward.push_back(focused());
    }
    EXPECT_EQ(forward.back(), window->m_portfolioTree) << "Tab does not come round to the tree";
    EXPECT_TRUE(holds<FX::FXTable>(forward)) << "Tab never reaches the panel's table";
    EXPECT_TRUE(holds<FX::FXTabItem>(forward)) << "Tab never reaches the page's tab";
    EXPECT_NE(std::find(forward.begin(), forward.end(), window->m_statusButton), forward.end());
    // Finding the tree once, at the end, shows that the round is not shorter than the list of
    // stops.
    EXPECT_EQ(std::count(forward.begin(), forward.end(), window->m_portfolioTree), 1);
    // From the table, Tab goes on, it does not stay among the cells.
    const auto table = std::find_if(forward.begin(), forward.end(),
                                    [](FX::FXWindow* w) { return w->isMemberOf(FXMETACLASS(FX::FXTable)); });
    // The second check keeps the next line from reading past the end when the table is the last
    // stop.
    if (table != forward.end() && table + 1 != forward.end()) {
        EXPECT_NE(*table, *(table + 1));
    }

    std::vector<FX::FXWindow*> back;
    for (size_t i = 0; i < stops; ++i) {
        pressKey(XK_Tab, ShiftMask);
        back.push_back(focused());
    }
    // If forward is A, B, C, T, going back from T must give C, B, A, T. So the reversed list skips
    // its leading T, and T is added at the end.
    std::vector<FX::FXWindow*> mirrored(forward.rbegin() + 1, forward.rend());
    mirrored.push_back(window->m_portfolioTree);
    EXPECT_EQ(back, mirrored) << "Shift+Tab does not walk Tab's order backwards";
    EXPECT_EQ(serverFocus(), window->id());
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(WindowKeys, ThePageKeysSwitchTheTabsWithTheFocusOnTheTree)
{
    struct Case
    {
        unsigned long key;
        unsigned modifiers;
        int page;
    };
    // The rows build on each other, each starting from the page the one before left open. From
    // page 0 the second Ctrl+Tab wraps round to 0, and the second Ctrl+Page Up wraps from 0 to 1;
    // reordering the rows changes what is expected.
    const Case cases[] = {
        {XK_Tab, ControlMask, 1},
        {XK_Tab, ControlMask, 0},
        {XK_Next, ControlMask, 1},
        {XK_Prior, ControlMask, 0},
        {XK_Prior, ControlMask, 1},
        {XK_Tab, ControlMask | ShiftMask, 0},
    };
    // Indexed by page number, so the focus must move to the tree of the page just opened.
    InvestmentTree* trees[] = {window->m_portfolioTree, window->m_watchlistTree};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        pressKey(c.key, c.modifiers);
        EXPECT_EQ(window->m_tabBook->getCurrent(), c.page);
        EXPECT_EQ(focused(), trees[c.page]);
        EXPECT_EQ(serverFocus(), window->id());
    }
    EXPECT_TRUE(boxes.shown().empty());
}
