// The notification-area icon on a real desktop (openbox and trayer on the
// test's display), minimised and restored with real input through the server.
#include "app/StartupHome.h"

#include "app/KorvelWindow.h"
#include "app/tray/TrayIconWindow.h"
#include "foundation/Settings.h"
#include "support/GuiApplication.h"
#include "support/ModalDriver.h"
#include "support/NamedCase.h"
#include "support/RealInput.h"
#include "support/RecordingMessageBoxes.h"
#include "support/TraySettings.h"
#include "support/TestDesktop.h"
#include "support/WindowManagerRequests.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <memory>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

enum class Minimise { ByEsc, ByWindowManager };
enum class Restore { Click, DoubleClick, OpenKorvelFromMenu };

struct TrayCase : NamedCase
{
    Minimise minimise;
    Restore restore;
    bool maximised; // maximised before it goes, so maximised when it is back
};

class RealDesktopTray : public ::testing::TestWithParam<TrayCase>
{
protected:
    void SetUp() override
    {
        app = application();
        desktop = std::make_unique<TestDesktop>(true);
        ASSERT_TRUE(desktop->ready()) << desktop->failure();
        prepareStartupHome(app);
        // Hidden at once, without the first time's notice and pause.
        Settings(app->reg()).write(Settings::minimizeWarn, 1);
        window = new StartupWindow(app);
        window->create();
        ASSERT_TRUE(processEventsUntil([this] { return isViewable(window->id()) && dockedIcon(); }, 10000))
            << "the window shows and its icon is in the notification area";
    }

    void TearDown() override
    {
        delete window;
        forgetTraySettings(app->reg());
        processPendingEvents();
        desktop.reset();
    }

    bool isViewable(FX::FXID id)
    {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(display(), Window(id), &attributes) && attributes.map_state == IsViewable;
    }

    bool hasInputFocus()
    {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(display(), &focus, &revert);
        return focus == Window(window->id());
    }

    // The icon window once the notification area has taken it in and shows it.
    TrayIconWindow* dockedIcon()
    {
        for (FX::FXWindow* child = app->getRootWindow()->getFirst(); child; child = child->getNext())
            if (auto* icon = dynamic_cast<TrayIconWindow*>(child))
                if (icon->id() && isViewable(icon->id())) return icon;
        return nullptr;
    }

    void minimise(Minimise how)
    {
        if (how == Minimise::ByEsc) {
            // The key goes where the window manager has put the keyboard's focus, in its own time.
            EXPECT_TRUE(processEventsUntil([this] { return hasInputFocus(); }, 10000)) << "the window has the keyboard";
            pressKey(XK_Escape);
        } else {
            // What the title bar's minimise box does: the window manager
            // iconifies the window at the request a pager or task bar sends.
            XEvent request{};
            request.xclient.type = ClientMessage;
            request.xclient.window = Window(window->id());
            request.xclient.message_type = XInternAtom(display(), "WM_CHANGE_STATE", False);
            request.xclient.format = 32;
            request.xclient.data.l[0] = IconicState;
            XSendEvent(display(), DefaultRootWindow(display()), False,
                       SubstructureRedirectMask | SubstructureNotifyMask, &request);
            XFlush(display());
        }
    }

    void restore(Restore how, TrayIconWindow* icon)
    {
        int x = 0, y = 0;
        windowMiddle(icon->id(), x, y);
        switch (how) {
        case Restore::Click:
            clickAt(x, y);
            break;
        case Restore::DoubleClick:
            doubleClickAt(x, y);
            break;
        case Restore::OpenKorvelFromMenu: {
            ModalDriver driver(app);
            driver.thenPopup([](FX::FXPopup& menu) {
                for (FX::FXWindow* entry = menu.getFirst(); entry; entry = entry->getNext())
                    if (auto* command = dynamic_cast<FX::FXMenuCommand*>(entry))
                        if (command->getText() == "Open Korvel") return clickOn(command);
                ADD_FAILURE() << "the menu has no \"Open Korvel\"";
                ModalDriver::dismiss(menu);
            });
            clickAt(x, y, 3);
            // The window manager may pass the click on after the input has
            // settled: the driver stays until the menu it waits for has come.
            EXPECT_TRUE(processEventsUntil([&] { return driver.remainingSteps() == 0; }, 10000))
                << "no menu came at the icon's right click";
            break;
        }
        }
    }

    // A maximised window covers the screen but for the notification area's strip.
    void expectFillsTheScreen()
    {
        const int screenWidth = DisplayWidth(display(), DefaultScreen(display()));
        const int screenHeight = DisplayHeight(display(), DefaultScreen(display()));
        // The window manager sizes the window back in its own time.
        processEventsUntil([&] { return window->getWidth() >= screenWidth * 9 / 10; }, 10000);
        EXPECT_GE(window->getWidth(), screenWidth * 9 / 10) << "the window is " << window->getWidth() << " wide";
        EXPECT_GE(window->getHeight(), screenHeight / 2) << "the window is " << window->getHeight() << " high";
    }

    Display* display() { return static_cast<Display*>(app->getDisplay()); }

    FX::FXApp* app = nullptr;
    std::unique_ptr<TestDesktop> desktop;
    KorvelWindow* window = nullptr;
    RecordingMessageBoxes boxes;
};

} // namespace

TEST_P(RealDesktopTray, TheDockedIconBringsTheMinimisedWindowBack)
{
    const TrayCase& row = GetParam();
    TrayIconWindow* icon = dockedIcon();
    ASSERT_NE(icon, nullptr);
    if (row.maximised) {
        askWindowManagerToMaximise(window, true);
        ASSERT_TRUE(processEventsUntil([this] { return window->isMaximized(); }, 10000)) << "the window is maximised";
    }
    minimise(row.minimise);
    ASSERT_TRUE(processEventsUntil([this] { return !isViewable(window->id()); }, 10000)) << "the window went";
    ASSERT_TRUE(processEventsUntil([this] { return dockedIcon() != nullptr; })) << "the icon stays";

    restore(row.restore, icon);
    EXPECT_TRUE(processEventsUntil([this] { return window->shown() && isViewable(window->id()); }, 10000))
        << "the window is back on the screen";
    EXPECT_FALSE(window->isMinimized());
    EXPECT_TRUE(processEventsUntil([&] { return bool(window->isMaximized()) == row.maximised; }, 5000))
        << (row.maximised ? "still maximised" : "not maximised");
    if (row.maximised) expectFillsTheScreen();
    EXPECT_TRUE(boxes.shown().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Desktop, RealDesktopTray,
    ::testing::Values(TrayCase{{"EscThenClick"}, Minimise::ByEsc, Restore::Click, false},
                      TrayCase{{"WindowManagerThenClick"}, Minimise::ByWindowManager, Restore::Click, false},
                      TrayCase{{"EscThenDoubleClick"}, Minimise::ByEsc, Restore::DoubleClick, false},
                      TrayCase{{"WindowManagerThenDoubleClick"}, Minimise::ByWindowManager, Restore::DoubleClick,
                               false},
                      TrayCase{{"EscThenOpenKorvel"}, Minimise::ByEsc, Restore::OpenKorvelFromMenu, false},
                      TrayCase{{"WindowManagerThenOpenKorvel"}, Minimise::ByWindowManager,
                               Restore::OpenKorvelFromMenu, false},
                      TrayCase{{"MaximisedThenEscThenClick"}, Minimise::ByEsc, Restore::Click, true},
                      TrayCase{{"MaximisedThenWindowManagerThenClick"}, Minimise::ByWindowManager, Restore::Click,
                               true}),
    CaseName());
