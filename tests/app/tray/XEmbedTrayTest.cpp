/*
 * Runs the real tray icon against a tray that the test itself plays on a selection of its own. The
 * icon asks the selection's owner to take its window in, and the docking listener and the watcher
 * record what follows. Both sides share one thread, so waits have to pump the owner along with the
 * application's events or the docking would not move on. Clicks and pointer moves go through the X
 * server, so they also test which events the icon's window asks for.
 */
#include "app/tray/TrayIconWindow.h"
#include "app/tray/XEmbedTray.h"
#include "support/RealInput.h"
#include "support/GuiApplication.h"
#include "support/NamedCase.h"
#include "support/TraySelectionOwner.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

struct RecordingWatcher : SystemTray::Watcher
{
    void trayLeftClick() override { ++leftClicks; }
    void trayRightClick() override { ++rightClicks; }
    void trayDoubleClick() override { ++doubleClicks; }
    void trayMouseMove() override { ++moves; }
    int leftClicks = 0;
    int rightClicks = 0;
    int doubleClicks = 0;
    int moves = 0;
};

// A notification bus nobody listens on: the tray tests need no notices.
std::unique_ptr<DesktopNotifications> noNotices()
{
    return std::make_unique<DesktopNotifications>("unix:path=/nonexistent/korvel-test-bus");
}

class XEmbedTrayTest : public ::testing::Test
{
protected:
    void SetUp() override { app = application(); }

    std::unique_ptr<XEmbedTray> makeTray(const String& tip = String(u"Korvel"))
    {
        // The tray keeps no copy of the watcher, just its address. Trays are locals of the tests,
        // so they end before the fixture's watcher and dockings do.
        auto tray = std::make_unique<XEmbedTray>(&watcher, nullptr, tip, selection, noNotices());
        // Set before the test runs any events, so dockings holds the changes in the order they
        // came.
        tray->setDockingListener([this](bool docked) { dockings.push_back(docked); });
        return tray;
    }

    // Gives the owner a turn before each check of the condition; with null, for a time without a
    // tray, just the application's events run.
    bool waitFor(TraySelectionOwner* owner, const std::function<bool()>& condition)
    {
        return processEventsUntil([&] {
            if (owner) owner->pump();
            return condition();
        });
    }

    bool isViewable(FX::FXID window)
    {
        XWindowAttributes attributes;
        XGetWindowAttributes(static_cast<Display*>(app->getDisplay()), window, &attributes);
        // IsViewable needs the window and all its ancestors mapped, so an icon inside a tray's
        // unmapped window would not pass.
        return attributes.map_state == IsViewable;
    }

    FX::FXApp* app = nullptr;
    std::string selection = TraySelectionOwner::privateSelection();
    RecordingWatcher watcher;
    std::vector<bool> dockings;
};

} // namespace

TEST_F(XEmbedTrayTest, AsksTheTrayThatOwnsTheSelectionToTakeItsWindowIn)
{
    // The owner exists before the tray icon is made, the case of a program started on a desktop
    // that already has a tray.
    TraySelectionOwner owner(selection);
    auto tray = makeTray();
    ASSERT_TRUE(waitFor(&owner, [&] { return tray->isDocked(); }));
    ASSERT_EQ(owner.dockRequests().size(), 1u);
    EXPECT_EQ(owner.dockRequests()[0], tray->window());
    EXPECT_TRUE(isViewable(tray->window()));
    EXPECT_EQ(dockings, std::vector<bool>{true});

    // Trays size the icon's slot from its size hints.
    XSizeHints size{};
    // Xlib demands a place for the supplied flags, though the test reads just those in size. The
    // call gives zero when the window has no size hints at all.
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(static_cast<Display*>(app->getDisplay()), tray->window(), &size, &supplied));
    EXPECT_TRUE(size.flags & PMinSize);
    EXPECT_EQ(size.min_width, TrayIconWindow::defaultSize);
    EXPECT_EQ(size.min_height, TrayIconWindow::defaultSize);
}

TEST_F(XEmbedTrayTest, WithoutATrayStaysUndockedAndHiddenUntilOneAppears)
{
    auto tray = makeTray();
    processPendingEvents();
    EXPECT_FALSE(tray->isDocked());
    EXPECT_FALSE(isViewable(tray->window())) << "an undocked icon never shows as a window of its own";

    // The owner appears after the icon, which has to notice it and ask by itself; one request is
    // enough.
    TraySelectionOwner owner(selection);
    ASSERT_TRUE(waitFor(&owner, [&] { return tray->isDocked(); }));
    EXPECT_EQ(owner.dockRequests().size(), 1u);
}

TEST_F(XEmbedTrayTest, ATrayThatNeverTakesTheIconInLeavesItUndocked)
{
    // With false the owner notes the request but does not take the window in.
    TraySelectionOwner owner(selection, false);
    auto tray = makeTray();
    // Waits for the request itself, so the checks below cannot pass merely because the icon has
    // not asked yet.
    ASSERT_TRUE(waitFor(&owner, [&] { return !owner.dockRequests().empty(); }));
    processPendingEvents();
    EXPECT_FALSE(tray->isDocked());
    EXPECT_TRUE(dockings.empty());
}

TEST_F(XEmbedTrayTest, LeavesATrayThatEndsAndDocksIntoTheNextOne)
{
    auto tray = makeTray();
    auto first = std::make_unique<TraySelectionOwner>(selection);
    ASSERT_TRUE(waitFor(first.get(), [&] { return tray->isDocked(); }));

    // Destroying the owner ends the first tray. Nothing is left to pump, hence the null in the
    // next wait.
    first.reset();
    ASSERT_TRUE(waitFor(nullptr, [&] { return !tray->isDocked(); }));
    processPendingEvents();
    EXPECT_FALSE(isViewable(tray->window())) << "the icon must not stay on the screen as a stray window";

    TraySelectionOwner second(selection);
    ASSERT_TRUE(waitFor(&second, [&] { return tray->isDocked(); }));
    // One entry for each change: into the first tray, out of it, and into the second.
    EXPECT_EQ(dockings, (std::vector<bool>{true, false, true}));
}

namespace {

// The time is not sent anywhere; just the gap between two clicks counts, and it decides whether
// the test waits.
struct Click
{
    unsigned button;
    unsigned long time;
};

struct ClickCase : NamedCase
{
    std::vector<Click> clicks;
    int leftClicks;
    int rightClicks;
    int doubleClicks;
};

// Adds the table's parameter to the existing fixture, so the click tests use the same tray,
// watcher and waiting.
class XEmbedTrayClicks : public XEmbedTrayTest, public ::testing::WithParamInterface<ClickCase>
{
};

} // namespace

TEST_P(XEmbedTrayClicks, ReachTheWatcher)
{
    const ClickCase& row = GetParam();
    TraySelectionOwner owner(selection);
    auto tray = makeTray();
    ASSERT_TRUE(waitFor(&owner, [&] { return tray->isDocked(); }));
    // Clicked through the X server, as a mouse does: a click reaches the icon
    // only if its window asks for button events. A gap the table calls slow is
    // waited out past the toolkit's double-click time.
    unsigned long previous = 0;
    for (const Click& click : row.clicks) {
        // The first click has no predecessor and goes at once. From 1000 to 1100 the gap is 100,
        // meant to fall within the click time; from 1000 to 9000 it is 8000, and the test sleeps
        // twice the click time instead of the full 8 seconds.
        if (previous && click.time - previous > app->getClickSpeed())
            std::this_thread::sleep_for(std::chrono::milliseconds(2 * app->getClickSpeed()));
        previous = click.time;
        clickOnWindow(tray->window(), click.button == Button1 ? 1 : 3);
    }
    // Double clicks are left out of the sum, since each comes with a second press whose release is
    // counted as a left click: the Double row waits for 2.
    const int expected = row.leftClicks + row.rightClicks;
    EXPECT_TRUE(waitFor(&owner, [&] { return watcher.leftClicks + watcher.rightClicks >= expected; }));
    // Takes in whatever is still queued, so that a click too many would show in the exact counts.
    processPendingEvents();
    EXPECT_EQ(watcher.leftClicks, row.leftClicks);
    EXPECT_EQ(watcher.rightClicks, row.rightClicks);
    EXPECT_EQ(watcher.doubleClicks, row.doubleClicks);
}

// A left click's release is a left click, a double click's second press the
// double click (its release a left click too); slow clicks are single ones.
INSTANTIATE_TEST_SUITE_P(
    Mouse, XEmbedTrayClicks,
    ::testing::Values(ClickCase{{"Right"}, {{Button3, 1000}}, 0, 1, 0},
                      ClickCase{{"Left"}, {{Button1, 1000}}, 1, 0, 0},
                      ClickCase{{"Double"}, {{Button1, 1000}, {Button1, 1100}}, 2, 0, 1},
                      ClickCase{{"TwoSlowLeft"}, {{Button1, 1000}, {Button1, 9000}}, 2, 0, 0}),
    CaseName());

TEST_F(XEmbedTrayTest, ShowsItsToolTipInTheApplicationsToolTipWindow)
{
    TraySelectionOwner owner(selection);
    const String tip(u"Total Capital today: -0.25%");
    auto tray = makeTray(tip);
    ASSERT_TRUE(waitFor(&owner, [&] { return tray->isDocked(); }));
    auto* tipWindow = new FX::FXToolTip(app);
    tipWindow->create();
    Display* display = static_cast<Display*>(app->getDisplay());
    // The pointer goes to 5, 5 measured from the icon's own corner, wherever the tray has placed
    // it. Xlib buffers requests, so the flush is needed to send the move.
    XWarpPointer(display, None, tray->window(), 0, 0, 0, 0, 5, 5);
    XFlush(display);
    EXPECT_TRUE(waitFor(&owner, [&] { return tipWindow->shown() && tipWindow->getText() == tip.toUTF8().c_str(); }))
        << tipWindow->getText().text();
    // Moves the pointer off the icon before the tip window is deleted, so that it does not rest
    // there for what follows.
    XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, 5, 900);
    delete tipWindow;

    // The limit also holds for a tip set later: of 70 units the icon keeps 64.
    tray->setToolTip(String(70, u'x'));
    EXPECT_EQ(tray->iconWindow()->toolTip(), String(64, u'x'));
}
