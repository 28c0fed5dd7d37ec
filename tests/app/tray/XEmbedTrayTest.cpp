#include "app/tray/TrayIconWindow.h"
#include "app/tray/XEmbedTray.h"
#include "support/GuiApplication.h"
#include "support/TraySelectionOwner.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <memory>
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
        auto tray = std::make_unique<XEmbedTray>(&watcher, nullptr, tip, selection, noNotices());
        tray->setDockingListener([this](bool docked) { dockings.push_back(docked); });
        return tray;
    }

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
    TraySelectionOwner owner(selection);
    auto tray = makeTray();
    ASSERT_TRUE(waitFor(&owner, [&] { return tray->isDocked(); }));
    ASSERT_EQ(owner.dockRequests().size(), 1u);
    EXPECT_EQ(owner.dockRequests()[0], tray->window());
    EXPECT_TRUE(isViewable(tray->window()));
    EXPECT_EQ(dockings, std::vector<bool>{true});
}

TEST_F(XEmbedTrayTest, WithoutATrayStaysUndockedAndHiddenUntilOneAppears)
{
    auto tray = makeTray();
    processPendingEvents();
    EXPECT_FALSE(tray->isDocked());
    EXPECT_FALSE(isViewable(tray->window())) << "an undocked icon never shows as a window of its own";

    TraySelectionOwner owner(selection);
    ASSERT_TRUE(waitFor(&owner, [&] { return tray->isDocked(); }));
    EXPECT_EQ(owner.dockRequests().size(), 1u);
}

TEST_F(XEmbedTrayTest, ATrayThatNeverTakesTheIconInLeavesItUndocked)
{
    TraySelectionOwner owner(selection, false);
    auto tray = makeTray();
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

    first.reset();
    ASSERT_TRUE(waitFor(nullptr, [&] { return !tray->isDocked(); }));
    processPendingEvents();
    EXPECT_FALSE(isViewable(tray->window())) << "the icon must not stay on the screen as a stray window";

    TraySelectionOwner second(selection);
    ASSERT_TRUE(waitFor(&second, [&] { return tray->isDocked(); }));
    EXPECT_EQ(dockings, (std::vector<bool>{true, false, true}));
}
