// The notification area on a desktop made for the test: a tray that owns a
// selection of the test's own, a private message bus and a notice service.
#include "app/tray/NotificationArea.h"
#include "app/tray/XEmbedTray.h"
#include "foundation/Settings.h"
#include "support/GuiApplication.h"
#include "support/NotificationServer.h"
#include "support/PrivateSessionBus.h"
#include "support/TestMainWindow.h"
#include "support/TraySelectionOwner.h"

#include <gtest/gtest.h>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

class DesktopTrayTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // The warnings section remembers the keys of notices already shown, so each test starts
        // with it empty; minimizeWarn at 0 means the first minimise still gives its notice.
        settings().removeSection(Settings::warningsSection);
        settings().write(Settings::minimizeWarn, 0);
    }

    void TearDown() override
    {
        // Cleared before the area goes: the callback captures this and calls through area, which
        // is null after the reset.
        window->onMinimiseWork = nullptr;
        area.reset();
        settings().removeSection(Settings::warningsSection);
        settings().remove(Settings::minimizeWarn);
        GuiTest::TearDown();
    }

    void makeArea()
    {
        auto tray = std::make_unique<XEmbedTray>(nullptr, nullptr, String(u"Korvel"), selection,
                                                 std::make_unique<DesktopNotifications>(bus.address()));
        // Taken before the move, since the area then owns the tray; the pointer is good just as
        // long as area lives.
        xembed = tray.get();
        area = std::make_unique<NotificationArea>(*window, std::move(tray));
        // A short pause between the notice and the hiding; the test that expects no hiding waits
        // 150, three times as long.
        area->hideDelayMs = 50;
        window->onMinimiseWork = [this] { area->minimiseWindow(); };
    }

    // Pumps the test's tray between rounds of the application's events, because both sides of the
    // docking are served from this one thread. Pass null once the tray has ended.
    bool waitFor(TraySelectionOwner* owner, const std::function<bool()>& condition)
    {
        return processEventsUntil([&] {
            if (owner) owner->pump();
            return condition();
        });
    }

    Settings settings() { return Settings(app->reg()); }

    std::vector<std::string> bodies(const NotificationServer& server) const
    {
        std::vector<std::string> texts;
        for (const auto& notice : server.notices()) texts.push_back(notice.body);
        return texts;
    }

    std::string selection = TraySelectionOwner::privateSelection();
    PrivateSessionBus bus;
    XEmbedTray* xembed = nullptr;
    std::unique_ptr<NotificationArea> area;
};

} // namespace

TEST_F(DesktopTrayTest, NoticesReachTheServiceKeyedOnesOncePerRun)
{
    NotificationServer server(bus.address());
    makeArea();
    // Four calls give three notices: the pair with a key shows once, the pair with an empty key
    // shows twice.
    area->showNoticeOnce(String(u"Cash of Main below zero"), String(u"Korvel"), String(u"negative cash Main"), 1);
    area->showNoticeOnce(String(u"Cash of Main below zero"), String(u"Korvel"), String(u"negative cash Main"), 1);
    area->showNoticeOnce(String(u"Update failed"), String(u"Korvel Update"), String(), 2);
    area->showNoticeOnce(String(u"Update failed"), String(u"Korvel Update"), String(), 2);
    EXPECT_EQ(bodies(server),
              (std::vector<std::string>{"Cash of Main below zero", "Update failed", "Update failed"}));
    const auto notices = server.notices();
    ASSERT_EQ(notices.size(), 3u);
    // Kind 1 reaches the service with a warning icon, kind 2 with an error icon.
    EXPECT_EQ(notices[0].icon, "dialog-warning");
    EXPECT_EQ(notices[0].summary, "Korvel");
    EXPECT_EQ(notices[1].icon, "dialog-error");
    EXPECT_EQ(notices[1].summary, "Korvel Update");
}

TEST_F(DesktopTrayTest, AMinimisedWindowHidesInTheTrayAndComesBackWhenTheTrayEnds)
{
    NotificationServer server(bus.address());
    auto owner = std::make_unique<TraySelectionOwner>(selection);
    makeArea();
    ASSERT_TRUE(waitFor(owner.get(), [&] { return xembed->isDocked(); }));
    EXPECT_EQ(owner->dockRequests(), std::vector<unsigned long>{xembed->window()});

    window->minimize(true);
    ASSERT_TRUE(waitFor(owner.get(), [&] { return !window->shown(); }));
    ASSERT_EQ(server.notices().size(), 1u);
    EXPECT_EQ(server.notices()[0].body, "Korvel minimizes to the system tray for your convenience!");
    EXPECT_EQ(server.notices()[0].summary, "Korvel System Tray Icon");
    EXPECT_EQ(server.notices()[0].icon, "dialog-information");

    // Ending the owner takes the tray away while the window is hidden, and the area must bring the
    // window back by itself. No owner is left to pump, hence the null.
    owner.reset();
    EXPECT_TRUE(waitFor(nullptr, [&] { return window->shown(); })) << "the tray was the only way back";
}

TEST_F(DesktopTrayTest, WithoutTrayOrServiceTheWindowStaysReachableAndTheStatusLineTells)
{
    makeArea();
    processPendingEvents();
    ASSERT_FALSE(xembed->isDocked());
    window->minimize(true);
    // The condition never holds, so events run for the whole limit and a late hide would have had
    // its time.
    processEventsUntil([] { return false; }, 150);
    EXPECT_TRUE(window->shown());
    // Still 0: without a tray the first-time notice is not used up.
    EXPECT_EQ(settings().read(Settings::minimizeWarn), 0);

    // No service runs on the private bus, so the text goes to the status line instead.
    area->showNoticeOnce(String(u"Prices are 2 days old"), String(u"Korvel"), String(), 0);
    EXPECT_EQ(window->statusBar->getStatusLine()->getText(), "Prices are 2 days old");
}
