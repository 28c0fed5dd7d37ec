/*
 * Drives a real application window through minimising, tray notices and the restore command. Each
 * test gets a window made by the fixture over a freshly prepared home, and its settings are
 * forgotten afterwards. Pending events are processed after creation and after deletion, so none
 * are left for the next test.
 */
#include "StartupHome.h"

#include "app/KorvelWindow.h"
#include "foundation/Settings.h"
#include "support/GuiApplication.h"
#include "support/RecordingMessageBoxes.h"
#include "support/TraySettings.h"

#include <gtest/gtest.h>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

// The application window on the test display, which has no notification area
// and no notice service.
class KorvelWindowTray : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app = application();
        prepareStartupHome(app);
        Settings(app->reg()).write(Settings::minimizeWarn, 0);
        window = new StartupWindow(app);
        window->create();
        processPendingEvents();
    }

    void TearDown() override
    {
        delete window;
        forgetTraySettings(app->reg());
        processPendingEvents();
    }

    FX::FXApp* app = nullptr;
    KorvelWindow* window = nullptr;
    RecordingMessageBoxes boxes;
};

} // namespace

TEST_F(KorvelWindowTray, WithoutANotificationAreaMinimisingNeverHidesTheWindow)
{
    window->minimize(true);
    // The condition never holds, so events are processed until the limit of 100 runs out, which
    // gives a delayed hide time to show itself.
    processEventsUntil([] { return false; }, 100);
    EXPECT_TRUE(window->shown());
    window->trayDoubleClick();
    EXPECT_TRUE(window->shown());
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(KorvelWindowTray, NoticesWithoutAServiceShowInTheStatusLineOncePerKey)
{
    window->showTrayBalloonOnce(String(u"Cash below zero"), String(u"Korvel"), String(u"cash"), 1);
    EXPECT_EQ(window->statusBar->getStatusLine()->getText(), "Cash below zero");
    // Overwriting the line exposes a repeat: the key "cash" is already used, so "idle" must
    // survive the second call.
    window->setStatusText(String(u"idle"));
    window->showTrayBalloonOnce(String(u"Cash below zero"), String(u"Korvel"), String(u"cash"), 1);
    EXPECT_EQ(window->statusBar->getStatusLine()->getText(), "idle");
}

TEST_F(KorvelWindowTray, OpenKorvelRestoresTheWindow)
{
    window->hide();
    // A FOX handler returns 1 for a message it has handled.
    EXPECT_EQ(window->handle(window, FXSEL(FX::SEL_COMMAND, KorvelWindow::ID_RESTORE), nullptr), 1);
    EXPECT_TRUE(window->shown());
}
