// The whole program started again on records of many holdings (20 portfolios
// of 50 holdings each, ten parcels a holding, every price on a local quote
// site): once the start-up's progress has gone, the window answers a key and
// ends on a request. Each holding is an item of the tree with a panel of its
// own; a panel that stood on the display from the start, shown or not, made
// the windows and the events of the start grow with the holdings, and the
// window answered nothing until they were done. How soon it answers and ends
// is measured by bench/many_holdings_start.cpp; here only that it does, each
// within a guard that only a hang outlasts.
#include "ManyHoldingsHome.h"
#include "ProgramRun.h"

#include "support/Precondition.h"
#include "support/TestDesktop.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <string>

#include <sys/wait.h>

using namespace Korvel::Test;
using namespace std::chrono_literals;

namespace {

int ignoreGoneWindowError(Display*, XErrorEvent*)
{
    return 0;
}

int countWindowsUnder(Display* connection, Window window)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(connection, window, &root, &parent, &children, &count)) return 0;
    int windows = int(count);
    for (unsigned i = 0; i < count; ++i) windows += countWindowsUnder(connection, children[i]);
    if (children) XFree(children);
    return windows;
}

// Every window of the display, mapped or not, below its root.
int windowsOn(const std::string& display)
{
    Display* connection = XOpenDisplay(display.c_str());
    if (!connection) return -1;
    const auto previousHandler = XSetErrorHandler(ignoreGoneWindowError);
    XGrabServer(connection);
    const int windows = countWindowsUnder(connection, DefaultRootWindow(connection));
    XUngrabServer(connection);
    XCloseDisplay(connection);
    XSetErrorHandler(previousHandler);
    return windows;
}

// The main window once the start-up has ended; none if it never did.
std::optional<TopLevelWindow> startedWindow(ProgramRun& program)
{
    const std::optional<TopLevelWindow> window = program.waitForWindow("Korvel", 600s, 500);
    if (!window || !program.waitForStartupEnd(600s)) return std::nullopt;
    return window;
}

} // namespace

// The first start builds the daily records and ends on a request; the test
// is of the start after it, which only reads them.
TEST(ManyHoldingsStart, ALaterStartAnswersAKeyAndEndsOnRequest)
{
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    const ManyHoldingsHome home;
    const TestDesktop desktop(false, display.name());
    REQUIRE_PRECONDITION(desktop.ready()) << "a window manager: " << desktop.failure();
    const int desktopWindows = windowsOn(display.name());
    {
        ProgramRun first(display.name(), home.path());
        ASSERT_TRUE(startedWindow(first)) << "the first start did not end; " << first.standardError();
        first.signal(SIGTERM);
        const std::optional<int> status = first.waitForExit(300s);
        ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << first.standardError();
    }

    ProgramRun program(display.name(), home.path());
    const std::optional<TopLevelWindow> window = startedWindow(program);
    ASSERT_TRUE(window) << "the later start did not end; " << program.standardError();
    ASSERT_TRUE(pressKeyForWindow(display.name(), window->id, XK_f, Mod1Mask, 120s))
        << "Alt+F opened no menu for two minutes after the start-up";
    pressKey(display.name(), window->id, XK_Escape);

    // None of the items is shown but the first: the program's windows are
    // far fewer than its holdings.
    const int programWindows = windowsOn(display.name()) - desktopWindows;
    EXPECT_LT(programWindows, ManyHoldingsHome::holdingCount)
        << "windows for " << ManyHoldingsHome::holdingCount << " holdings";

    program.signal(SIGTERM);
    const std::optional<int> status = program.waitForExit(120s);
    ASSERT_TRUE(status) << "still running two minutes after SIGTERM; " << program.standardError();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << program.standardError();
}
