// The quote site failing under the running window, as the user meets it: the
// toolkit's own boxes, each answered by a timer, and the status line read
// while the event loop runs its GUI updates. The test display has no
// notification area, so notices have only the status line to show in.

#include "ProgramRun.h"
#include "StartupHome.h"

#include "foundation/Constants.h"
#include "foundation/Date.h"
#include "foundation/Platform.h"
#include "internet/prices/KorvelInternet.h"
#include "records/SharePortfolioUser.h"
#include "support/FixtureQuoteSite.h"
#include "support/DrawnPixels.h"
#include "support/FixtureWebServer.h"
#include "support/GuiApplication.h"
#include "support/RealInput.h"
#include "support/RecordsBuilders.h"
#include "support/TestEnvironment.h"
#include "support/TimerAnsweredBoxes.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <algorithm>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

using Clock = std::chrono::steady_clock;

const String bhp(u"BHP.AX");
const std::string offlineAdvice = "If you are having problems with Internet access you should place Korvel into "
                                  "offline mode to speed operation.";
const std::string updaterFailure = "PriceUpdater::threadFunction failed: ";

Date failingSiteDaysAgo(int days)
{
    return Date(Date::systemToday().julianDay() - days);
}

// One portfolio holding the codes since two months ago: the start-up's
// daily records need their history.
std::string recordsHolding(const std::vector<String>& codes)
{
    XMLPortfolios portfolios;
    XMLSharePortfolio* growth = addPortfolio(portfolios, u"Growth");
    for (const String& code : codes) addParcel(growth, code, failingSiteDaysAgo(60), 100, 10.0, 20.0);
    return encoded(portfolios);
}

// The site's history page of the request with its days in the reverse
// order: the oldest first.
std::string oldestFirstHistory(const FixtureRequest& request)
{
    const auto range = FixtureQuoteSite::historyRange(request);
    return FixtureQuoteSite::historyPage({"BHP.AX", "BHP", "Australia", "12.34"}, range.first, range.second, 66,
                                         [](std::vector<std::string>& days) { std::reverse(days.begin(), days.end()); });
}

class QuoteSiteFailures : public ::testing::Test
{
protected:
    // No price cached by an earlier test may spare the start-up its requests.
    void SetUp() override
    {
        prepareStartupHome(app, *site);
        for (const auto& entry : std::filesystem::directory_iterator(
                 Platform::Instance()->cacheDirectory(productName).toUTF8()))
            std::filesystem::remove_all(entry.path());
    }

    void TearDown() override
    {
        delete window;
        processPendingEvents();
    }

    // The site and its server go, both questions are answered No, and the
    // user asks for prices with Ctrl+R; returns once both were asked.
    void refreshPricesWithTheSiteGone()
    {
        site.reset();
        server.reset();
        boxes.answer(false);
        boxes.answer(false);
        // The key comes through the server: the window's own requests (a
        // panel taken away by the last refresh, say) must reach it first, as
        // they have by the time a user presses anything.
        processPendingEvents();
        app->flush(true);
        pressKey(std::getenv("DISPLAY"), window->id(), XK_r, ControlMask);
        EXPECT_TRUE(processEventsUntil([&] { return boxes.lines().size() == 2; }, 20000)) << boxes.lines().size();
    }

    void startWindow(const std::vector<String>& codes)
    {
        writeFile(recordsPath(), recordsHolding(codes));
        window = new StartupWindow(app);
        window->ownPortfolioItems = true;
        window->create();
        processPendingEvents();
    }

    std::string statusShown() const { return window->statusBar->getStatusLine()->getText().text(); }

    // Whether the status line holds the text after every GUI update over the
    // time: as long as the user may take to look.
    bool statusKeeps(const std::string& text, std::chrono::milliseconds time)
    {
        const Clock::time_point end = Clock::now() + time;
        while (Clock::now() < end) {
            app->runWhileEvents();
            app->forceRefresh();
            if (statusShown().find(text) == std::string::npos) {
                ADD_FAILURE() << "the status line shows \"" << statusShown() << "\"";
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }

    bool statusShowsAfterUpdates(const std::string& text, bool shows = true)
    {
        return processEventsUntil([&] {
            app->forceRefresh();
            return (statusShown().find(text) != std::string::npos) == shows;
        });
    }
    bool statusGoesAfterUpdates(const std::string& text) { return statusShowsAfterUpdates(text, false); }

    // The user clicks the tab of the page shown, which shows it again.
    void userClicksTheShownTab() { clickOn(window->m_tabBook->childAtIndex(window->m_tabBook->getCurrent() * 2)); }

    size_t historyRequests() const
    {
        size_t count = 0;
        for (const FixtureRequest& request : server->requests()) count += request.path == FixtureQuoteSite::HistoryPath;
        return count;
    }

    FX::FXApp* app = application();
    std::unique_ptr<FixtureWebServer> server = std::make_unique<FixtureWebServer>();
    std::unique_ptr<FixtureQuoteSite> site = std::make_unique<FixtureQuoteSite>(*server);
    TimerAnsweredBoxes boxes{app};
    StartupWindow* window = nullptr;
};

} // namespace

// The start-up's one question is answered No; what it would have asked next
// is a notice, which stays in the status line until the user clicks.
TEST_F(QuoteSiteFailures, ANoticeWithNowhereElseToShowStaysInTheStatusLineUntilTheUserActs)
{
    server->refuseConnection(FixtureQuoteSite::HistoryPath);
    boxes.answer(false);
    startWindow({bhp});
    ASSERT_EQ(boxes.lines().size(), 1u);
    EXPECT_EQ(boxes.lines()[0].rfind("question: There was a problem accessing the internet for code\nBHP.AX", 0), 0u)
        << boxes.lines()[0];
    // Overwritten within 0.7 s before; twice that proves it stays.
    EXPECT_TRUE(statusKeeps(offlineAdvice, std::chrono::milliseconds(1500)));
    userClicksTheShownTab();
    EXPECT_TRUE(statusGoesAfterUpdates(offlineAdvice)) << statusShown();
}

// A page that cannot be read is the code's own cause: its question, and the
// delisted notice in the status line; its one close is not spread over the
// days of the window.
TEST_F(QuoteSiteFailures, AHistoryPageListedOldestFirstIsRefusedAsUnreadable)
{
    server->handle(FixtureQuoteSite::HistoryPath, [](const FixtureRequest& request) {
        FixtureResponse response;
        response.headers = {{"Content-Type", "text/html"}};
        response.body = oldestFirstHistory(request);
        return response;
    });
    boxes.answer(false);
    startWindow({bhp});
    ASSERT_EQ(boxes.lines().size(), 1u);
    EXPECT_EQ(boxes.lines()[0].rfind("question: There was a problem parsing the HTML data for code\nBHP.AX", 0), 0u)
        << boxes.lines()[0];
    EXPECT_TRUE(statusKeeps("Korvel cannot find any internet data for the code BHP.AX. It may be delisted.",
                            std::chrono::milliseconds(300)));
    MainMutex::Lock lock(mainMutex());
    for (int age : {7, 20, 40}) EXPECT_FALSE(KorvelInternet::Instance()->isCached(bhp, failingSiteDaysAgo(age))) << age;
}

// No history page can be reached: after the one question, the start-up asks
// the site for no more pages that would fail alike.
TEST_F(QuoteSiteFailures, AStartUpAsksTheSiteNothingMoreOnceItGaveUpOnTheCause)
{
    server->refuseConnection(FixtureQuoteSite::HistoryPath);
    boxes.answer(false);
    startWindow({bhp, u"TST.AX", u"DIV.AX"});
    EXPECT_EQ(boxes.lines().size(), 1u);
    EXPECT_EQ(historyRequests(), 1u);
    EXPECT_TRUE(statusKeeps(offlineAdvice, std::chrono::milliseconds(300)));
}

// With prices fetched once, the site stops: the user's Refresh Prices asks
// whether to retry and then whether to go offline, and the failure stays in
// the status line. Asked again in the same run, the declined cause is not
// asked again, and the status line tells it again.
TEST_F(QuoteSiteFailures, RefreshPricesAfterTheSiteStoppedAsksAndTheFailureStaysInTheStatusLine)
{
    startWindow({bhp});
    ASSERT_TRUE(boxes.lines().empty());
    ASSERT_TRUE(processEventsUntil([] {
        MainMutex::Lock lock(mainMutex());
        return KorvelInternet::Instance()->updater.hasCode(bhp);
    }));
    refreshPricesWithTheSiteGone();
    ASSERT_EQ(boxes.lines().size(), 2u);
    EXPECT_EQ(boxes.lines()[0], "question: There was a problem accessing the internet to get the current price for\n"
                                "BHP.AX. \nDo you want to retry?");
    EXPECT_EQ(boxes.lines()[1], "question: If you are having problems with Internet access\nyou should place Korvel "
                                "into offline mode to speed operation.\nPut Korvel into offline mode now?");
    EXPECT_TRUE(statusKeeps(updaterFailure, std::chrono::milliseconds(1500)));

    userClicksTheShownTab();
    ASSERT_TRUE(statusGoesAfterUpdates(updaterFailure)) << "seen once the user acts";
    pressKey(std::getenv("DISPLAY"), window->id(), XK_r, ControlMask);
    EXPECT_TRUE(statusShowsAfterUpdates(updaterFailure));
    EXPECT_TRUE(statusKeeps(updaterFailure, std::chrono::milliseconds(300)));
    EXPECT_EQ(boxes.lines().size(), 2u);
}

// A code sold whole earlier in the run, held nowhere and in no watchlist, is
// no longer asked for: with the site gone, Refresh Prices asks about the code
// still held, never about the one sold (which comes first in the updater's list).
TEST_F(QuoteSiteFailures, RefreshPricesAsksOnlyAboutCodesHeldOrWatchedNow)
{
    const String tst(u"TST.AX");
    startWindow({bhp, tst});
    ASSERT_TRUE(boxes.lines().empty());
    ASSERT_TRUE(processEventsUntil([&] {
        MainMutex::Lock lock(mainMutex());
        const PriceUpdater& updater = KorvelInternet::Instance()->updater;
        return updater.hasCode(bhp) && updater.hasCode(tst);
    }));
    {
        MainMutex::Lock lock(mainMutex());
        window->m_portfolioUsers.at(String(u"Growth"))->sellShares(bhp, Date::systemToday(), 100, 12.34, 0, true,
                                                                    String());
        window->refreshViews(true);
    }
    refreshPricesWithTheSiteGone();
    ASSERT_EQ(boxes.lines().size(), 2u);
    EXPECT_EQ(boxes.lines()[0], "question: There was a problem accessing the internet to get the current price for\n"
                                "TST.AX. \nDo you want to retry?");
}

// The site answers 500 with a reason phrase of 6,000 characters: the failure
// of Refresh Prices that stays in the status line is drawn there, its start
// readable, not a blank line. The site answered: nobody is asked about it.
TEST_F(QuoteSiteFailures, ALongFailureIsDrawnInTheStatusLine)
{
    startWindow({bhp});
    ASSERT_TRUE(boxes.lines().empty());
    ASSERT_TRUE(processEventsUntil([] {
        MainMutex::Lock lock(mainMutex());
        return KorvelInternet::Instance()->updater.hasCode(bhp);
    }));
    std::string reason;
    while (reason.size() < 6000) reason += "Internal Server Error ";
    reason.resize(6000);
    server->status(FixtureQuoteSite::QuotePath, 500, reason);
    pressKey(std::getenv("DISPLAY"), window->id(), XK_r, ControlMask);
    ASSERT_TRUE(processEventsUntil(
        [&] {
            app->forceRefresh();
            return statusShown().find(updaterFailure) != std::string::npos;
        },
        20000))
        << statusShown();
    ASSERT_TRUE(statusKeeps(updaterFailure, std::chrono::milliseconds(300)));
    EXPECT_TRUE(boxes.lines().empty());
    EXPECT_NE(statusShown().find("Internal Server Error Internal"), std::string::npos);

    FX::FXStatusLine* line = window->statusBar->getStatusLine();
    line->repaint();
    app->flush(true);
    // Inside the line's sunken frame.
    EXPECT_GT(darkPixels(line, 4, 3, line->getWidth() - 8, line->getHeight() - 6), 0) << "the status line is blank";
}
