// The price updater's cycle against the fixture quote site: an updater of the
// test's own starts its first cycle at once, and wakeUp runs the next one
// without waiting out the period. The test holds the main mutex as a command
// would, and gives it up only while it waits for the updater.
#include "PriceServiceFixture.h"

#include "foundation/Exception.h"
#include "foundation/OperationOptions.h"
#include "foundation/QuietMode.h"
#include "internet/http/CurlHTTPClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <thread>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

using Clock = std::chrono::steady_clock;

const String tst(u"TST.AX");
// The status line's start when a page of BHP.AX's history failed.
const std::string historyFailure = "PriceUpdater::threadFunction failed: historical prices for BHP.AX: ";

// Records what it hears as text, and whether each call came on the updater's
// thread with the main mutex held and quietMode set there.
struct RecordingObserver : PriceUpdater::PricesObserver
{
    std::vector<std::string> heard;
    // The texts of the failures requestedRefreshFailed handed over.
    std::vector<std::string> refreshFailures;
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
        note("refresh failed " + code.toUTF8());
        refreshFailures.push_back(failure.toUTF8());
    }
    void requestedRefreshCannotPrice(const String& code) override { note("cannot price " + code.toUTF8()); }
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

// A history page of the site's, the days as change leaves them.
FixtureResponse sitesHistoryPage(const FixtureRequest& request, const FixtureQuoteSite::DayOrder& change = {})
{
    const auto range = FixtureQuoteSite::historyRange(request);
    FixtureResponse response;
    response.headers = {{"Content-Type", "text/html"}};
    response.body = FixtureQuoteSite::historyPage({queryValue(request.query, "s"), "", "ASX", ""}, range.first,
                                                  range.second, 66, change);
    return response;
}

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

    // Answers the quote request of the code with the answer, the site's page
    // to any other.
    void answerQuoteOf(const std::string& failing, const FixtureResponse& answer)
    {
        site.serveQuotesAfter([failing, answer](const std::string& code) -> std::optional<FixtureResponse> {
            if (code != failing) return std::nullopt;
            return answer;
        });
    }

    // Answers each history request with the site's page once historyGate
    // opens, its days as change leaves them.
    void holdHistory(const FixtureQuoteSite::DayOrder& change = {})
    {
        server.handle(FixtureQuoteSite::HistoryPath, [gate = historyGate, change](const FixtureRequest& request) {
            gate->waitOpen();
            return sitesHistoryPage(request, change);
        });
    }

    // Answers the history requests of the failing code with the answer, any
    // other code's at once with the site's page.
    void failHistoryOf(const std::string& failing, const FixtureHandler& answer)
    {
        server.handle(FixtureQuoteSite::HistoryPath, [failing, answer](const FixtureRequest& request) {
            if (queryValue(request.query, "s") == failing) return answer(request);
            return sitesHistoryPage(request);
        });
    }

    // The failure the status line has shown since the count of lasting texts
    // was shown; "" when none.
    std::string failureShownSince(size_t shown) const
    {
        return ui.lastingStatusTexts.size() > shown ? ui.lastingStatusTexts[shown].toUTF8() : std::string();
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

bool heardStarting(const RecordingObserver& observer, const std::string& start)
{
    return std::any_of(observer.heard.begin(), observer.heard.end(),
                       [&start](const std::string& what) { return what.rfind(start, 0) == 0; });
}

// What the observer heard up to the first end of a cycle, the closes of
// single days left out.
std::vector<std::string> heardUpToTheFirstEnd(const RecordingObserver& observer)
{
    std::vector<std::string> whole;
    for (const std::string& what : observer.heard) {
        if (what.rfind("historical ", 0) == 0) continue;
        whole.push_back(what);
        if (what == "updated") break;
    }
    return whole;
}

// Every row's date reads "Total": no row names a day, and the page has none to give.
void dateEveryRowTotal(std::vector<std::string>& days)
{
    for (std::string& rows : days)
        for (size_t at = rows.find("<tr><td>"); at != std::string::npos; at = rows.find("<tr><td>", at + 1))
            rows.replace(at + 8, rows.find("</td>", at) - at - 8, "Total");
}

FixtureResponse randomBytes()
{
    std::mt19937 bytes(90);
    FixtureResponse response;
    response.body.resize(4096);
    for (char& byte : response.body) byte = char(bytes());
    return response;
}

FixtureResponse pageOverTheSizeLimit()
{
    FixtureResponse response;
    response.kind = FixtureResponse::Kind::Flood;
    response.body = "<td>0</td>";
    response.floodBytes = CurlHTTPClient::PageLimitBytes + (std::uint64_t(1) << 20);
    return response;
}

// A history page the updater cannot read, in a form a site may give it.
struct UnreadableHistoryPage
{
    const char* form;
    FixtureHandler answer;
};

const std::vector<UnreadableHistoryPage>& unreadableHistoryPages()
{
    static const std::vector<UnreadableHistoryPage> pages = {
        {"every row dated Total",
         [](const FixtureRequest& request) { return sitesHistoryPage(request, dateEveryRowTotal); }},
        {"random bytes", [](const FixtureRequest&) { return randomBytes(); }},
        {"HTTP 500", [](const FixtureRequest&) { return statusAnswer(500, "Internal Server Error"); }},
        {"a page over the size limit", [](const FixtureRequest&) { return pageOverTheSizeLimit(); }},
    };
    return pages;
}

// The pages of recent history that fail their code alone: those that cannot
// be read, and a redirect round in a loop (a request each time round).
std::vector<UnreadableHistoryPage> failingRecentHistoryPages()
{
    std::vector<UnreadableHistoryPage> pages = unreadableHistoryPages();
    pages.push_back({"a redirect round in a loop", [](const FixtureRequest& request) {
                         FixtureResponse response = statusAnswer(302, "Found");
                         response.headers = {{"Location", request.target}};
                         return response;
                     }});
    return pages;
}

// What the site gives for the quote of one code, whether that is the site's
// answer about the code or a site that cannot be reached, and whether it may
// say that the site no longer knows the code (a page it gave that does not
// read, never an error status, a redirect or a time-out).
struct QuoteAnswer
{
    const char* form;
    bool siteAnswers;
    std::function<FixtureResponse(const FixtureWebServer& server)> answer;
    bool mayBeUnknown = false;
};

const std::vector<QuoteAnswer>& quoteAnswers()
{
    static const std::vector<QuoteAnswer> answers = {
        {"HTTP 404", true, [](const FixtureWebServer&) { return statusAnswer(404, "Not Found"); }},
        {"HTTP 500", true, [](const FixtureWebServer&) { return statusAnswer(500, "Internal Server Error"); }},
        {"its no such code page", true,
         [](const FixtureWebServer&) {
             FixtureResponse response;
             response.headers = {{"Content-Type", "text/html"}};
             response.body = FixtureQuoteSite::noSuchCodePage("IBM");
             return response;
         },
         true},
        {"random bytes", true, [](const FixtureWebServer&) { return randomBytes(); }, true},
        {"a page over the size limit", true, [](const FixtureWebServer&) { return pageOverTheSizeLimit(); }},
        {"a redirect round in a loop", true,
         [](const FixtureWebServer&) {
             FixtureResponse response = statusAnswer(302, "Found");
             response.headers = {{"Location", "/q?s=IBM"}};
             return response;
         }},
        {"a refused connection", false, [](const FixtureWebServer& server) { return server.refusedConnection(); }},
        // One page held past the time-out, the site answering the others.
        {"no answer within the receive time-out", true,
         [](const FixtureWebServer&) {
             FixtureResponse response;
             response.kind = FixtureResponse::Kind::Stall;
             return response;
         }},
    };
    return answers;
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

// A quote the site answers (any status, its "no such code" page, a page that
// cannot be read or is over the size limit) fails its code only, in a cycle
// nobody asked for as in the user's Refresh Prices: the status line tells it,
// the codes after it get their prices and the cycle ends as any other, and
// nobody is asked about the site. Only a site that cannot be reached ends the
// pass; the user's refresh then hands its failure to the observers, which ask
// the user on the GUI thread, and the user's refresh alone tells them of a
// code whose page the site gave unread while it priced others (never of an
// error status, a redirect or a time-out). Whether a pass went on past
// the failing code shows once it has ended: the site then answers the code
// again, and a cycle is asked for.
TEST_F(UpdateCycle, AQuoteTheSiteAnswersFailsItsCodeOnlyASiteNotReachedEndsThePass)
{
    const std::string prefix = "PriceUpdater::threadFunction failed: ";
    // In code order: BHP.AX, DIV.AX, IBM (failing), TST.AX, TSW.SW.
    const std::vector<std::string> before = {currentHeard("BHP.AX", 12.34), currentHeard("DIV.AX", 3.21)};
    const std::vector<std::string> after = {currentHeard("TST.AX", 0.455), currentHeard("TSW.SW", 88.1)};
    std::vector<std::string> wholeCycle = before;
    wholeCycle.push_back(currentHeard("IBM", 105.2));
    wholeCycle.insert(wholeCycle.end(), after.begin(), after.end());
    wholeCycle.push_back("updated");
    const auto joined = [](std::vector<std::string> first, const std::vector<std::string>& rest) {
        first.insert(first.end(), rest.begin(), rest.end());
        return first;
    };
    for (const QuoteAnswer& row : quoteAnswers()) {
        SCOPED_TRACE(row.form);
        const FixtureResponse failing = row.answer(server);
        answerQuoteOf("IBM", failing);
        observers[0] = RecordingObserver();
        size_t shown = ui.lastingStatusTexts.size();
        startUpdater({bhp, tst, u"IBM", u"DIV.AX", u"TSW.SW"}, 1, 1.0);
        ASSERT_TRUE(waitUntil([&] { return ui.lastingStatusTexts.size() > shown; })) << "no failure told";
        const std::string told = failureShownSince(shown);
        site.serve();
        updater->wakeUp();
        ASSERT_TRUE(waitUntil([&] { return observers[0].heardUpdated(); })) << "no cycle ended";
        if (row.siteAnswers) {
            EXPECT_EQ(told.rfind(prefix + "current price for IBM: ", 0), 0u) << told;
            EXPECT_EQ(heardUpToTheFirstEnd(observers[0]), joined(joined(before, after), {"updated"}))
                << "a cycle nobody asked for went on past the code";
        } else {
            EXPECT_EQ(told.rfind(prefix + "HTTPException : ", 0), 0u) << told;
            EXPECT_EQ(heardUpToTheFirstEnd(observers[0]), joined(before, wholeCycle)) << "the pass ended at the code";
        }

        // The cycle woken above may still run: a new start's first pass is the user's.
        updater->stopAndWait();
        answerQuoteOf("IBM", failing);
        observers[0].heard.clear();
        shown = ui.lastingStatusTexts.size();
        updater->start();
        updater->wakeUpForUser();
        ASSERT_TRUE(waitUntil([&] {
            return ui.lastingStatusTexts.size() > shown || heardStarting(observers[0], "refresh failed");
        })) << "the user's refresh told no failure";
        site.serve();
        updater->wakeUp();
        ASSERT_TRUE(waitUntil([&] { return observers[0].heardUpdated(); })) << "no cycle ended";
        if (row.siteAnswers) {
            EXPECT_EQ(failureShownSince(shown).rfind(prefix + "current price for IBM: ", 0), 0u)
                << failureShownSince(shown);
            const std::vector<std::string> told = row.mayBeUnknown ? std::vector<std::string>{"cannot price IBM", "updated"}
                                                                   : std::vector<std::string>{"updated"};
            EXPECT_EQ(heardUpToTheFirstEnd(observers[0]), joined(joined(before, after), told))
                << "the user's refresh went on past the code and told of an unread page alone, after its quotes";
            EXPECT_TRUE(observers[0].refreshFailures.empty());
        } else {
            EXPECT_EQ(heardUpToTheFirstEnd(observers[0]), joined(joined(before, {"refresh failed IBM"}), wholeCycle));
            ASSERT_EQ(observers[0].refreshFailures.size(), 1u);
            EXPECT_EQ(observers[0].refreshFailures[0].rfind(prefix + "HTTPException : ", 0), 0u)
                << observers[0].refreshFailures[0];
            EXPECT_EQ(ui.lastingStatusTexts.size(), shown) << "the observers tell it";
        }
        EXPECT_TRUE(observers[0].alwaysHeldAndQuiet);
        EXPECT_TRUE(ui.shown().empty()) << "nothing asked on the updater's thread";
        updater.reset();
    }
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
// added or changed, newest first, and then the code, once, whatever the page
// changed: the window builds again the days the closes touch.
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
                                               historicalHeard(Date(2024, 5, 13)), "history BHP.AX", "updated"};
    EXPECT_EQ(observers[0].heard, expected);
    EXPECT_TRUE(observers[0].alwaysHeldAndQuiet);
    ASSERT_EQ(historyRequests(), 1u);
    const auto window = FixtureQuoteSite::historyRange(server.requests().back());
    EXPECT_EQ(window.first.toString(3), Date(2024, 2, 14).toString(3))
        << "up to today: today - 92 to today, less the days a page of 66 weekdays cannot hold";
    EXPECT_EQ(window.second.toString(3), today.toString(3));
    EXPECT_EQ(ui.statusTexts.back(), u"updating recent historical prices for BHP.AX");

    observers[0].heard.clear();
    updater->wakeUp();
    ASSERT_TRUE(waitUntil([&] { return observers[0].heardUpdated(); }));
    EXPECT_EQ(historyRequests(), 1u) << "the next refresh is a period away";

    updater->makeHistoryDue();
    observers[0].heard.clear();
    updater->wakeUp();
    ASSERT_TRUE(waitUntil([&] { return observers[0].heardUpdated(); }));
    EXPECT_EQ(historyRequests(), 2u);
    const std::vector<std::string> unchanged = {currentHeard("BHP.AX", 12.34), "history BHP.AX", "updated"};
    EXPECT_EQ(observers[0].heard, unchanged) << "a page that changed no close";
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

// Where the site may not be asked the service answers from the cache, and
// hands a day it lacks to its updater without a request.
TEST_F(UpdateCycle, AReadOutsideAWaitHandsAMissingDayToTheUpdater)
{
    service().updater.stopAndWait(); // nothing served: the request stays in its list
    const Date day = weekdayAgo(30);
    const size_t pages = historyRequests();
    EXPECT_THROW(service().historicalPrice(bhp, day, true), PricePendingException);
    EXPECT_FALSE(service().updater.isRunning()) << "the view's request started the stopped updater";
    EXPECT_EQ(historyRequests(), pages);
    EXPECT_TRUE(service().updater.awaitsHistory());
    service().updater.fetchWantedHistoryNow();
    EXPECT_EQ(historyRequests(), pages + 1);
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

// A queued day's page the updater cannot read fails its day as a page the
// site failed does: the window is remembered as asked in vain, the views hear
// of it, the status line tells the page's failure, and the next queued day is
// served. The days are queued after the first cycle, so that no cycle's turn
// serves them.
TEST_F(UpdateCycle, AQueuedPageThatCannotBeReadFailsItsDayAndTheQueueGoesOn)
{
    int nextDays = 40; // a window of about 92 days of its own for each day asked
    for (const UnreadableHistoryPage& page : unreadableHistoryPages()) {
        SCOPED_TRACE(page.form);
        failHistoryOf("BHP.AX", page.answer);
        observers[0].heard.clear();
        startUpdater({bhp, tst});
        ASSERT_TRUE(waitUntil([&] { return observers[0].heardUpdated(); })) << "the first cycle never ended";
        const size_t pages = historyRequests();
        const size_t shown = ui.lastingStatusTexts.size();
        const Date failing = weekdayAgo(nextDays);
        const Date answered = weekdayAgo(nextDays + 100);
        nextDays += 200;
        updater->fetchHistoryLater(bhp, failing, true);
        updater->fetchHistoryLater(tst, answered, true);
        ASSERT_TRUE(waitUntil([&] { return !updater->awaitsHistory(); }))
            << "the queue never ended: " << ::testing::PrintToString(observers[0].heard);

        const std::vector<std::string> expected = {currentHeard("BHP.AX", 12.34), currentHeard("TST.AX", 0.455),
                                                   "updated", "history BHP.AX", "history TST.AX"};
        EXPECT_EQ(observers[0].heard, expected);
        EXPECT_FALSE(service().isCached(bhp, failing));
        EXPECT_TRUE(service().askedToday(bhp, service().historyWindow(failing, true)));
        EXPECT_TRUE(service().isCached(tst, answered)) << "the queue ended at the page that failed";
        EXPECT_EQ(failureShownSince(shown).rfind(historyFailure, 0), 0u) << failureShownSince(shown);

        updater->fetchHistoryLater(bhp, failing, true);
        ASSERT_TRUE(waitUntil([&] { return !updater->awaitsHistory(); }));
        EXPECT_EQ(historyRequests(), pages + 2) << "the page that failed was asked again";
        updater.reset();
    }
}

// A recent-history page the updater cannot read, or one the site answers
// with a redirect round in a loop, is a failed page, in a cycle
// nobody asked for as in the user's Refresh Prices: its window is remembered
// as asked in vain, the views hear of the code, the status line tells the
// page's failure (nobody is asked about a current price), and the cycle goes
// on to the next code.
TEST_F(UpdateCycle, ARecentHistoryPageThatCannotBeReadFailsItsCodeAndTheCycleGoesOn)
{
    const Date today;
    for (const UnreadableHistoryPage& page : failingRecentHistoryPages()) {
        for (const bool byTheUser : {false, true}) {
            SCOPED_TRACE(std::string(page.form) + (byTheUser ? ", Refresh Prices" : ", a cycle nobody asked for"));
            failHistoryOf("BHP.AX", page.answer); // BHP.AX comes first: a pass ended by it asks no other page
            service().askFailedWindowsAgain();    // the case before failed the same window
            observers[0].heard.clear();
            startUpdater({bhp, u"DIV.AX", tst});
            if (byTheUser) {
                ASSERT_TRUE(waitUntil([&] { return observers[0].heardUpdated(); })) << "the first cycle never ended";
                observers[0].heard.clear();
                updater->wakeUpForUser();
            }
            updater->makeHistoryDue();
            const size_t shown = ui.lastingStatusTexts.size();
            // A pass the failure ended is told by the end of a cycle asked for
            // once the failure shows, which comes either way.
            ASSERT_TRUE(waitUntil([&] {
                return heard(observers[0], "updated") || ui.lastingStatusTexts.size() > shown ||
                       heardStarting(observers[0], "refresh failed");
            })) << "the pass never ended";
            updater->wakeUp();
            ASSERT_TRUE(waitUntil([&] { return heard(observers[0], "updated"); }))
                << "no cycle ended: " << ::testing::PrintToString(observers[0].heard);

            const std::vector<std::string> expected = {
                currentHeard("BHP.AX", 12.34), currentHeard("DIV.AX", 3.21), currentHeard("TST.AX", 0.455),
                "history BHP.AX", "history DIV.AX", "history TST.AX", "updated"};
            EXPECT_EQ(heardUpToTheFirstEnd(observers[0]), expected);
            EXPECT_TRUE(service().askedToday(bhp, service().historyWindow(today, true)));
            EXPECT_FALSE(service().askedToday(tst, service().historyWindow(today, true)));
            EXPECT_EQ(failureShownSince(shown).rfind(historyFailure, 0), 0u) << failureShownSince(shown);
            updater.reset();
        }
    }
}

// A stop while a recent-history page is awaited ends the pass at once: the
// page is abandoned, not noted as failed, and nothing after the quotes is
// announced.
TEST_F(UpdateCycle, AStopDuringARecentHistoryPageEndsThePassAtOnce)
{
    server.stall(FixtureQuoteSite::HistoryPath);
    startUpdater({bhp, tst});
    updater->makeHistoryDue();
    ASSERT_TRUE(waitUntil([&] { return historyRequests() == 1; })) << "the recent history was never asked for";
    const Clock::time_point start = Clock::now();
    updater->stopAndWait();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_LT(seconds, CurlHTTPClient::ReceiveTimeoutMs / 1000.0 - 2) << "the request was abandoned, not waited out";
    const std::vector<std::string> quotes = {currentHeard("BHP.AX", 12.34), currentHeard("TST.AX", 0.455)};
    EXPECT_EQ(observers[0].heard, quotes);
    EXPECT_EQ(historyRequests(), 1u) << "no page after the stop";
    EXPECT_TRUE(ui.lastingStatusTexts.empty()) << "a stop is no failure";
    EXPECT_FALSE(service().askedToday(bhp, service().historyWindow(Date(), true)))
        << "the abandoned page was noted as one asked in vain";
}

namespace {

const std::vector<String> fourCodes = {bhp, u"DIV.AX", tst, u"TSW.SW"};

} // namespace

// A cycle nobody asked for (here the first after a start) takes turns with
// the days views queued: its first code at once, then one queued day between
// two codes, and the days left after the cycle; the site answers at once.
TEST_F(UpdateCycle, ACycleNobodyAskedForServesOneQueuedDayBetweenTwoCodes)
{
    startUpdater(fourCodes);
    // Before the thread's first pass, which waits for the main mutex.
    for (int k = 0; k < 6; ++k) updater->fetchHistoryLater(bhp, weekdayAgo(40 + 100 * k), true);
    ASSERT_TRUE(waitUntil([&] { return heard(observers[0], "updated") && !updater->awaitsHistory(); }))
        << "the cycle or the queue never ended: " << ::testing::PrintToString(observers[0].heard);
    // Each code but the first after a queued day, then the days left.
    EXPECT_EQ(requestLetters(0), "Q" "HQ" "HQ" "HQ" "HHH");
}

// The user's Refresh Prices asks every quote before any queued page: the
// page under way is finished, and no other is asked before the last quote,
// whether the user asks while the queue is served between cycles or while a
// cycle takes turns with it (whose codes left are then asked without turns,
// before the user's own cycle).
TEST_F(UpdateCycle, RefreshPricesAsksEveryQuoteBeforeAnyQueuedPage)
{
    struct Case
    {
        const char* when;
        bool duringACycle;
        int firstDaysAgo; // a window of about 92 days of its own for each day
        const char* letters;
        long cycleEnds;
    };
    const Case cases[] = {
        // The page under way, the user's cycle, the days left.
        {"while the queue is served between cycles", false, 40, "H" "QQQQ" "HHHHH", 1},
        // The cycle's first code and its turn, its codes left, the user's cycle, the days left.
        {"while a cycle takes turns with the queue", true, 1000, "QH" "QQQ" "QQQQ" "HHHHH", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        historyGate = std::make_shared<Gate>();
        holdHistory();
        observers[0].heard.clear();
        startUpdater(fourCodes);
        size_t first = server.requests().size();
        if (!c.duringACycle) {
            ASSERT_TRUE(waitUntil([&] { return observers[0].heardUpdated(); })) << "the first cycle never ended";
            observers[0].heard.clear();
            first = server.requests().size();
        }
        for (int k = 0; k < 6; ++k) updater->fetchHistoryLater(bhp, weekdayAgo(c.firstDaysAgo + 100 * k), true);
        ASSERT_TRUE(waitUntil([&] { return requestLetters(first).find('H') != std::string::npos; }))
            << "no queued day was asked for";
        updater->wakeUpForUser();
        historyGate->open();
        ASSERT_TRUE(waitUntil([&] {
            return std::count(observers[0].heard.begin(), observers[0].heard.end(), "updated") == c.cycleEnds &&
                   !updater->awaitsHistory();
        })) << "the cycles or the queue never ended: "
            << ::testing::PrintToString(observers[0].heard);
        EXPECT_EQ(requestLetters(first), c.letters);
        updater.reset();
    }
}

// A cycle asks every quote before any page of recent history, the user's
// Refresh Prices (which an outage makes due) as a cycle nobody asked for: a
// site slow with its history pages never holds a price back behind them.
TEST_F(UpdateCycle, EveryQuoteComesBeforeAnyRecentHistoryPage)
{
    for (const bool byTheUser : {false, true}) {
        SCOPED_TRACE(byTheUser ? "Refresh Prices" : "a cycle nobody asked for");
        observers[0].heard.clear();
        startUpdater(fourCodes);
        size_t first = server.requests().size();
        if (byTheUser) {
            ASSERT_TRUE(waitUntil([&] { return observers[0].heardUpdated(); })) << "the first cycle never ended";
            observers[0].heard.clear();
            first = server.requests().size();
            updater->wakeUpForUser();
        }
        updater->makeHistoryDue();
        ASSERT_TRUE(waitUntil([&] { return observers[0].heardUpdated(); })) << "the cycle never ended";
        EXPECT_EQ(requestLetters(first), "QQQQ" "HHHH");
        updater.reset();
    }
}

// The user's Refresh Prices tells the observers of a code whose quote the
// site answers without a price, once in the pass, after its quotes; not when
// the site priced no code at all (a site that answers every quote so fails
// every code alike: none of them is one it does not know).
TEST_F(UpdateCycle, RefreshPricesTellsOfACodeTheSiteCannotPriceWhereItPricesOthers)
{
    const String nope(u"NOPE.AX"); // unknown to the site: its "no such code" page
    struct Case
    {
        const char* site;
        bool everyQuoteFails;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"pricing the other codes", false,
         {currentHeard("BHP.AX", 12.34), currentHeard("TST.AX", 0.455), "cannot price NOPE.AX", "updated"}},
        {"failing every quote", true, {"updated"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.site);
        if (c.everyQuoteFails) server.status(FixtureQuoteSite::QuotePath, 503, "Service Unavailable");
        observers[0].heard.clear();
        startUpdater({bhp, nope, tst});
        ASSERT_TRUE(waitUntil([&] { return observers[0].heardUpdated(); })) << "the first cycle never ended";
        EXPECT_FALSE(heardStarting(observers[0], "cannot price")) << "a cycle nobody asked for tells nothing";
        observers[0].heard.clear();
        updater->wakeUpForUser();
        ASSERT_TRUE(waitUntil([&] { return observers[0].heardUpdated(); })) << "the user's cycle never ended";
        EXPECT_EQ(observers[0].heard, c.heard);
        EXPECT_TRUE(ui.shown().empty()) << "nothing asked on the updater's thread";
        updater.reset();
    }
}

// A code treated as delisted is asked for no more, neither its quote nor its
// recent history; once the user forgets the mark it is asked for again.
TEST_F(UpdateCycle, ACodeTreatedAsDelistedIsAskedForNoMore)
{
    const String nope(u"NOPE.AX");
    const auto requestsForNope = [this] {
        const std::vector<FixtureRequest> requests = server.requests();
        return std::count_if(requests.begin(), requests.end(), [](const FixtureRequest& request) {
            return queryValue(request.query, "s") == "NOPE.AX";
        });
    };
    startUpdater({bhp, nope, tst});
    ASSERT_TRUE(waitUntil([&] { return observers[0].heardUpdated(); })) << "the first cycle never ended";
    ASSERT_EQ(requestsForNope(), 1);
    service().markBad(nope);
    observers[0].heard.clear();
    updater->makeHistoryDue();
    updater->wakeUpForUser();
    ASSERT_TRUE(waitUntil([&] { return observers[0].heardUpdated(); })) << "the user's cycle never ended";
    EXPECT_EQ(requestsForNope(), 1) << "the delisted code was asked for";
    EXPECT_FALSE(heardStarting(observers[0], "cannot price"));
    EXPECT_EQ(historyRequests(), 2u) << "the other codes' recent history";

    service().markGood(nope);
    observers[0].heard.clear();
    updater->wakeUp();
    ASSERT_TRUE(waitUntil([&] { return observers[0].heardUpdated(); })) << "the next cycle never ended";
    EXPECT_EQ(requestsForNope(), 2) << "forgotten, the code is asked for again";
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

namespace {

// A client that gives up on a page after two seconds without its answer, so
// that a page the site holds for good times out within the test; every other
// page the fixture site answers at once.
class SlowSiteCycle : public UpdateCycle
{
protected:
    void SetUp() override
    {
        setenv("KORVEL_HTTP_RECEIVE_TIMEOUT_MS", "2000", 1);
        UpdateCycle::SetUp();
    }
    void TearDown() override
    {
        UpdateCycle::TearDown();
        unsetenv("KORVEL_HTTP_RECEIVE_TIMEOUT_MS");
    }

    // The codes of the quote requests from the first request on, in the order asked.
    std::vector<std::string> quotedCodes(size_t first) const
    {
        std::vector<std::string> codes;
        const std::vector<FixtureRequest> requests = server.requests();
        for (size_t i = first; i < requests.size(); ++i)
            if (requests[i].path == FixtureQuoteSite::QuotePath) codes.push_back(queryValue(requests[i].query, "s"));
        return codes;
    }
};

FixtureResponse heldForGood()
{
    FixtureResponse response;
    response.kind = FixtureResponse::Kind::Stall;
    return response;
}

} // namespace

// One code's quote held past the client's time-out fails that code alone,
// and the next pass asks for it after every other code: a site that holds
// one page never keeps the others waiting behind it, pass after pass. Once
// the site answers it again it takes its place among the others again.
TEST_F(SlowSiteCycle, AQuoteHeldPastTheTimeOutComesAfterEveryOtherCodeInTheNextPass)
{
    answerQuoteOf("IBM", heldForGood());
    startUpdater({bhp, tst, u"IBM", u"DIV.AX", u"TSW.SW"});
    ASSERT_TRUE(waitUntil([&] { return observers[0].heardUpdated(); })) << "the first pass never ended";
    const std::vector<std::string> others = {currentHeard("BHP.AX", 12.34), currentHeard("DIV.AX", 3.21),
                                             currentHeard("TST.AX", 0.455), currentHeard("TSW.SW", 88.1), "updated"};
    EXPECT_EQ(observers[0].heard, others);
    const std::vector<std::string> heldLast = {"BHP.AX", "DIV.AX", "TST.AX", "TSW.SW", "IBM"};
    const std::vector<std::string> inCodeOrder = {"BHP.AX", "DIV.AX", "IBM", "TST.AX", "TSW.SW"};
    struct Pass
    {
        const char* site;
        bool answers;
        std::vector<std::string> asked;
    };
    const Pass passes[] = {
        {"still holding IBM", false, heldLast},
        {"answering IBM again", true, heldLast},
        {"answering every code", true, inCodeOrder},
    };
    for (const Pass& pass : passes) {
        SCOPED_TRACE(pass.site);
        if (pass.answers) site.serve();
        const size_t first = server.requests().size();
        observers[0].heard.clear();
        updater->wakeUp();
        ASSERT_TRUE(waitUntil([&] { return observers[0].heardUpdated(); })) << "the pass never ended";
        EXPECT_EQ(quotedCodes(first), pass.asked);
        if (!pass.answers) {
            EXPECT_EQ(observers[0].heard, others) << "every other code priced";
        }
    }
    EXPECT_DOUBLE_EQ(updater->getCurrentPrice(u"IBM"), 105.2);
}

// A site that lets every page time out ends the pass at the second time-out
// in a row, quotes or pages of recent history alike, as a site not reached
// does: a pass never waits out the time-out once for every code. The user's
// refresh hands the failure to the observers; a pass nobody asked for leaves
// it in the status line.
TEST_F(SlowSiteCycle, ASiteThatTimesOutAgainAndAgainEndsThePassAtTheSecondTimeOut)
{
    struct Case
    {
        const char* pages;
        const char* path;
        const char* letters;
    };
    const Case cases[] = {
        {"quotes", FixtureQuoteSite::QuotePath, "QQ"},
        {"recent-history pages", FixtureQuoteSite::HistoryPath, "QQQQ" "HH"},
    };
    for (const Case& c : cases) {
        for (const bool byTheUser : {false, true}) {
            SCOPED_TRACE(std::string(c.pages) + (byTheUser ? ", Refresh Prices" : ", a pass nobody asked for"));
            site.serve();
            observers[0] = RecordingObserver();
            startUpdater(fourCodes);
            ASSERT_TRUE(waitUntil([&] { return observers[0].heardUpdated(); })) << "the first pass never ended";
            observers[0].heard.clear();
            server.stall(c.path);
            const size_t first = server.requests().size();
            const size_t shown = ui.lastingStatusTexts.size();
            updater->makeHistoryDue();
            if (byTheUser) updater->wakeUpForUser();
            else updater->wakeUp();
            // The site's failure, as the status line keeps it (the page's own begins with its code).
            const auto sitesFailureShown = [&] {
                return std::any_of(ui.lastingStatusTexts.begin() + long(shown), ui.lastingStatusTexts.end(),
                                   [](const String& text) {
                                       return text.toUTF8().rfind("PriceUpdater::threadFunction failed: HTTPException",
                                                                  0) == 0;
                                   });
            };
            ASSERT_TRUE(waitUntil([&] {
                return heardStarting(observers[0], "refresh failed") || observers[0].heardUpdated() ||
                       sitesFailureShown();
            })) << "the pass never ended";
            EXPECT_EQ(requestLetters(first), c.letters);
            EXPECT_FALSE(observers[0].heardUpdated()) << "the pass went on to its end";
            EXPECT_EQ(byTheUser, heardStarting(observers[0], "refresh failed"));
            EXPECT_EQ(!byTheUser, sitesFailureShown());
            updater.reset();
        }
    }
}

// Refresh Prices pressed while a pass refreshes recent history takes its
// turn after the page in flight: the user's quotes come next, and the recent
// history left follows them; in a pass nobody asked for as in the user's own.
TEST_F(UpdateCycle, RefreshPricesDuringRecentHistoryComesAfterThePageInFlight)
{
    for (const bool byTheUser : {false, true}) {
        SCOPED_TRACE(byTheUser ? "during Refresh Prices" : "during a pass nobody asked for");
        historyGate = std::make_shared<Gate>();
        site.serve();
        observers[0].heard.clear();
        startUpdater(fourCodes);
        ASSERT_TRUE(waitUntil([&] { return observers[0].heardUpdated(); })) << "the first cycle never ended";
        observers[0].heard.clear();
        holdHistory();
        const size_t first = server.requests().size();
        updater->makeHistoryDue();
        if (byTheUser) updater->wakeUpForUser();
        else updater->wakeUp();
        ASSERT_TRUE(waitUntil([&] { return requestLetters(first) == "QQQQH"; }))
            << "no page of recent history was asked for: " << requestLetters(first);
        updater->wakeUpForUser();
        historyGate->open();
        ASSERT_TRUE(waitUntil([&] {
            return std::count(observers[0].heard.begin(), observers[0].heard.end(), "updated") == 2;
        })) << "the passes never ended: " << ::testing::PrintToString(observers[0].heard);
        EXPECT_EQ(requestLetters(first), "QQQQ" "H" "QQQQ" "HHH");
        updater.reset();
    }
}

// The user's refresh tells of a code whose page the site gave unread only
// where that code stands out among prices: the site priced at least two in
// three of the codes it was asked about, and priced one after it (or it was
// the last code asked, alone). Pages that fail alike for many codes (the
// site changed them, or fails from some point of the pass on) are the
// site's, not the codes': it tells of none, and the status line alone shows
// the failures.
TEST_F(UpdateCycle, RefreshPricesTellsOfAnUnreadPageOnlyWhereItStandsOutAmongPrices)
{
    const std::vector<std::string> codes = {"KA1.AX", "KA2.AX", "KA3.AX", "KA4.AX", "KA5.AX", "KA6.AX"};
    for (const std::string& code : codes) site.addQuote({code, "Holding", "ASX", "1.50"});
    struct Case
    {
        const char* site;
        std::set<std::string> unread;
        std::vector<std::string> told;
    };
    const Case cases[] = {
        {"not knowing one code", {"KA3.AX"}, {"cannot price KA3.AX"}},
        {"not knowing two codes", {"KA2.AX", "KA4.AX"}, {"cannot price KA2.AX", "cannot price KA4.AX"}},
        {"not knowing the last code", {"KA6.AX"}, {"cannot price KA6.AX"}},
        {"changing its pages after the second code", {"KA3.AX", "KA4.AX", "KA5.AX", "KA6.AX"}, {}},
        {"changing every second code's page", {"KA2.AX", "KA4.AX", "KA6.AX"}, {}},
        {"changing its pages for the last two codes", {"KA5.AX", "KA6.AX"}, {}},
    };
    std::vector<String> watched;
    for (const std::string& code : codes) watched.push_back(String(code));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.site);
        site.serveQuotesAfter([unread = c.unread](const std::string& code) -> std::optional<FixtureResponse> {
            if (unread.count(code) == 0) return std::nullopt;
            FixtureResponse response;
            response.headers = {{"Content-Type", "text/html"}};
            response.body = FixtureQuoteSite::noSuchCodePage(code);
            return response;
        });
        observers[0].heard.clear();
        startUpdater(watched);
        ASSERT_TRUE(waitUntil([&] { return observers[0].heardUpdated(); })) << "the first cycle never ended";
        observers[0].heard.clear();
        updater->wakeUpForUser();
        ASSERT_TRUE(waitUntil([&] { return observers[0].heardUpdated(); })) << "the user's cycle never ended";
        std::vector<std::string> told;
        for (const std::string& what : observers[0].heard)
            if (what.rfind("cannot price", 0) == 0) told.push_back(what);
        EXPECT_EQ(told, c.told);
        updater.reset();
    }
}
