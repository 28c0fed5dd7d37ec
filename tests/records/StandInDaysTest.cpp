// A day valued at the portfolio's own trade standing in for a close the site
// would not give, or that could not be asked for offline, says so in the
// daily records file, and is built again once the close can be had: in the
// same run or in a later one (the records loaded and the price service made
// anew), whether a page of the code's history brings the close or the close
// is asked for again. The days then equal a build from nothing, the marks of
// the days standing in included.
#include "DailyRecordsBook.h"

#include "foundation/MainMutex.h"
#include "foundation/Platform.h"
#include "foundation/QuietMode.h"
#include "foundation/UnrequestedWork.h"
#include "internet/prices/KorvelInternet.h"
#include "internet/prices/SiteAskingScope.h"
#include "support/FixtureQuoteSite.h"
#include "support/FixtureWebServer.h"
#include "support/RecordsBuilders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

const std::string standInMark = "(stand-in)";

// How IBM's close cannot be had: the site answers each of its pages so, or,
// without an answer, the program is offline.
struct CloseNotHad
{
    const char* what;
    FixtureHandler ibmPages;
};

FixtureResponse pageAnswer(const std::string& body)
{
    FixtureResponse response;
    response.headers = {{"Content-Type", "text/html"}};
    response.body = body;
    return response;
}

FixtureHandler always(const FixtureResponse& answer)
{
    return [answer](const FixtureRequest&) { return answer; };
}

const FixtureQuote ibmQuote{"IBM", "International Business Machines", "United States", "N/A"};

// The quote says the site does not know the code; each history page is its
// table with the rows the site lists for the window, each changed by the
// row's edit.
FixtureHandler historyTableOf(std::function<void(std::string& row)> edit)
{
    return [edit](const FixtureRequest& request) {
        if (request.path != FixtureQuoteSite::HistoryPath)
            return pageAnswer(FixtureQuoteSite::noSuchCodePage("IBM"));
        const auto range = FixtureQuoteSite::historyRange(request);
        return pageAnswer(FixtureQuoteSite::historyPage(ibmQuote, range.first, range.second, 66,
                                                        [&edit](std::vector<std::string>& days) {
                                                            for (std::string& day : days) edit(day);
                                                        }));
    };
}

// The date cell of each of a day's rows, the first cell of the row, reads the text instead.
void dateCellReads(std::string& rows, const std::string& text)
{
    const std::string open = "<tr><td>";
    for (size_t start = rows.find(open); start != std::string::npos; start = rows.find(open, start + 1)) {
        const size_t end = rows.find("</td>", start);
        if (end != std::string::npos) rows.replace(start + open.size(), end - start - open.size(), text);
    }
}

// A portfolio holding BHP.AX and IBM for twenty days, its prices from a
// fixture quote site, with an empty price cache.
class StandInDays : public DailyRecordsBook
{
protected:
    void SetUp() override
    {
        emptyCacheFolder();
        site.writeLocatorFiles(Platform::Instance()->configDirectory(ui.productName()).toUTF8());
        service();
        startPortfolio(today);
        addCash(portfolio, daysAfter(today, -25), 10000, 4, u"DEPOSIT");
        addParcel(portfolio, u"BHP.AX", daysAfter(today, -20), 100, 11.5, 9.95);
        addParcel(portfolio, u"IBM", daysAfter(today, -20), 10, 80.0, 9.95);
    }
    void TearDown() override
    {
        DailyRecordsBook::TearDown();
        if (KorvelInternet::hasInstance()) KorvelInternet::reset();
    }

    // Every way IBM's close may not be had.
    std::vector<CloseNotHad> closesNotHad() const
    {
        return {
            {"HTTP 404", always(statusAnswer(404, "Not Found"))},
            {"HTTP 500", always(statusAnswer(500, "Internal Server Error"))},
            {"the site's page for a code it does not know", always(pageAnswer(FixtureQuoteSite::noSuchCodePage("IBM")))},
            {"a history table without rows", historyTableOf([](std::string& row) { row.clear(); })},
            {"a history table whose dates read N/A", historyTableOf([](std::string& row) { dateCellReads(row, "N/A"); })},
            {"a history table whose dates name no day",
             historyTableOf([](std::string& row) { dateCellReads(row, "31-Nov-26"); })},
            {"a connection refused", always(server.refusedConnection())},
            {"offline", FixtureHandler()},
        };
    }

    // The price service, its updater's thread kept stopped: what the builds
    // ask of it is served on this thread (updaterServes), each step in turn.
    static KorvelInternet& service()
    {
        KorvelInternet& prices = *KorvelInternet::Instance();
        if (prices.updater.isRunning()) prices.updater.stopAndWait();
        return prices;
    }

    // The price updater fetches and announces what was asked of it, as its
    // thread does between cycles.
    static void updaterServes()
    {
        PriceUpdater& updater = service().updater;
        const MainMutex::FullRelease released(mainMutex());
        updater.fetchWantedHistoryNow();
    }

    void closeNotHad(const CloseNotHad& how)
    {
        if (!how.ibmPages) {
            service().goOffline();
            return;
        }
        site.answerCodeBy("IBM", how.ibmPages);
    }

    // The site answers every page again, and the program is online.
    void siteAnswers()
    {
        site.serve();
        if (service().isOnline()) return;
        const QuietModeGuard quiet;
        ASSERT_TRUE(service().goOnline());
    }

    // The days built as the window builds them outside its start-up: from the
    // prices held, the closes they lack asked of the price updater, and built
    // again each time its answers have come.
    void buildAsTheWindowDoes()
    {
        for (int round = 0; round < 10; ++round) {
            user->refreshCapitalRecords();
            if (!record().awaitsCloses()) return;
            updaterServes();
        }
        ADD_FAILURE() << "the days kept waiting for closes";
    }

    // The start-up's build, which may ask the site behind its progress.
    void buildAsAtStart()
    {
        const SiteAskingScope asAtStartUp;
        user->refreshCapitalRecords();
    }

    // The same build as work nobody asked for, whose failures ask once and
    // then give up, as the start-up's do.
    void buildAsTheStartUpDoes()
    {
        const UnrequestedWorkGuard nobodyAsked;
        buildAsAtStart();
    }

    // A new run: the daily records saved and loaded again, the price service
    // made anew (its cache kept, the windows asked in vain forgotten).
    void restart()
    {
        user.reset(); // which saves the daily records
        KorvelInternet::reset();
        service();
        user = std::make_unique<SharePortfolioUser>(portfolio);
    }

public:
    // ---- The ways a close comes, which the tests take in turn

    // What the window does at a start, on going online and at the user's
    // Refresh Prices: the closes of the days standing in asked for again.
    void askForTheClosesAgain()
    {
        record().askFailedClosesAgain();
        updaterServes();
        buildAsTheWindowDoes();
    }

    // The user's Refresh Prices: the windows that failed are forgotten too.
    void refreshPrices()
    {
        service().askFailedWindowsAgain();
        askForTheClosesAgain();
    }

    // The price updater's refresh of recent history: a page of each code up
    // to today, whose observers hear historyArrived.
    void recentHistoryComes()
    {
        for (const String& code : {String(u"BHP.AX"), String(u"IBM")}) service().updater.fetchHistoryLater(code, today, true);
        updaterServes();
        buildAsTheWindowDoes();
    }

protected:
    std::size_t standInCount() const
    {
        std::size_t count = 0;
        for (const std::string& day : dayTexts()) count += day.find(standInMark) != std::string::npos;
        return count;
    }

    std::size_t ibmHistoryRequests() const
    {
        const std::vector<FixtureRequest> requests = server.requests();
        return std::count_if(requests.begin(), requests.end(), [](const FixtureRequest& request) {
            return request.path == FixtureQuoteSite::HistoryPath && queryValue(request.query, "s") == "IBM";
        });
    }

    // IBM's days from its purchase stand in, as in a build from nothing.
    void expectIbmStandingIn()
    {
        ASSERT_EQ(dayCount(), 26u);
        EXPECT_NE(dayText(daysAfter(today, -20)).find("IBM 10.00@80.0000 " + standInMark), std::string::npos)
            << dayText(daysAfter(today, -20));
        EXPECT_NE(dayText(today).find("IBM 10.00@80.0000 " + standInMark), std::string::npos) << dayText(today);
        EXPECT_EQ(dayTexts(), rebuiltDayTexts()) << "a build from nothing values or marks the days otherwise";
    }

    // Every day valued at a trade of the portfolio's says that it stands in;
    // answers how many there are.
    std::size_t expectEveryTradeMarked(const std::vector<std::string>& trades)
    {
        std::size_t found = 0;
        for (const std::string& day : dayTexts()) {
            for (const std::string& trade : trades) {
                const size_t at = day.find(trade);
                if (at == std::string::npos) continue;
                ++found;
                EXPECT_EQ(day.compare(at + trade.size(), standInMark.size() + 1, " " + standInMark), 0)
                    << "a trade without its mark: " << day;
            }
        }
        return found;
    }

    void expectNoneStandingIn()
    {
        EXPECT_EQ(standInCount(), 0u) << dayText(today);
        EXPECT_EQ(dayCount(), 26u);
        EXPECT_EQ(dayTexts(), rebuiltDayTexts()) << "the days differ from a build from nothing";
    }

    // The next case from nothing: no cache, no days, no windows asked.
    void startOver()
    {
        KorvelInternet::reset();
        emptyCacheFolder();
        service();
        record().removeDayCapsFrom(Date(1900, 1, 1));
        site.serve();
    }

    void emptyCacheFolder() const
    {
        const std::string cacheFolder = Platform::Instance()->cacheDirectory(ui.productName()).toUTF8();
        for (const auto& entry : std::filesystem::directory_iterator(cacheFolder))
            std::filesystem::remove_all(entry.path());
    }

    const Date today = Date::systemToday();
    FixtureWebServer server;
    FixtureQuoteSite site{server};
    MainMutex::Lock lock{mainMutex()};
};

// The system's clock a day ahead while it lives: the next day of the same
// run. The view date keeps the days built where they were.
struct ClockADayAhead
{
    ClockADayAhead() { JulianDate::setClock([] { return std::time(nullptr) + std::time_t(24 * 3600); }); }
    ~ClockADayAhead() { JulianDate::setClock(nullptr); }
    ClockADayAhead(const ClockADayAhead&) = delete;
    ClockADayAhead& operator=(const ClockADayAhead&) = delete;
};

struct WayTheCloseComes
{
    const char* what;
    void (StandInDays::*comes)();
};

} // namespace

TEST_F(StandInDays, AreBuiltAgainInTheSameRunOnceTheirClosesCome)
{
    const WayTheCloseComes ways[] = {
        {"a page of recent history", &StandInDays::recentHistoryComes},
        {"the user's Refresh Prices", &StandInDays::refreshPrices},
    };
    for (const CloseNotHad& how : closesNotHad()) {
        for (const WayTheCloseComes& way : ways) {
            SCOPED_TRACE(std::string(how.what) + ", then " + way.what);
            closeNotHad(how);
            buildAsTheWindowDoes();
            expectIbmStandingIn();
            siteAnswers();
            (this->*way.comes)();
            expectNoneStandingIn();
            startOver();
        }
    }
}

// The daily records file says which days stand in: the next run's start
// asks for their closes again, and a page that brings them has them built.
TEST_F(StandInDays, AreBuiltAgainInALaterRunOnceTheirClosesCome)
{
    const WayTheCloseComes ways[] = {
        {"the start asking for them", &StandInDays::askForTheClosesAgain},
        {"a page of recent history", &StandInDays::recentHistoryComes},
    };
    for (const CloseNotHad& how : closesNotHad()) {
        for (const WayTheCloseComes& way : ways) {
            SCOPED_TRACE(std::string(how.what) + ", then a restart and " + way.what);
            closeNotHad(how);
            buildAsTheWindowDoes();
            expectIbmStandingIn();
            restart();
            siteAnswers();
            buildAsAtStart();
            (this->*way.comes)();
            expectNoneStandingIn();
            startOver();
        }
    }
}

// In the start-up's wait IBM's history fails and the retry is declined:
// whatever that gave up on, IBM's pages or the whole site, every day valued
// at a trade says so, the days of TST.AX, bought after the failure and asked
// for no more in that wait, included. The next run, against a site that
// answers, builds them all again, equal to a build from nothing.
TEST_F(StandInDays, AFailureInAWaitLeavesEveryTradeStandingInMarked)
{
    const CloseNotHad failures[] = {
        {"HTTP 500", always(statusAnswer(500, "Internal Server Error"))},
        {"a connection refused", always(server.refusedConnection())},
    };
    addParcel(portfolio, u"TST.AX", daysAfter(today, -10), 1000, 0.5, 9.95);
    const std::vector<std::string> trades{"BHP.AX 100.00@11.5000", "IBM 10.00@80.0000", "TST.AX 1000.00@0.5000"};
    for (const CloseNotHad& how : failures) {
        SCOPED_TRACE(how.what);
        closeNotHad(how);
        ui.answer(false); // the start-up's one question: whether to retry
        buildAsTheStartUpDoes();
        ASSERT_EQ(dayCount(), 26u);
        EXPECT_GE(expectEveryTradeMarked(trades), 21u) << "IBM's days at least";
        restart();
        siteAnswers();
        buildAsAtStart();
        askForTheClosesAgain();
        expectNoneStandingIn();
        startOver();
        ui.clear();
    }
}

// Against a site that goes on refusing, a start asks once for each window of
// the days standing in, and the same run asks nothing more that day: no loop,
// and the days stay as a build from nothing values them. The next day asks
// again, once.
TEST_F(StandInDays, ACloseRefusedForEverIsAskedForOnceAWindowADay)
{
    for (const CloseNotHad& how : closesNotHad()) {
        if (!how.ibmPages) continue;
        SCOPED_TRACE(how.what);
        closeNotHad(how);
        buildAsTheWindowDoes();
        restart();
        const std::size_t requestsBefore = ibmHistoryRequests();
        buildAsAtStart();
        askForTheClosesAgain();
        EXPECT_EQ(ibmHistoryRequests(), requestsBefore + 1) << "the days' one window asked for once";
        askForTheClosesAgain();
        EXPECT_EQ(ibmHistoryRequests(), requestsBefore + 1) << "a window refused today asked for again";
        expectIbmStandingIn();
        {
            const ClockADayAhead tomorrow;
            askForTheClosesAgain();
            EXPECT_EQ(ibmHistoryRequests(), requestsBefore + 2) << "the next day, the window asked for once again";
            askForTheClosesAgain();
            EXPECT_EQ(ibmHistoryRequests(), requestsBefore + 2) << "the next day, a window refused asked for twice";
            EXPECT_NE(dayText(today).find("IBM 10.00@80.0000 " + standInMark), std::string::npos) << dayText(today);
        }
        startOver();
    }
}

// A delisted code is valued at its trade for good: no day stands in for it,
// and a day that stood in before it was taken as delisted is built again.
TEST_F(StandInDays, ADelistedCodesTradeStandsInForNoClose)
{
    closeNotHad(closesNotHad().front());
    buildAsTheWindowDoes();
    expectIbmStandingIn();
    service().markBad(u"IBM");
    askForTheClosesAgain();
    expectNoneStandingIn();
    EXPECT_NE(dayText(today).find("IBM 10.00@80.0000"), std::string::npos) << dayText(today);
    restart();
    buildAsAtStart();
    askForTheClosesAgain();
    expectNoneStandingIn();
}

// A close the price updater writes into a day that stood in is the market's
// price: the day no longer stands in, in the file too.
TEST_F(StandInDays, AMarketPriceWrittenIntoTheDayEndsItsStandingIn)
{
    closeNotHad(closesNotHad().front());
    buildAsTheWindowDoes();
    const Date corrected = daysAfter(today, -3);
    record().historicalPriceChanged(u"IBM", corrected, 81.25);
    EXPECT_EQ(dayText(corrected).find(standInMark), std::string::npos) << dayText(corrected);
    restart();
    EXPECT_NE(dayText(corrected).find("IBM 10.00@81.2500"), std::string::npos);
    EXPECT_EQ(dayText(corrected).find(standInMark), std::string::npos) << dayText(corrected);
    EXPECT_NE(dayText(daysAfter(corrected, -1)).find(standInMark), std::string::npos)
        << "the day before lost its mark: " << dayText(daysAfter(corrected, -1));
    EXPECT_EQ(standInCount(), 20u); // IBM held from 20 days back, one day corrected
}

// Today's price is the updater's current price, or failing it the day's
// close up to today: when neither can be had, the trade stands in for it as
// for any close, also in a build of today alone; the current price, once it
// comes, takes its place.
TEST_F(StandInDays, TodaysTradeStandsInUntilTheCurrentPriceComes)
{
    Date::resetViewDate();
    buildAsTheWindowDoes();
    ASSERT_EQ(standInCount(), 0u);
    service().clearCache();
    closeNotHad(closesNotHad().front());
    record().removeDayCapsFrom(today);
    buildAsTheWindowDoes();
    EXPECT_NE(dayText(today).find("IBM 10.00@80.0000 " + standInMark), std::string::npos) << dayText(today);

    service().updater.addCode(u"IBM");
    service().updater.setCurrentPrice(u"IBM", 105.2);
    record().currentPriceChanged(u"IBM", 105.2);
    EXPECT_NE(dayText(today).find("IBM 10.00@105.2000"), std::string::npos) << dayText(today);
    EXPECT_EQ(standInCount(), 0u);
}

// A day taken out of the record stands in for nothing: its close, when it
// comes, builds no day again.
TEST_F(StandInDays, ADayRemovedNoLongerWaitsForItsClose)
{
    closeNotHad(closesNotHad().front());
    buildAsTheWindowDoes();
    const Date removed = daysAfter(today, -20);
    record().removeDayCap(removed);
    service().setCachedPrice(u"IBM", removed, 33.0);
    record().historyArrived(u"IBM");
    EXPECT_FALSE(record().buildsDaysAgain());
}

// The days built with IBM's trade standing in, then today's quote comes: the
// portfolio's change of the day is BHP.AX's move alone, IBM's shares of
// yesterday counted at today's quote, whatever the trade was.
TEST_F(StandInDays, TheChangeOfTheDayTakesNoMoveFromTheDaysBuiltStandingIn)
{
    Date::resetViewDate();
    closeNotHad(closesNotHad().front());
    buildAsTheWindowDoes();
    const double quote = 105.2;
    service().updater.addCode(u"IBM");
    service().updater.setCurrentPrice(u"IBM", quote);
    record().currentPriceChanged(u"IBM", quote);

    const Date yesterday = daysAfter(today, -1);
    const double recorded = user->totalCapitalOn(yesterday);
    const double measuredFrom = recorded - 10 * 80.0 + 10 * quote; // IBM: 10 shares, trade 80.00
    const double capital = user->totalCapitalOn(today);
    EXPECT_NEAR(user->portfolioDayChange(), (capital - measuredFrom) / measuredFrom * 100.0, 1e-9);
    EXPECT_GT(std::abs(user->portfolioDayChange() - (capital - recorded) / recorded * 100.0), 1.0)
        << "the quote's distance from the trade was measured as a move";
}
