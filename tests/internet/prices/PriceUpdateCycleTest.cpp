// The price updater's cycle against the fixture quote site: an updater of the
// test's own starts its first cycle at once, and wakeUp runs the next one
// without waiting out the period. The test holds the main mutex as a command
// would, and gives it up only while it waits for the updater.
#include "PriceServiceFixture.h"

#include "foundation/Exception.h"
#include "foundation/OperationOptions.h"
#include "foundation/QuietMode.h"
#include "internet/http/CurlHTTPClient.h"
#include "internet/prices/HeldPricesOnly.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

using Clock = std::chrono::steady_clock;

const String tst(u"TST.AX");

// Records what it hears as text, and whether each call came on the updater's
// thread with the main mutex held and quietMode set there.
struct RecordingObserver : PriceUpdater::PricesObserver
{
    std::vector<std::string> heard;
    bool alwaysHeldAndQuiet = true;
    std::thread::id testThread = std::this_thread::get_id();
    // Runs inside currentPriceChanged, after it is recorded.
    std::function<void(const String& code)> duringCurrentPrice;

    void currentPriceChanged(const String& code, double price) override
    {
        note("current " + code.toUTF8() + " " + String::fromDouble(price, 3).toUTF8());
        if (duringCurrentPrice) duringCurrentPrice(code);
    }
    void pricesUpdated() override { note("updated"); }
    void historicalPriceChanged(const String& code, const Date& date, double price) override
    {
        note("historical " + code.toUTF8() + " " + date.toString(3).toUTF8() + " " +
             String::fromDouble(price, 2).toUTF8());
    }
    void requestedRefreshFailed(const String& code, const String& failure) override
    {
        note("refresh failed " + code.toUTF8() + ": " + failure.toUTF8());
    }
    void historyArrived(const String& code) override { note("history " + code.toUTF8()); }
    bool heardUpdated() const { return !heard.empty() && heard.back() == "updated"; }

private:
    void note(const std::string& what)
    {
        heard.push_back(what);
        if (!mainMutex().heldByCurrentThread() || !quietMode() || std::this_thread::get_id() == testThread)
            alwaysHeldAndQuiet = false;
    }
};

std::string currentHeard(const char* code, double price)
{
    return std::string("current ") + code + " " + String::fromDouble(price, 3).toUTF8();
}

std::string historicalHeard(const Date& day)
{
    return "historical BHP.AX " + day.toString(3).toUTF8() + " " +
           String::fromDouble(FixtureQuoteSite::closeOn("BHP.AX", day), 2).toUTF8();
}

class UpdateCycle : public PriceServiceFixture
{
protected:
    void TearDown() override
    {
        quoteGate->open();
        historyGate->open();
        updater.reset(); // stops and waits for its thread before the service goes
        OperationOptions::CurrentPriceUpdateMins = 10;
        PriceServiceFixture::TearDown();
    }

    // An updater whose first cycle starts as soon as the test gives up the
    // main mutex, watching the codes (at the given price) with the observers.
    void startUpdater(const std::vector<String>& codes, size_t observerCount = 1, double price = 0)
    {
        updater = std::make_unique<PriceUpdater>(&service(), 0);
        for (const String& code : codes) {
            updater->addCode(code);
            updater->setCurrentPrice(code, price);
        }
        for (size_t i = 0; i < observerCount; ++i) updater->addObserver(&observers[i]);
    }

    // Waits with the main mutex given up until the condition, checked with
    // it held, holds; false after two minutes.
    bool waitUntil(const std::function<bool()>& condition)
    {
        const Clock::time_point giveUp = Clock::now() + std::chrono::minutes(2);
        while (!condition()) {
            if (Clock::now() > giveUp) return false;
            MainMutex::FullRelease release(mainMutex());
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // The cycle's failure stays in the status line until the user has seen it.
    bool failureShown(const std::string& start) const
    {
        for (const String& text : ui.lastingStatusTexts)
            if (text.toUTF8().rfind(start, 0) == 0) return true;
        return false;
    }

    // Answers 500 to the quote request of the code, the site's page to any
    // other: the site's own failure, whose status the status line tells.
    void failQuoteOf(const std::string& failing)
    {
        site.serveQuotesAfter([failing](const std::string& code) -> std::optional<FixtureResponse> {
            if (code != failing) return std::nullopt;
            FixtureResponse response;
            response.status = 500;
            response.reason = "Internal Server Error";
            return response;
        });
    }

    // Answers each history request with the site's page once historyGate
    // opens, its days as change leaves them.
    void holdHistory(const FixtureQuoteSite::DayOrder& change = {})
    {
        server.handle(FixtureQuoteSite::HistoryPath, [gate = historyGate, change](const FixtureRequest& request) {
            gate->waitOpen();
            const auto range = FixtureQuoteSite::historyRange(request);
            FixtureResponse response;
            response.headers = {{"Content-Type", "text/html"}};
            response.body = FixtureQuoteSite::historyPage({queryValue(request.query, "s"), "", "ASX", ""},
                                                          range.first, range.second, 66, change);
            return response;
        });
    }

    // The site's requests from the first on, a letter each: Q a quote, H a history page.
    std::string requestLetters(size_t first) const
    {
        std::string letters;
        const std::vector<FixtureRequest> requests = server.requests();
        for (size_t i = first; i < requests.size(); ++i)
            letters += requests[i].path == FixtureQuoteSite::QuotePath ? 'Q' : 'H';
        return letters;
    }

    size_t quoteRequests() const { return requestsFor(FixtureQuoteSite::QuotePath); }
    size_t historyRequests() const { return requestsFor(FixtureQuoteSite::HistoryPath); }

    std::array<RecordingObserver, 3> observers;
    std::unique_ptr<PriceUpdater> updater;
    const std::shared_ptr<Gate> quoteGate = std::make_shared<Gate>();
    std::shared_ptr<Gate> historyGate = std::make_shared<Gate>();
};

bool heard(const RecordingObserver& observer, const std::string& what)
{
    return std::find(observer.heard.begin(), observer.heard.end(), what) != observer.heard.end();
}

} // namespace

TEST_F(UpdateCycle, WithoutCodesTheObserversHearOnlyThatTheCycleEnded)
{
    startUpdater({}, 2);
    updater->makeHistoryDue(); // a due refresh has no code to refresh
    OperationOptions::CurrentPriceUpdateMins = 3;
    ASSERT_TRUE(waitUntil([&] { return observers[1].heardUpdated(); }));
    for (const RecordingObserver& observer : {observers[0], observers[1]}) {
        EXPECT_EQ(observer.heard, std::vector<std::string>{"updated"});
        EXPECT_TRUE(observer.alwaysHeldAndQuiet);
    }
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(ui.statusTexts.empty());
    EXPECT_FALSE(quietMode()) << "the updater's quiet stretches stay on its thread";
    ASSERT_TRUE(waitUntil([&] { return updater->periodMs() == 3 * 60 * 1000; })) << "the option read again";
}

TEST_F(UpdateCycle, WatchedCodesGetTheirPricesAndTheObserversHearOfEach)
{
    // NAP.AX has no price ("N/A"): it keeps its old one and nobody hears of it.
    startUpdater({bhp, u"NAP.AX", tst}, 1, 1.0);
    ASSERT_TRUE(waitUntil([&] { return observers[0].heardUpdated(); }));
    const std::vector<std::string> expected = {currentHeard("BHP.AX", 12.34), currentHeard("TST.AX", 0.455),
                                               "updated"};
    EXPECT_EQ(observers[0].heard, expected);
    EXPECT_TRUE(observers[0].alwaysHeldAndQuiet);
    EXPECT_DOUBLE_EQ(updater->getCurrentPrice(bhp), 12.34);
    EXPECT_DOUBLE_EQ(updater->getCurrentPrice(u"NAP.AX"), 1.0);
    EXPECT_DOUBLE_EQ(updater->getCurrentPrice(tst), 0.455);
    const std::vector<String> status = {u"updating current price for BHP.AX", u"updating current price for NAP.AX",
                                        u"updating current price for TST.AX"};
    EXPECT_EQ(ui.statusTexts, status);
    EXPECT_EQ(historyRequests(), 0u) << "recent history is not due yet";
}

TEST_F(UpdateCycle, AFailureEndsTheCycleWithTheCodesAfterItUntouched)
{
    // In code order: BHP.AX, DIV.AX, IBM (failing), TST.AX, TSW.SW.
    failQuoteOf("IBM");
    startUpdater({bhp, tst, u"IBM", u"DIV.AX", u"TSW.SW"}, 1, 1.0);
    ASSERT_TRUE(waitUntil([&] { return failureShown("PriceUpdater::threadFunction failed: "); }));
    const std::vector<std::string> expected = {currentHeard("BHP.AX", 12.34), currentHeard("DIV.AX", 3.21)};
    EXPECT_EQ(observers[0].heard, expected) << "no pricesUpdated after a failure";
    const std::pair<const char16_t*, double> prices[] = {
        {u"BHP.AX", 12.34}, {u"DIV.AX", 3.21}, {u"IBM", 1.0}, {u"TST.AX", 1.0}, {u"TSW.SW", 1.0}};
    for (const auto& price : prices) EXPECT_DOUBLE_EQ(updater->getCurrentPrice(price.first), price.second);
    EXPECT_EQ(ui.lastingStatusTexts.back(),
              String(u"PriceUpdater::threadFunction failed: HTTPException : Win32HTTPClient::getResponse - HTTP GET "
                     u"failed \nwith code: 500 and status: Internal Server Error"));
    EXPECT_EQ(quoteRequests(), 3u);
    EXPECT_TRUE(ui.shown().empty()) << "nothing asked";
}

// Observers are called on the updater's thread: whatever one throws ends that
// cycle only, and the next cycle comes.
TEST_F(UpdateCycle, AnObserversFailureEndsOnlyThatCycle)
{
    startUpdater({bhp});
    int calls = 0;
    observers[0].duringCurrentPrice = [&calls](const String&) {
        if (++calls == 1) throw std::out_of_range("no such row");
    };
    ASSERT_TRUE(waitUntil([&] { return failureShown("PriceUpdater::threadFunction failed: "); }));
    EXPECT_EQ(ui.lastingStatusTexts.back(), u"PriceUpdater::threadFunction failed: no such row");
    EXPECT_FALSE(observers[0].heardUpdated());
    updater->wakeUp();
    ASSERT_TRUE(waitUntil([&] { return observers[0].heardUpdated(); }));
}

// Observers are held in address order: observers[0] is called before [1] and [2].
TEST_F(UpdateCycle, ObserversThatComeAndGoDuringANotification)
{
    startUpdater({bhp, tst}, 2);
    observers[0].duringCurrentPrice = [this](const String&) {
        updater->removeObserver(&observers[1]);
        updater->addObserver(&observers[2]);
    };
    ASSERT_TRUE(waitUntil([&] { return observers[0].heardUpdated() && observers[2].heardUpdated(); }));
    EXPECT_TRUE(observers[1].heard.empty()) << "unregistered before its turn";
    const std::vector<std::string> rest = {currentHeard("TST.AX", 0.455), "updated"};
    EXPECT_EQ(observers[2].heard, rest) << "registered during BHP.AX's announcement: hears every one after it";

    observers[2].heard.clear();
    updater->wakeUp();
    ASSERT_TRUE(waitUntil([&] { return observers[2].heardUpdated(); }));
    const std::vector<std::string> cycle = {currentHeard("BHP.AX", 12.34), currentHeard("TST.AX", 0.455), "updated"};
    EXPECT_EQ(observers[2].heard, cycle);
    EXPECT_TRUE(observers[1].heard.empty());
}

// A view first shown while a cycle runs (a holdings table) registers as it is
// made and then reads the prices stored so far; every price the cycle fetches
// after that reaches it, and so does the cycle's end, or its rows would keep
// the cached close until the next cycle.
TEST_F(UpdateCycle, AnObserverRegisteredDuringTheCycleHearsEveryPriceFetchedAfter)
{
    site.holdQuoteOf("TST.AX", quoteGate);
    startUpdater({bhp, tst});
    ASSERT_TRUE(waitUntil([&] { return quoteRequests() == 2; })) << "the cycle never asked for TST.AX";

    // As a table is made: registered, then the prices read (the test holds the main mutex).
    updater->addObserver(&observers[1]);
    EXPECT_DOUBLE_EQ(updater->getCurrentPrice(bhp), 12.34) << "fetched before: read by the view itself";
    EXPECT_DOUBLE_EQ(updater->getCurrentPrice(tst), 0.0);
    quoteGate->open();

    ASSERT_TRUE(waitUntil([&] { return observers[0].heardUpdated(); }));
    ASSERT_TRUE(waitUntil([&] { return observers[1].heardUpdated(); }))
        << "the view heard nothing of the cycle it was made in: " << ::testing::PrintToString(observers[1].heard);
    const std::vector<std::string> after = {currentHeard("TST.AX", 0.455), "updated"};
    EXPECT_EQ(observers[1].heard, after);
    EXPECT_TRUE(observers[1].alwaysHeldAndQuiet);
    const std::vector<std::string> whole = {currentHeard("BHP.AX", 12.34), currentHeard("TST.AX", 0.455), "updated"};
    EXPECT_EQ(observers[0].heard, whole);
}

TEST_F(UpdateCycle, ACodeRemovedDuringTheCycleIsStillAnnouncedButKeepsNoPrice)
{
    startUpdater({bhp, tst});
    observers[0].duringCurrentPrice = [this](const String& code) {
        if (code == bhp) updater->removeCode(tst);
    };
    ASSERT_TRUE(waitUntil([&] { return observers[0].heardUpdated(); }));
    const std::vector<std::string> expected = {currentHeard("BHP.AX", 12.34), currentHeard("TST.AX", 0.455),
                                               "updated"};
    EXPECT_EQ(observers[0].heard, expected);
    EXPECT_FALSE(updater->hasCode(tst));
}

// Recent history falls due a period after the start and then a period after
// each refresh; a refresh announces the days of the last seven whose close it
// added or changed, newest first.
TEST_F(UpdateCycle, TheRefreshOfRecentHistoryAnnouncesAddedAndChangedDays)
{
    const Date today(2024, 5, 15); // a Wednesday
    Date::setViewDate(today);
    auto siteClose = [](int day) { return FixtureQuoteSite::closeOn("BHP.AX", Date(2024, 5, day)); };
    service().setCachedPrice(bhp, Date(2024, 5, 9), siteClose(9));
    service().setCachedPrice(bhp, Date(2024, 5, 10), siteClose(10));
    service().setCachedPrice(bhp, Date(2024, 5, 11), siteClose(10)); // the weekend carries Friday's close
    service().setCachedPrice(bhp, Date(2024, 5, 12), siteClose(10));
    // 13 May missing; 14 May with a close the site does not have.
    service().setCachedPrice(bhp, Date(2024, 5, 14), 1.0);
    service().setCachedPrice(bhp, today, siteClose(15));

    startUpdater({bhp});
    ASSERT_TRUE(waitUntil([&] { return observers[0].heardUpdated(); }));
    EXPECT_EQ(historyRequests(), 0u) << "not due in the first cycle";

    updater->makeHistoryDue();
    observers[0].heard.clear();
    updater->wakeUp();
    ASSERT_TRUE(waitUntil([&] { return observers[0].heardUpdated(); }));
    const std::vector<std::string> expected = {currentHeard("BHP.AX", 12.34), historicalHeard(Date(2024, 5, 14)),
                                               historicalHeard(Date(2024, 5, 13)), "updated"};
    EXPECT_EQ(observers[0].heard, expected);
    EXPECT_TRUE(observers[0].alwaysHeldAndQuiet);
    ASSERT_EQ(historyRequests(), 1u);
    const auto window = FixtureQuoteSite::historyRange(server.requests().back());
    EXPECT_EQ(window.first.toString(3), Date(2024, 2, 18).toString(3)) << "up to today: today - 92 + 5 to today";
    EXPECT_EQ(window.second.toString(3), today.toString(3));
    EXPECT_EQ(ui.statusTexts.back(), u"updating recent historical prices for BHP.AX");

    observers[0].heard.clear();
    updater->wakeUp();
    ASSERT_TRUE(waitUntil([&] { return observers[0].heardUpdated(); }));
    EXPECT_EQ(historyRequests(), 1u) << "the next refresh is a period away";
}

TEST_F(UpdateCycle, AStopDuringASlowRequestEndsTheCycleAtOnce)
{
    server.stall(FixtureQuoteSite::QuotePath);
    startUpdater({bhp, tst});
    ASSERT_TRUE(waitUntil([&] { return quoteRequests() == 1; }));
    const Clock::time_point start = Clock::now();
    updater->stopAndWait();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_LT(seconds, CurlHTTPClient::ReceiveTimeoutMs / 1000.0 - 2) << "the request was abandoned, not waited out";
    EXPECT_TRUE(observers[0].heard.empty());
    EXPECT_DOUBLE_EQ(updater->getCurrentPrice(bhp), 0.0);
    EXPECT_EQ(quoteRequests(), 1u) << "no code after the stop";
    EXPECT_EQ(ui.statusTexts, std::vector<String>{String(u"updating current price for BHP.AX")})
        << "a stop is no failure";
    EXPECT_TRUE(ui.lastingStatusTexts.empty());
}

// The user sets a view date while a cycle runs: the price fetched is today's,
// so it is written as today's close, and every past day keeps its own.
TEST_F(UpdateCycle, ACurrentPriceIsTodaysCloseWhateverDayIsViewed)
{
    const Date today = Date::systemToday();
    Date lastWeek(today);
    lastWeek.addDays(-7);
    Date yesterday(today);
    yesterday.addDays(-1);
    service().setCachedPrice(bhp, lastWeek, 43.63);
    service().setCachedPrice(bhp, yesterday, 44.5);
    site.serveQuotesAfter([lastWeek](const std::string&) -> std::optional<FixtureResponse> {
        Date::setViewDate(lastWeek);
        return std::nullopt;
    });
    startUpdater({bhp});
    updater->addObserver(&service());
    ASSERT_TRUE(waitUntil([&] { return observers[0].heardUpdated(); }));
    ASSERT_TRUE(Date::isViewDateSet());
    EXPECT_DOUBLE_EQ(service().getCachedPrice(bhp, lastWeek, 0), 43.63);
    EXPECT_DOUBLE_EQ(service().getCachedPrice(bhp, yesterday, 0), 44.5);
    ASSERT_TRUE(service().isCached(bhp, today));
    EXPECT_DOUBLE_EQ(service().getCachedPrice(bhp, today, 0), 12.34);
}

// A cycle the user asked for hands the site's failure to the observers, which
// ask the user on the GUI thread; nobody watches the updater's own cycles,
// whose failures stay in the status line.
TEST_F(UpdateCycle, ACycleTheUserAskedForHandsTheSitesFailureToTheObservers)
{
    const std::string failure = "PriceUpdater::threadFunction failed: HTTPException : Win32HTTPClient::getResponse - "
                                "HTTP GET failed \nwith code: 500 and status: Internal Server Error";
    failQuoteOf("IBM");
    startUpdater({u"IBM"});
    ASSERT_TRUE(waitUntil([&] { return failureShown("PriceUpdater::threadFunction failed: "); }));
    EXPECT_TRUE(observers[0].heard.empty());
    updater->wakeUpForUser();
    ASSERT_TRUE(waitUntil([&] { return !observers[0].heard.empty(); }));
    EXPECT_EQ(observers[0].heard, std::vector<std::string>{"refresh failed IBM: " + failure});
    EXPECT_TRUE(observers[0].alwaysHeldAndQuiet);
    EXPECT_EQ(ui.lastingStatusTexts.size(), 1u) << "the observers tell it";
    EXPECT_TRUE(ui.shown().empty()) << "nothing asked on the updater's thread";
}

namespace {

// The weekday the days back, or the one before it: a weekend day holds the
// Friday's close.
Date weekdayAgo(int days)
{
    Date day(Date::systemToday().julianDay() - days);
    while (day.isWeekend()) day.addDays(-1);
    return day;
}

} // namespace

// A view asks for a day the cache lacks: the updater's thread fetches its
// page, once however often it was asked, and tells the observers; a pass
// woken so asks for no current price.
TEST_F(UpdateCycle, ADayAViewWaitsForIsFetchedOnTheThreadAndAnnounced)
{
    startUpdater({bhp});
    ASSERT_TRUE(waitUntil([&] { return observers[0].heardUpdated(); }));
    const size_t quotes = quoteRequests();
    const size_t pages = historyRequests();
    const Date day = weekdayAgo(40);
    ASSERT_FALSE(service().isCached(bhp, day));

    updater->fetchHistoryLater(bhp, day, true);
    updater->fetchHistoryLater(bhp, day, true);
    EXPECT_TRUE(updater->awaitsHistory());
    ASSERT_TRUE(waitUntil([&] { return !updater->awaitsHistory(); }));

    EXPECT_EQ(historyRequests(), pages + 1) << "one page for the day, asked twice";
    EXPECT_EQ(quoteRequests(), quotes) << "the view's request ran a cycle";
    ASSERT_TRUE(service().isCached(bhp, day));
    EXPECT_DOUBLE_EQ(service().getCachedPrice(bhp, day, 0), FixtureQuoteSite::closeOn("BHP.AX", day));
    EXPECT_EQ(std::count(observers[0].heard.begin(), observers[0].heard.end(), "history BHP.AX"), 1)
        << "the day asked twice was served twice";
    EXPECT_TRUE(observers[0].alwaysHeldAndQuiet);
}

// A page that fails, or that leaves the day out, is not asked for again that
// day: the refill it announces finds the window asked in vain.
TEST_F(UpdateCycle, ADayThePageDoesNotGiveIsAskedForOnceAndStillAnnounced)
{
    site.setRowsPerPage(3); // the newest three rows of a window, never its first day
    startUpdater({bhp});
    ASSERT_TRUE(waitUntil([&] { return observers[0].heardUpdated(); }));
    const size_t pages = historyRequests();
    const Date day = weekdayAgo(60);

    for (int ask = 0; ask < 2; ++ask) {
        updater->fetchHistoryLater(bhp, day, false);
        ASSERT_TRUE(waitUntil([&] { return !updater->awaitsHistory(); }));
    }
    EXPECT_EQ(historyRequests(), pages + 1);
    EXPECT_FALSE(service().isCached(bhp, day));
    EXPECT_TRUE(service().askedToday(bhp, service().historyWindow(day, false)));
    EXPECT_EQ(std::count(observers[0].heard.begin(), observers[0].heard.end(), "history BHP.AX"), 2);
}

// Under heldPricesOnly the service answers from the cache, and hands a day it
// lacks to its updater without a request.
TEST_F(UpdateCycle, HeldPricesOnlyHandsAMissingDayToTheUpdater)
{
    service().updater.stopAndWait(); // nothing served: the request stays in its list
    const Date day = weekdayAgo(30);
    const size_t pages = historyRequests();
    {
        const HeldPricesOnlyGuard heldOnly;
        EXPECT_THROW(service().historicalPrice(bhp, day, true), PricePendingException);
    }
    EXPECT_FALSE(service().updater.isRunning()) << "the view's request started the stopped updater";
    EXPECT_EQ(historyRequests(), pages);
    EXPECT_TRUE(service().updater.awaitsHistory());
    service().updater.fetchWantedHistoryNow();
    EXPECT_EQ(historyRequests(), pages + 1);
    const HeldPricesOnlyGuard heldOnly;
    EXPECT_DOUBLE_EQ(service().historicalPrice(bhp, day, true), FixtureQuoteSite::closeOn("BHP.AX", day));
}

// A view's request while the updater is stopped (offline, closing) starts
// nothing: it waits for the next start, as does the day a stop interrupted.
TEST_F(UpdateCycle, AStoppedUpdaterKeepsTheViewsRequestsForItsNextStart)
{
    holdHistory();
    startUpdater({bhp});
    ASSERT_TRUE(waitUntil([&] { return observers[0].heardUpdated(); })) << "the first cycle never ended";
    const Date interrupted = weekdayAgo(40);
    const Date askedWhileStopped = weekdayAgo(240);
    updater->fetchHistoryLater(bhp, interrupted, true);
    ASSERT_TRUE(waitUntil([&] { return historyRequests() == 1; })) << "the day's page was never asked for";
    updater->stopAndWait();
    updater->fetchHistoryLater(bhp, askedWhileStopped, true);
    EXPECT_FALSE(updater->isRunning()) << "the view's request started the stopped updater";
    EXPECT_TRUE(updater->awaitsHistory());
    EXPECT_EQ(historyRequests(), 1u);

    historyGate->open();
    observers[0].heard.clear();
    updater->start();
    ASSERT_TRUE(waitUntil([&] { return heard(observers[0], "updated") && !updater->awaitsHistory(); }))
        << "the start served neither its cycle nor the days kept for it: "
        << ::testing::PrintToString(observers[0].heard);
    EXPECT_TRUE(service().isCached(bhp, interrupted)) << "the day the stop interrupted was dropped";
    EXPECT_TRUE(service().isCached(bhp, askedWhileStopped));
    const std::vector<std::string> expected = {currentHeard("BHP.AX", 12.34), "updated", "history BHP.AX",
                                               "history BHP.AX"};
    EXPECT_EQ(observers[0].heard, expected) << "a start begins with a cycle";
}

// A page the updater cannot read (a row whose date reads "Total") fails its
// day as a page the site failed does: the window is remembered as asked in
// vain, the views hear of it, the status line shows it, and the cycle goes on
// with the next code.
TEST_F(UpdateCycle, APageThatCannotBeReadFailsItsDayAndTheCycleGoesOn)
{
    holdHistory([](std::vector<std::string>& days) {
        days.push_back("<tr><td>Total</td><td></td><td></td><td></td><td>1,234.50</td><td>98,765</td>"
                       "<td>1,234.50</td></tr>\n");
    });
    historyGate->open();
    const Date day = weekdayAgo(40);
    startUpdater({bhp, u"DIV.AX", tst});
    updater->fetchHistoryLater(bhp, day, true);
    ASSERT_TRUE(waitUntil([&] { return observers[0].heardUpdated() && !updater->awaitsHistory(); }))
        << "the cycle never ended: " << ::testing::PrintToString(observers[0].heard);
    const std::vector<std::string> expected = {currentHeard("BHP.AX", 12.34), "history BHP.AX",
                                               currentHeard("DIV.AX", 3.21), currentHeard("TST.AX", 0.455), "updated"};
    EXPECT_EQ(observers[0].heard, expected);
    EXPECT_FALSE(service().isCached(bhp, day));
    EXPECT_TRUE(service().askedToday(bhp, service().historyWindow(day, true)));
    EXPECT_TRUE(failureShown("PriceUpdater::threadFunction failed: ")) << "the failure went unannounced";

    updater->fetchHistoryLater(bhp, day, true);
    ASSERT_TRUE(waitUntil([&] { return !updater->awaitsHistory(); }));
    EXPECT_EQ(historyRequests(), 1u) << "the page that failed was asked again";
}

// The days views queued and the current prices take turns: a cycle, the
// first after a start or one the user asks for while the queue is served,
// asks its first code at once and serves at most one queued day between two
// codes; the days left follow the cycle.
TEST_F(UpdateCycle, ACycleAndTheQueuedDaysTakeTurns)
{
    constexpr int queuedDays = 6;
    const std::vector<String> codes = {bhp, u"DIV.AX", tst, u"TSW.SW"};
    // Days whose windows of about 92 days hold no other's, nor those of the other case.
    const auto queueDays = [this](int firstDaysAgo) {
        for (int k = 0; k < queuedDays; ++k)
            updater->fetchHistoryLater(bhp, weekdayAgo(firstDaysAgo + 100 * k), true);
    };
    for (const bool byTheUser : {false, true}) {
        SCOPED_TRACE(byTheUser ? "Refresh Prices while the queue is served" : "the first cycle after a start");
        historyGate = std::make_shared<Gate>();
        holdHistory();
        for (RecordingObserver& observer : observers) observer.heard.clear();
        startUpdater(codes);
        size_t first = server.requests().size();
        if (byTheUser) {
            ASSERT_TRUE(waitUntil([&] { return observers[0].heardUpdated(); })) << "the first cycle never ended";
            observers[0].heard.clear();
            first = server.requests().size();
            queueDays(1000);
            ASSERT_TRUE(waitUntil([&] { return server.requests().size() == first + 1; }))
                << "the first queued day was never asked for";
            updater->wakeUpForUser();
        } else {
            queueDays(40); // before the thread's first pass, which waits for the main mutex
        }
        historyGate->open();
        ASSERT_TRUE(waitUntil([&] { return heard(observers[0], "updated") && !updater->awaitsHistory(); }))
            << "the cycle or the queue never ended: " << ::testing::PrintToString(observers[0].heard);
        const std::string letters = requestLetters(first);
        EXPECT_EQ(std::count(letters.begin(), letters.end(), 'Q'), long(codes.size())) << letters;
        EXPECT_EQ(std::count(letters.begin(), letters.end(), 'H'), long(queuedDays)) << letters;
        const std::string cycle = letters.substr(0, letters.rfind('Q') + 1);
        EXPECT_EQ(cycle.find("HH"), std::string::npos) << "queued days held back the prices: " << letters;
        EXPECT_LE(cycle.find('Q'), 1u) << "the first quote waited for the queue: " << letters;
        updater.reset();
    }
}

// The queue and the requests for a cycle are the shared model's: a call
// without the main mutex is refused every time, not only when the thread
// happens to change them meanwhile.
TEST_F(UpdateCycle, ItsRequestsRefuseACallerWithoutTheMainMutex)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    startUpdater({});
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"PriceUpdater::fetchHistoryLater", [this] { updater->fetchHistoryLater(bhp, Date::systemToday(), false); }},
        {"PriceUpdater::awaitsHistory", [this] { updater->awaitsHistory(); }},
        {"PriceUpdater::askForCycle", [this] { updater->askForCycle(); }},
        {"PriceUpdater::wakeUpForUser", [this] { updater->wakeUpForUser(); }},
    };
    const MainMutex::FullRelease released(mainMutex());
    for (const auto& call : calls) {
        SCOPED_TRACE(call.first);
#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
        EXPECT_THROW(call.second(), std::logic_error);
#else
        EXPECT_DEATH(call.second(), std::string(call.first) + " called without the main mutex held");
#endif
    }
}
