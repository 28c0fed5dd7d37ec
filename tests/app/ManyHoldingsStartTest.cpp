// The whole program started again on records of many holdings (20 portfolios
// of 50 holdings each, ten parcels a holding, every price on a local quote
// site): once the start-up's progress has gone, the window answers a key at
// once and a request to end ends it within seconds. Each holding is an item
// of the tree with a panel of its own; a panel that stood on the display from
// the start, shown or not, made the windows and the events of the start grow
// with the holdings, and the window answered nothing until they were done.
#include "ProgramRun.h"

#include "foundation/Date.h"
#include "records/elements/XMLPortfolios.h"
#include "support/FixtureQuoteSite.h"
#include "support/FixtureWebServer.h"
#include "support/Precondition.h"
#include "support/RecordsBuilders.h"
#include "support/TestDesktop.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>

using namespace Korvel;
using namespace Korvel::Test;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int portfolioCount = 20;
constexpr int holdingsPerPortfolio = 50;
constexpr int parcelsPerHolding = 10;
constexpr int holdingCount = portfolioCount * holdingsPerPortfolio;
// What the window must take at most to answer once the start-up has ended,
// and to end on a request, on a quiet machine.
constexpr auto keyBoundQuiet = 1500ms;
constexpr auto endBoundQuiet = 3s;

std::string codeOf(int holding)
{
    return "H" + std::to_string(holding) + ".AX";
}

Date daysAgo(int days)
{
    Date day = Date::systemToday();
    day.addDays(-days);
    return day;
}

// Each portfolio holds the same fifty codes, bought over the last fortnight,
// so the daily records of the first start are short and the site has every
// price.
std::string manyHoldings()
{
    XMLPortfolios portfolios;
    for (int p = 0; p < portfolioCount; ++p) {
        XMLSharePortfolio* portfolio = addPortfolio(portfolios, String(u"Portfolio ") + String::fromLong(p));
        addCash(portfolio, daysAgo(20), 1e7, 4, String(u"DEPOSIT"));
        for (int h = 0; h < holdingsPerPortfolio; ++h)
            for (int parcel = 0; parcel < parcelsPerHolding; ++parcel)
                addParcel(portfolio, String(codeOf(h)), daysAgo(14 - parcel), 10 + parcel, 1.5 + h, 9.95);
    }
    return encoded(portfolios);
}

int ignoreError(Display*, XErrorEvent*)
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
    const auto previousHandler = XSetErrorHandler(ignoreError);
    XGrabServer(connection);
    const int windows = countWindowsUnder(connection, DefaultRootWindow(connection));
    XUngrabServer(connection);
    XCloseDisplay(connection);
    XSetErrorHandler(previousHandler);
    return windows;
}

class ManyHoldingsStart : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
        prepareProgramHome(home.path());
        const std::string product = home.path() + "/.local/share/Brindlemoor/Korvel";
        std::filesystem::create_directories(product + "/Config");
        for (int h = 0; h < holdingsPerPortfolio; ++h) site.addQuote({codeOf(h), "Holding", "Australia", "2.50"});
        site.writeLocatorFiles(product + "/Config");
        writeFile(product + "/Data/Portfolios.xml", manyHoldings());
    }

    // The main window once the start-up has ended, the moment it ended given.
    std::optional<TopLevelWindow> startedWindow(ProgramRun& program, Clock::time_point& startupEnded)
    {
        const std::optional<TopLevelWindow> window = program.waitForWindow("Korvel", 600s, 500);
        if (!window || !program.waitForStartupEnd(600s)) return std::nullopt;
        startupEnded = Clock::now();
        return window;
    }

    // The File menu's pane shows: one more mapped top-level window.
    std::optional<Clock::duration> timeToAnswerAltF(unsigned long window, Clock::time_point from,
                                                    std::chrono::milliseconds hangGuard)
    {
        const size_t shownBefore = mappedTopLevelWindows(display.name()).size();
        pressKey(display.name(), window, XK_f, Mod1Mask);
        while (Clock::now() - from < hangGuard) {
            if (mappedTopLevelWindows(display.name()).size() > shownBefore) return Clock::now() - from;
            std::this_thread::sleep_for(20ms);
        }
        return std::nullopt;
    }

    PrivateDisplay display;
    TemporaryFolder home;
    FixtureWebServer server;
    FixtureQuoteSite site{server};
};

long milliseconds(Clock::duration duration)
{
    return long(std::chrono::duration_cast<std::chrono::milliseconds>(duration).count());
}

} // namespace

// The first start builds the daily records and ends on a request; the test
// is of the start after it, which only reads them.
TEST_F(ManyHoldingsStart, ALaterStartAnswersAKeyAndEndsOnRequestAtOnce)
{
    const TestDesktop desktop(false, display.name());
    REQUIRE_PRECONDITION(desktop.ready()) << "a window manager: " << desktop.failure();
    const int desktopWindows = windowsOn(display.name());
    {
        ProgramRun first(display.name(), home.path());
        Clock::time_point ended;
        ASSERT_TRUE(startedWindow(first, ended)) << "the first start did not end; " << first.standardError();
        first.signal(SIGTERM);
        const std::optional<int> status = first.waitForExit(300s);
        ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << first.standardError();
    }

    ProgramRun program(display.name(), home.path());
    Clock::time_point startupEnded;
    const std::optional<TopLevelWindow> window = startedWindow(program, startupEnded);
    ASSERT_TRUE(window) << "the later start did not end; " << program.standardError();
    // A busy machine stretches the program's answer as it stretched the
    // start's first window: the bounds grow with it.
    const auto stretch = program.endBound() - 10s;
    const auto keyBound = std::max<std::chrono::milliseconds>(keyBoundQuiet, stretch / 4);
    const auto endBound = std::max<std::chrono::milliseconds>(endBoundQuiet, stretch / 2);

    const std::optional<Clock::duration> answered = timeToAnswerAltF(window->id, startupEnded, 120s);
    ASSERT_TRUE(answered) << "Alt+F opened no menu for two minutes after the start-up";
    EXPECT_LE(milliseconds(*answered), keyBound.count()) << "ms from the start-up's end to the menu";
    pressKey(display.name(), window->id, XK_Escape);

    // None of the items is shown but the first: the program's windows are
    // far fewer than its holdings.
    const int programWindows = windowsOn(display.name()) - desktopWindows;
    EXPECT_LT(programWindows, holdingCount) << "windows for " << holdingCount << " holdings";

    const Clock::time_point asked = Clock::now();
    program.signal(SIGTERM);
    const std::optional<int> status = program.waitForExit(120s);
    ASSERT_TRUE(status) << "still running two minutes after SIGTERM; " << program.standardError();
    EXPECT_LE(milliseconds(Clock::now() - asked), endBound.count()) << "ms from SIGTERM to the end";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << program.standardError();
}
