// The price service: its life as a singleton, going offline, the current price
// through the real HTTP client against the fixture quote site with the user's
// answers scripted, and the observer that writes current prices into the cache.
#include "PriceServiceFixture.h"

#include "foundation/Constants.h"
#include "foundation/Exception.h"
#include "foundation/QuietMode.h"
#include "internet/prices/RequestFailure.h"
#include "internet/prices/SiteAskingScope.h"
#include "support/FailureText.h"
#include "support/Gate.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>

using namespace Korvel;
using namespace Korvel::Test;
namespace fs = std::filesystem;

namespace {

// The exact text of the offline question. The failed-request test compares each recorded question
// with it or with the retry question, so the line breaks count too.
const char16_t* const offlineQuestion = u"If you are having problems with Internet access\n"
                                        u"you should place Korvel into offline mode to speed operation.\n"
                                        u"Put Korvel into offline mode now?";

// Linux lists one entry under /proc/self/task for each live thread of the process. Two readings
// can be compared only if no unrelated thread starts or ends between them.
size_t threadCount()
{
    size_t count = 0;
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        (void)task;
        ++count;
    }
    return count;
}

// Replaces the first occurrence only. A text without the wanted part is reported as a test failure
// and returned unchanged, so a locator file whose wording has moved on shows up here instead of
// leaving a test that breaks nothing.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

class PriceService : public PriceServiceFixture
{
protected:
    // The quote page of BHP.AX answers the first failures requests by the
    // failing answer (a refused connection: the site not reached), then
    // gives the page.
    void failQuotePage(int failures, std::optional<FixtureResponse> failing = std::nullopt)
    {
        // The handler outlives this call and runs on the server's connection threads, so the count
        // is shared and atomic. Each call of failQuotePage makes a new count, which starts the
        // failures again from 0.
        auto answered = std::make_shared<std::atomic<int>>(0);
        // Worked out here, on the test's thread, and captured by value: the handler then needs
        // neither the optional nor the server.
        const FixtureResponse failure = failing.value_or(server.refusedConnection());
        server.handle(FixtureQuoteSite::QuotePath, [answered, failures, failure](const FixtureRequest&) {
            FixtureResponse response;
            // fetch_add gives the count before the addition. With failures = 1 the first request
            // sees 0 and fails, the second sees 1 and gets the page; with 0 the page comes at
            // once.
            if (answered->fetch_add(1) < failures) return failure;
            response.headers = {{"Content-Type", "text/html"}};
            response.body = FixtureQuoteSite::quotePage({"BHP.AX", "BHP BILLITON LIMITED", "Australia", "12.34"});
            return response;
        });
    }

    void writeLocatorFile(const String& name, const std::string& text)
    {
        writeFile(configFolder + name.toUTF8(), text);
    }

    size_t quoteRequests() const { return requestsFor(FixtureQuoteSite::QuotePath); }

    // The tests read as a command whose wait the user sees reads, until one ends the wait.
    void endTheWait() { m_askingSite.reset(); }

private:
    // Built in place together with the fixture, so a test's whole body runs inside the scope
    // unless it calls endTheWait. A thread that a test starts makes a scope of its own.
    std::optional<SiteAskingScope> m_askingSite{std::in_place};
};

} // namespace

// ---------------------------------------------------------------- the service's life

TEST_F(PriceService, MadeOnFirstUseOnlineWithItsUpdaterRunning)
{
    // SetUp makes no service; the first Instance() below does.
    EXPECT_FALSE(KorvelInternet::hasInstance());
    KorvelInternet* first = KorvelInternet::Instance();
    EXPECT_TRUE(KorvelInternet::hasInstance());
    EXPECT_EQ(KorvelInternet::Instance(), first);
    EXPECT_TRUE(first->isOnline());
    EXPECT_FALSE(first->updater.isFinished());
    EXPECT_TRUE(first->updater.hasObserver(first)) << "current prices reach the cache";
    EXPECT_TRUE(cacheFolderNames().empty()) << "no cache file is read or written at the start";
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(PriceService, AFailedConstructionLeavesNothingRunningAndIsTriedAgain)
{
    // Each case spoils one locator file in a different way, expects the constructor to throw, then
    // repairs the files and expects the next use to succeed.
    struct Case
    {
        const char* what;
        std::function<void()> breakFiles;
        std::u16string failure; // the start of the message
    };
    const Case cases[] = {
        {"a locator file missing",
         [&] { fs::remove(configFolder + historicalPricesLocatorsFileName.toUTF8()); },
         u"XMLElement::decode, parse exception in HistoricalPricesLocators : cannot open "},
        {"a locator file that is not XML", [&] { writeLocatorFile(currentPriceLocatorsFileName, "<Current"); },
         u"XMLElement::decode, parse fatal error in CurrentPriceLocators"},
        {"no active code search entry",
         [&] {
             // The file stays well-formed XML and only its active entry has another name, so the
             // failure comes from the service's own check and not from the parser.
             writeLocatorFile(codeSearchLocatorsFileName,
                              replaced(site.locatorFileText(codeSearchLocatorsFileName.toUTF8()),
                                       "active=\"quotes\"", "active=\"elsewhere\""));
         },
         u"KorvelInternet::KorvelInternet - failed to find a code search locator"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Read before the service is attempted, so that an updater thread left behind by the
        // failed constructor would make the later count one higher.
        const size_t threadsBefore = threadCount();
        c.breakFiles();
        const String message = messageOf([] { KorvelInternet::Instance(); });
        // find must give 0, which makes this a check of the message's start; whatever follows it
        // is left open.
        EXPECT_EQ(message.find(c.failure), 0u) << message.toUTF8();
        EXPECT_FALSE(KorvelInternet::hasInstance());
        EXPECT_EQ(threadCount(), threadsBefore) << "the updater's thread has ended";
        // One hold is the fixture's own lock. Whatever the failed construction did with the mutex
        // while ending the thread, the caller must hold it exactly as before.
        EXPECT_EQ(mainMutex().depthOfCurrentThread(), 1u);

        // Writes the whole set again, so this case's damage reaches neither the retry below nor
        // the next case.
        site.writeLocatorFiles(configFolder);
        EXPECT_TRUE(KorvelInternet::Instance()->isOnline()) << "the next use tries again";
        // Without this the next case would find a service already made, and its broken file would
        // not be read.
        KorvelInternet::reset();
    }
}

TEST_F(PriceService, ResetSavesTheCacheAndTheNextUseMakesAFreshService)
{
    KorvelInternet* old = KorvelInternet::Instance();
    // One thing that must survive the reset, the cached price, and one that must not, the watched
    // code.
    old->setCachedPrice(bhp, Date(2006, 1, 3), 1.5);
    old->updater.addCode(bhp);
    KorvelInternet::reset();
    EXPECT_FALSE(KorvelInternet::hasInstance());
    EXPECT_TRUE(fs::exists(cacheFile("BHP.AX")));

    KorvelInternet* fresh = KorvelInternet::Instance();
    EXPECT_FALSE(fresh->updater.hasCode(bhp)) << "watched codes are not carried over";
    EXPECT_TRUE(fresh->updater.hasObserver(fresh));
    // The new service was given no price, so a hit here can only come from the file that reset
    // saved.
    EXPECT_TRUE(fresh->isCached(bhp, Date(2006, 1, 3)));
}

// Shutting down is for the rest of the process, so it runs in a process of its own.
TEST_F(PriceService, ShutDownForGood)
{
    // In this style the child process runs the test binary afresh up to the death test, instead of
    // going on from a fork in which the server's and the updater's threads would be absent while
    // their locks might still be held.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Runs in the child, where a failed expectation would not reach the parent's results. It
    // therefore gathers what went wrong as text, and an empty text means success.
    auto shutDown = [this]() -> std::string {
        std::string problems;
        // Accepts only an Exception with exactly the shutdown message. A call that returns
        // normally or fails with another message adds to the problems, named by the call.
        auto expectShutdownMode = [&problems](const char* call, const std::function<void()>& f) {
            try {
                f();
                problems += std::string(call) + " did not throw; ";
            } catch (const Exception& e) {
                if (e.message != u"in shutdown mode") problems += std::string(call) + ": " + e.message.toUTF8() + "; ";
            }
        };
        KorvelInternet::Instance()->setCachedPrice(bhp, Date(2006, 1, 3), 1.5);
        // With the fixture's lock this makes a depth of 2. Shutdown has to restore both holds,
        // which the depth check after it confirms.
        MainMutex::Lock again(mainMutex()); // held twice, as a handler inside a handler would
        KorvelInternet::shutdown();
        if (mainMutex().depthOfCurrentThread() != 2) problems += "the main mutex was not taken back; ";
        if (KorvelInternet::hasInstance()) problems += "a service after shutdown; ";
        if (!fs::exists(cacheFile("BHP.AX"))) problems += "the cache was not saved; ";
        expectShutdownMode("Instance", [] { KorvelInternet::Instance(); });
        expectShutdownMode("reset", [] { KorvelInternet::reset(); });
        // Unlike Instance and reset, a repeated shutdown must not throw; an exception here would
        // escape the lambda and fail the death test.
        KorvelInternet::shutdown(); // again, as main does at exit
        expectShutdownMode("Instance after a second shutdown", [] { KorvelInternet::Instance(); });
        return problems;
    };
    // The child's exit code carries the verdict, 0 for no problems and 1 otherwise, and the
    // problems go to stderr, which gtest shows when the test fails. _Exit leaves at once, without
    // TearDown or static destructors, which would otherwise run against a service already shut
    // down.
    EXPECT_EXIT(
        {
            const std::string problems = shutDown();
            std::cerr << problems;
            std::_Exit(problems.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(PriceService, GoingOfflineEndsTheUpdatersThreadAndTakesTheMutexBack)
{
    // A second hold on top of the fixture's, so that a goOffline which restored just one level
    // would show as a depth of 1 below.
    MainMutex::Lock again(mainMutex());
    service().goOffline();
    EXPECT_FALSE(service().isOnline());
    EXPECT_TRUE(service().updater.isFinished());
    EXPECT_EQ(mainMutex().depthOfCurrentThread(), 2u);
    service().goOffline(); // offline already: nothing more happens
    EXPECT_FALSE(service().isOnline());
}

// ---------------------------------------------------------------- the current price

TEST_F(PriceService, CurrentPriceFromTheQuotePageReadLeniently)
{
    // A price with a currency sign in front, which must read as 12.5.
    site.addQuote({"DOL.AX", "DOLLAR SIGNS LIMITED", "Australia", "$12.50"});
    struct Case
    {
        const char* code;
        double price;
    };
    // NAP.AX is the code without a price on its page: it reads as 0.0 and is no failure.
    const Case cases[] = {
        {"BHP.AX", 12.34}, {"TST.AX", 0.455}, {"^AORD", 5123.4}, {"DOL.AX", 12.5}, {"NAP.AX", 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const size_t before = quoteRequests();
        // The second argument is false so that the updater's price is not used, and the third is
        // true so that a failure would be thrown without a question.
        EXPECT_DOUBLE_EQ(service().currentPrice(String(c.code), false, true), c.price);
        EXPECT_EQ(quoteRequests(), before + 1);
    }
    EXPECT_TRUE(ui.shown().empty());
}

// The updater fetches without the main mutex; the cache step takes it, the
// request does not hold it.
TEST_F(PriceService, AWorkerWithoutTheMutexWaitsForItOnlyForTheCacheStep)
{
    // The service is made here, on the thread that holds the mutex; the worker uses this reference
    // and does not call Instance() itself.
    KorvelInternet& s = service();
    // A plain double is enough: it is read only after join, which orders the worker's write before
    // the read.
    double price = 0;
    std::thread worker([&] {
        const SiteAskingScope askingSite; // as the updater's thread asks
        price = s.currentPrice(bhp, false, true);
    });
    // Gives the worker time to send a request too early, if it could. A worker slow to start
    // leaves the count at 0 as well, so the delay cannot make the check fail by mistake.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(quoteRequests(), 0u) << "no request before the cache step could take the mutex";
    {
        // The worker needs the mutex for its cache step, so joining it while this thread held the
        // mutex would wait for ever. The inner block ends the release, and the checks run with the
        // mutex held again.
        MainMutex::FullRelease release(mainMutex());
        worker.join();
    }
    EXPECT_DOUBLE_EQ(price, 12.34);
    EXPECT_EQ(quoteRequests(), 1u);
}

TEST_F(PriceService, TheUpdatersPriceSavesTheRequest)
{
    struct Case
    {
        const char* what;
        bool watched;
        double updaterPrice;
        bool useUpdater;
        bool offline;
        double price;
        size_t requests;
    };
    // An updater price of 0 means that none has been fetched yet, so the third row falls through
    // to a request although its code is watched. The first row shows that a held price is looked
    // for before the offline check: no request and no exception.
    const Case cases[] = {
        {"a watched price, even offline", true, 5.5, true, true, 5.5, 0},
        {"a watched price, online", true, 5.5, true, false, 5.5, 0},
        {"a watched code still at 0", true, 0, true, false, 12.34, 1},
        {"a code not watched", false, 0, true, false, 12.34, 1},
        {"the updater's price not wanted", true, 5.5, false, false, 12.34, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.watched) {
            service().updater.addCode(bhp);
            service().updater.setCurrentPrice(bhp, c.updaterPrice);
        }
        // Comes after the price was set: going offline ends the updater's thread but leaves the
        // prices it holds.
        if (c.offline) service().goOffline();
        const size_t before = quoteRequests();
        EXPECT_DOUBLE_EQ(service().currentPrice(bhp, c.useUpdater, false), c.price);
        EXPECT_EQ(quoteRequests(), before + c.requests);
        // Drops the watched codes and the offline state, so that no row leans on the one before.
        restart();
    }
    EXPECT_TRUE(ui.shown().empty());
}

// Outside a wait the user sees (here the tests' own ended) no read
// asks the site: it answers from the prices held, hands a close it lacks to
// the updater, or fails where nothing is held.
TEST_F(PriceService, OutsideAWaitTheUserSeesNoReadAsksTheSite)
{
    service().updater.stopAndWait(); // what is handed to it stays in its list
    const String watched(u"TST.AX");
    service().updater.addCode(watched);
    service().updater.setCurrentPrice(watched, 0.46);
    // Comes after the preparation; from here on this thread is outside the scope in which the
    // service may ask the site.
    endTheWait();
    const Date monthAgo(Date::systemToday().julianDay() - 30);
    struct Case
    {
        const char* what;
        std::function<double()> read;
        const char* outcome; // the price with four decimals, or the kind of failure
    };
    // The outcomes tell the cases apart. A missing close gives PricePendingException, since the
    // updater will fetch it, while a missing current price or a search gives a plain Exception,
    // with nothing to wait for. The search's result count is turned into a double only to fit the
    // common signature; a search that succeeded would give a number and so fail the comparison.
    const Case cases[] = {
        {"a close not held", [&] { return service().historicalPrice(bhp, monthAgo, true); }, "PricePendingException"},
        {"the updater's price, though not asked for", [&] { return service().currentPrice(watched, false, false); },
         "0.4600"},
        {"a current price not held", [&] { return service().currentPrice(bhp, true, false); }, "Exception"},
        {"a search", [&] { return double(service().stockSearch(u"bhp", true, false).size()); }, "Exception"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Counts requests for all paths, since the cases read histories, quotes and searches. The
        // updater was stopped above, so its thread cannot add to the number.
        const size_t before = server.requests().size();
        std::string outcome;
        try {
            outcome = String::fromDouble(c.read(), 4).toUTF8();
        } catch (const Exception& e) {
            outcome = e.typeName().toUTF8();
        }
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(server.requests().size(), before) << "a read asked the site";
    }
    EXPECT_TRUE(service().updater.awaitsHistory()) << "the close not held was not handed to the updater";
    EXPECT_TRUE(ui.shown().empty());
}

// Within a wait the user sees every close it needs is had: a day of a code
// whose other days, or whose very page, are queued for the updater is asked
// for by the wait itself, and the updater, finding the day held, asks no
// more; a page the updater is fetching now is waited for, never asked twice.
TEST_F(PriceService, AWaitAsksForEveryCloseItNeedsAndWaitsForAPageOnItsWay)
{
    service().updater.stopAndWait(); // what is handed to it stays in its list
    const Date monthAgo(Date::systemToday().julianDay() - 30);
    const Date weekAgo(Date::systemToday().julianDay() - 7);
    // Queues only the older day. The loop below thus meets one day whose own page is queued and
    // one whose code merely has another day queued.
    service().updater.fetchHistoryLater(bhp, monthAgo, true);
    size_t before = requestsFor(FixtureQuoteSite::HistoryPath);
    for (const Date& day : {monthAgo, weekAgo}) {
        SCOPED_TRACE(day.toString(3).toUTF8());
        try {
            EXPECT_DOUBLE_EQ(service().historicalPrice(bhp, day, true),
                             FixtureQuoteSite::closeOn("BHP.AX", [day] {
                                 // A weekend day carries the close of the last weekday before it:
                                 // a Sunday steps back through Saturday to Friday.
                                 Date traded(day);
                                 while (traded.isWeekend()) traded.addDays(-1);
                                 return traded;
                             }()));
        } catch (const Exception& e) {
            ADD_FAILURE() << "the wait went without the close: " << e.message.toUTF8();
        }
    }
    EXPECT_EQ(requestsFor(FixtureQuoteSite::HistoryPath), before + 2) << "one page each";
    {
        const MainMutex::FullRelease released(mainMutex());
        service().updater.fetchWantedHistoryNow();
    }
    // The older day is still in the updater's list at this point, but the wait has already put its
    // close into the cache, so serving the list sends nothing.
    EXPECT_EQ(requestsFor(FixtureQuoteSite::HistoryPath), before + 2) << "the updater asked for a day held";

    // The updater's thread holds the page of a day far before those pages at the site.
    const Date longAgo(Date::systemToday().julianDay() - 200);
    // Shared, because the site's handler, the opener thread and this test all use the gate.
    const auto gate = std::make_shared<Gate>();
    site.holdHistoryOf("BHP.AX", gate);
    service().updater.start();
    // Counted before the day is queued, so the first request beyond this number is the updater's
    // page for that day.
    before = requestsFor(FixtureQuoteSite::HistoryPath);
    service().updater.fetchHistoryLater(bhp, longAgo, true);
    // Proves that the page is really on its way before the read begins; otherwise the read might
    // ask for the page itself. The loop also ends if the gate gives way, which a check at the end
    // reports.
    while (requestsFor(FixtureQuoteSite::HistoryPath) == before && !gate->gaveWay()) {
        // Released anew on each turn, because the updater's thread needs the mutex to take the day
        // from its list, and the loop's condition is checked with the mutex held.
        const MainMutex::FullRelease released(mainMutex());
        std::this_thread::yield();
    }
    // The gate opens once the read has let go of the main mutex, as its wait does.
    std::thread opener([gate] {
        // This blocks while the test's thread holds the mutex, so the page cannot arrive until
        // historicalPrice has given the mutex up to wait for it.
        const MainMutex::Lock lock(mainMutex());
        gate->open();
    });
    // Stays empty if the read throws, which the check after the join tells apart from a price.
    std::optional<double> read;
    try {
        read = service().historicalPrice(bhp, longAgo, true);
    } catch (const Exception& e) {
        ADD_FAILURE() << "the wait went without the close on its way: " << e.message.toUTF8();
    }
    {
        // The opener may still be waiting for the mutex, for example when the read threw without
        // letting go, so the join needs it released. Opening the gate here as well frees the held
        // page in that case too.
        const MainMutex::FullRelease released(mainMutex());
        gate->open();
        opener.join();
    }
    EXPECT_TRUE(read.has_value());
    // One request served both the updater and the wait.
    EXPECT_EQ(requestsFor(FixtureQuoteSite::HistoryPath), before + 1) << "the page on its way was asked again";
    EXPECT_FALSE(gate->gaveWay());
    EXPECT_TRUE(ui.shown().empty());
}

TEST_F(PriceService, OfflineTheCurrentPriceFailsAtOnceWithoutAQuestion)
{
    service().goOffline();
    // With or without quiet the outcome is the same: the offline check comes before any request,
    // so there is no failed attempt to ask about.
    for (bool quiet : {false, true}) {
        SCOPED_TRACE(quiet);
        try {
            service().currentPrice(bhp, true, quiet);
            ADD_FAILURE() << "no failure";
        } catch (const HTTPException& e) {
            EXPECT_EQ(e.message, u"KorvelInternet::currentPrice - internet offline.");
            // Code 0 stands for a failure without an HTTP status.
            EXPECT_EQ(e.code, 0);
        }
    }
    EXPECT_TRUE(ui.shown().empty());
    EXPECT_EQ(quoteRequests(), 0u);
}

TEST_F(PriceService, AFailedRequestAsksWhetherToRetryAndWhetherToGoOffline)
{
    const String retryQuestion(u"There was a problem accessing the internet to get the current price for\nBHP.AX. "
                               u"\nDo you want to retry?");
    // More failures than any case makes attempts. It also marks, further down, the cases that must
    // end in an exception.
    const int always = 1000;
    struct Case
    {
        const char* what;
        std::vector<bool> answers;
        bool quiet;
        bool quietMode;
        int failures;
        std::vector<bool> retryQuestions; // per question asked: true the retry question, false the offline one
        size_t requests;
        bool onlineAfter;
    };
    // The retry question comes after each failed attempt, and the offline question only after a No
    // to it. In the fifth row attempts 1 and 2 are answered Yes and attempt 3 No, and the last No
    // answers the offline question: three requests, four questions, still online.
    const Case cases[] = {
        {"quiet: the failure passes on unasked", {}, true, false, always, {}, 1, true},
        {"a worker holding the mutex: nothing asked", {}, false, true, always, {}, 1, true},
        {"No, then No: still online", {false, false}, false, false, always, {true, false}, 1, true},
        {"No, then Yes: offline", {false, true}, false, false, always, {true, false}, 1, false},
        {"Yes twice, then No and No: each Yes a new attempt", {true, true, false, false}, false, false, always,
         {true, true, true, false}, 3, true},
        {"Yes, and the next attempt gives the price", {true}, false, false, 1, {true}, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        failQuotePage(c.failures);
        // Answers are queued before the call, because the questions are asked inside currentPrice.
        for (bool answer : c.answers) ui.answer(answer);
        const size_t before = quoteRequests();
        // Held by pointer because only one case wants it. It puts this thread into quiet mode,
        // where the failure must pass on although the quiet argument is false.
        std::unique_ptr<QuietModeGuard> quiet(c.quietMode ? new QuietModeGuard : nullptr);
        if (c.failures == always) {
            try {
                service().currentPrice(bhp, false, c.quiet);
                ADD_FAILURE() << "no failure";
            } catch (const HTTPException& e) {
                EXPECT_EQ(e.code, 0) << "the request's own failure, unchanged";
                EXPECT_EQ(requestFailureOf(e), RequestFailure::SiteNotReached);
            }
        } else {
            EXPECT_DOUBLE_EQ(service().currentPrice(bhp, false, c.quiet), 12.34);
        }
        // Ends quiet mode before the checks and the restart, so that it covers the call alone.
        quiet.reset();
        // An assertion that stops the test, since the loop below indexes the shown questions by
        // the expected ones.
        ASSERT_EQ(ui.shown().size(), c.retryQuestions.size());
        for (size_t i = 0; i < c.retryQuestions.size(); ++i) {
            EXPECT_EQ(ui.shown()[i].kind, RecordingUserInteraction::Kind::Question);
            EXPECT_EQ(ui.shown()[i].text, c.retryQuestions[i] ? retryQuestion : String(offlineQuestion));
        }
        EXPECT_EQ(quoteRequests(), before + c.requests);
        EXPECT_EQ(service().isOnline(), c.onlineAfter);
        // A leftover answer would mean that fewer questions were asked than scripted, and it would
        // be taken by the next case.
        EXPECT_EQ(ui.unusedAnswers(), 0u);
        ui.clear();
        // Brings the service back online after the case that ended offline.
        restart();
    }
}

// A quote page the site refuses for the code (the purchase form's price
// lookup) is the code's own failure while the site answers: the question
// names the code's page, not the internet, and nobody is offered to go
// offline. Yes asks the page again.
TEST_F(PriceService, AQuotePageTheSiteRefusesAsksOnlyWhetherToRetryThatPage)
{
    const String refused(u"The quote site refused the current price page of\nBHP.AX. \nDo you want to retry?");
    const auto status = [](int code, const char* reason) {
        FixtureResponse response;
        response.status = code;
        response.reason = reason;
        return response;
    };
    // The redirect leads back to the same page. The client gives up on it, and the failure carries
    // code 0 instead of 302, yet it still counts as the page refused and not as the site
    // unreachable.
    FixtureResponse loop = status(302, "Found");
    loop.headers = {{"Location", "/q?s=BHP.AX"}};
    struct Case
    {
        const char* what;
        FixtureResponse answer;
        int code; // of the failure passed on
    };
    const Case cases[] = {
        {"HTTP 404", status(404, "Not Found"), 404},
        {"HTTP 500", status(500, "Internal Server Error"), 500},
        {"a redirect round in a loop", loop, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        failQuotePage(1000, c.answer);
        // Yes to the first question and No to the second: two attempts and two identical
        // questions. An offline question after the No would appear as a third text.
        ui.answer(true);
        ui.answer(false);
        try {
            service().currentPrice(bhp, false, false);
            ADD_FAILURE() << "no failure";
        } catch (const HTTPException& e) {
            EXPECT_EQ(e.code, c.code) << "the request's own failure, unchanged";
            EXPECT_EQ(requestFailureOf(e), RequestFailure::PageRefused);
        }
        // Turned into std::string so that gtest prints a mismatch as readable text.
        std::vector<std::string> shown;
        for (const String& text : shownTexts()) shown.push_back(text.toUTF8());
        EXPECT_EQ(shown, (std::vector<std::string>{refused.toUTF8(), refused.toUTF8()}));
        EXPECT_EQ(ui.unusedAnswers(), 0u);
        EXPECT_TRUE(service().isOnline());
        EXPECT_FALSE(service().isBad(bhp)) << "an error status says nothing of the code";
        ui.clear();
        restart();
    }
}

TEST_F(PriceService, APageThatDoesNotMatchItsLocatorAsksNothing)
{
    // The site answers with a page that holds no price to locate, which is an HTMLException and
    // not an HTTPException; only the latter leads to the retry and offline questions. Any other
    // type would escape the catch and fail the test.
    try {
        service().currentPrice(u"ZZZ.AX", false, false);
        ADD_FAILURE() << "no failure";
    } catch (const HTMLException&) {
    }
    EXPECT_TRUE(ui.shown().empty());
    EXPECT_TRUE(service().isOnline());
}

TEST_F(PriceService, ThePriceLocatorMustReadAFloatCheckedAfterTheFetch)
{
    const std::string shipped = site.locatorFileText(currentPriceLocatorsFileName.toUTF8());
    // Wrong case, missing and another type: the format name is compared exactly, so "float" is
    // refused just as "Long" is.
    const std::string variants[] = {
        replaced(shipped, "format=\"Float\"", "format=\"float\""),
        replaced(shipped, " format=\"Float\"", ""),
        replaced(shipped, "format=\"Float\"", "format=\"Long\""),
    };
    for (const std::string& locators : variants) {
        // Written before the first service() of the round, because the locator files are read when
        // the service is made. The restart at the end of the loop lets the next variant be read.
        writeLocatorFile(currentPriceLocatorsFileName, locators);
        const size_t before = quoteRequests();
        EXPECT_EQ(messageOf<HTMLException>([&] { service().currentPrice(bhp, false, false); }),
                  u"KorvelInternet::CurrentPrice - locator format not a double!");
        EXPECT_EQ(quoteRequests(), before + 1) << "the page was fetched first";
        restart();
    }
    EXPECT_TRUE(ui.shown().empty());
}

// ---------------------------------------------------------------- current prices into the cache

TEST_F(PriceService, ACurrentPriceBecomesTodaysCloseUnlessTheSiteHasTheDay)
{
    const std::string today = Date().toString(0).toUTF8();
    // fileBefore is empty when the case starts without a cache file. written tells whether saving
    // leaves a file that differs from it.
    struct Case
    {
        const char* what;
        std::string fileBefore;
        bool delisted;
        double price;
        double closeAfter; // -1: no record today
        bool written;
    };
    // The volume decides whose record today's is. With 500 it came from the site and keeps its
    // close of 10.0; with 0 it was made here from an earlier price and takes 12.34. The delisted
    // row still writes a file, since the mark itself has to be saved.
    const Case cases[] = {
        {"no record today", "", false, 12.34, 12.34, true},
        {"today's record from the site stays",
         cacheFileText("BHP.AX", shareValue(today, "10.0000", "11.0000", "9.0000", "500")), false, 12.34, 10.0,
         false},
        {"today's record made here takes the price",
         cacheFileText("BHP.AX", shareValue(today, "10.0000", "11.0000", "9.0000", "0")), false, 12.34, 12.34,
         true},
        {"a delisted code is left alone", "", true, 12.34, -1, true},
        {"a price of 0 is no price", "", false, 0.0, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file must be in place before the first service() of this case, which reads it.
        if (!c.fileBefore.empty()) writeFile(cacheFile("BHP.AX"), c.fileBefore);
        if (c.delisted) service().markBad(bhp);
        // Calls the observer method directly, so no updater cycle or request takes part.
        service().currentPriceChanged(bhp, c.price);
        if (c.closeAfter < 0)
            EXPECT_FALSE(service().isCached(bhp, Date()));
        else
            EXPECT_DOUBLE_EQ(service().getCachedPrice(bhp, Date(), 0), c.closeAfter);
        service().saveCache();
        // False both when no file exists and when the file still has its old text, so a case that
        // changes nothing must not rewrite the file differently.
        EXPECT_EQ(fs::exists(cacheFile("BHP.AX")) && readFile(cacheFile("BHP.AX")) != c.fileBefore, c.written);

        // The mark is checked on a fresh service, so it has to have come through the file.
        restart();
        EXPECT_EQ(service().isBad(bhp), c.delisted) << "never delisted by a price it was given";
        // Ends the service before the file is deleted: ending saves the cache, and a later save
        // could put the file back for the next case.
        restart();
        fs::remove(cacheFile("BHP.AX"));
    }
}
