// The daily records built from the prices held, as a booking builds them:
// a close the price cache lacks is asked of the price updater, the day it is
// missing for is not written, and once the updater has answered the next
// build equals a build from nothing against a site that answers at once.
#include "DailyRecordsBook.h"

#include "foundation/MainMutex.h"
#include "foundation/Platform.h"
#include "internet/prices/KorvelInternet.h"
#include "internet/prices/SiteAskingScope.h"
#include "support/FixtureQuoteSite.h"
#include "support/FixtureWebServer.h"
#include "support/Gate.h"
#include "support/RecordsBuilders.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>
#include <memory>
#include <thread>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

// A portfolio whose prices come from a fixture quote site, with an empty
// price cache; the site holds its answers while the test builds.
class DailyRecordsHeldPrices : public DailyRecordsBook
{
protected:
    void SetUp() override
    {
        const std::string cacheFolder = Platform::Instance()->cacheDirectory(ui.productName()).toUTF8();
        for (const auto& entry : std::filesystem::directory_iterator(cacheFolder))
            std::filesystem::remove_all(entry.path());
        site.writeLocatorFiles(Platform::Instance()->configDirectory(ui.productName()).toUTF8());
        startPortfolio(today);
        addCash(portfolio, daysAfter(today, -25), 10000, 4, u"DEPOSIT");
        addParcel(portfolio, u"BHP.AX", daysAfter(today, -20), 100, 11.5, 9.95);
        addParcel(portfolio, u"IBM", daysAfter(today, -20), 10, 80.0, 9.95);
    }
    void TearDown() override
    {
        gate->open();
        DailyRecordsBook::TearDown();
        if (KorvelInternet::hasInstance()) KorvelInternet::reset();
    }

    // The days built as a booking builds them: from the prices held. A
    // request of this thread would wait at the gate until it gave way.
    void buildFromHeldPrices()
    {
        user->refreshCapitalRecords();
        EXPECT_FALSE(gate->gaveWay()) << "the build waited on the site";
    }

    // The site answers, and the price updater's thread fetches and announces
    // what was asked of it.
    void updaterAnswers()
    {
        gate->open();
        const auto bound = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (KorvelInternet::Instance()->updater.awaitsHistory()) {
            ASSERT_LT(std::chrono::steady_clock::now(), bound) << "the updater never served the closes asked of it";
            MainMutex::FullRelease released(mainMutex());
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // The user's Refresh Prices, as far as the records see it: the closes
    // that could not be had are asked for again by the next build.
    void refreshPrices()
    {
        KorvelInternet::Instance()->askFailedWindowsAgain();
        record().askFailedClosesAgain();
    }

    // IBM's history pages answered by the answer given, BHP.AX's as the site
    // answers them; every page held at the gate.
    void answerIbmHistoryBy(const std::function<FixtureResponse(const FixtureRequest&)>& ibm)
    {
        const std::vector<FixtureQuote> quotes = site.quotes();
        server.handle(FixtureQuoteSite::HistoryPath, [this, ibm, quotes](const FixtureRequest& request) {
            gate->waitOpen();
            const std::string code = queryValue(request.query, "s");
            if (code == "IBM") return ibm(request);
            FixtureResponse response;
            response.headers = {{"Content-Type", "text/html"}};
            for (const FixtureQuote& quote : quotes) {
                if (quote.code != code) continue;
                const auto range = FixtureQuoteSite::historyRange(request);
                response.body = FixtureQuoteSite::historyPage(quote, range.first, range.second, 66);
            }
            return response;
        });
    }

    const Date today = Date::systemToday();
    const std::shared_ptr<Gate> gate = std::make_shared<Gate>();
    FixtureWebServer server;
    FixtureQuoteSite site{server};
    MainMutex::Lock lock{mainMutex()};
};

} // namespace

TEST_F(DailyRecordsHeldPrices, ClosesNotHeldLeaveTheirDayUnwrittenUntilTheUpdaterBringsThem)
{
    // The five days of cash alone stand; the day of the purchases lacks both closes.
    site.holdEveryAnswer(gate);
    buildFromHeldPrices();
    EXPECT_EQ(dayCount(), 5u) << "a day was written without its closes: " << dayText(daysAfter(today, -20));
    EXPECT_TRUE(record().awaitsCloseOf(u"BHP.AX"));
    EXPECT_TRUE(record().awaitsCloseOf(u"IBM")) << "a day's second code was not asked for with the first";
    EXPECT_TRUE(KorvelInternet::Instance()->updater.awaitsHistory());
    // Today's figures are not known yet, rather than none; a day before the
    // first event has none, and the days written stand.
    EXPECT_EQ(user->shareValueToday(), std::nullopt);
    EXPECT_EQ(user->cashTotalToday(), std::nullopt);
    EXPECT_TRUE(record().awaitsDay(today));
    EXPECT_TRUE(record().awaitsDay(daysAfter(today, -20)));
    EXPECT_FALSE(record().awaitsDay(daysAfter(today, -21)));
    EXPECT_FALSE(record().awaitsDay(daysAfter(today, -30)));

    // A view's refresh, not held to the cache, neither asks again nor writes the day.
    user->refreshCapitalRecords();
    EXPECT_FALSE(gate->gaveWay()) << "a close on its way to the updater was asked again on this thread";
    EXPECT_EQ(dayCount(), 5u);

    updaterAnswers();
    buildFromHeldPrices();
    EXPECT_FALSE(record().awaitsCloses());
    EXPECT_EQ(dayCount(), 26u) << "the days were not built once their closes came";
    EXPECT_FALSE(record().awaitsDay(today));
    EXPECT_TRUE(user->shareValueToday().has_value());
    EXPECT_EQ(dayTexts(), rebuiltDayTexts()) << "the days differ from a build against a site that answers";
}

TEST_F(DailyRecordsHeldPrices, ABookingKeepsTheDaysBeforeItAndBuildsTheRestFromTheUpdatersAnswers)
{
    // Built against the site, as at a start, then the cache loses a week: a
    // deposit dated then erases the days from it.
    {
        const SiteAskingScope asAtStartUp;
        user->refreshCapitalRecords();
    }
    ASSERT_EQ(dayCount(), 26u);
    const Date booked = daysAfter(today, -5);
    KorvelInternet::Instance()->clearCache();
    site.holdEveryAnswer(gate);
    addCash(portfolio, booked, 25, 3, u"INTEREST");
    record().removeDayCapsFrom(booked);

    buildFromHeldPrices();
    EXPECT_EQ(dayText(booked), "none") << "the booked day was written without its closes";
    EXPECT_EQ(dayCount(), 20u) << "the days before the booking did not stay";

    updaterAnswers();
    buildFromHeldPrices();
    EXPECT_EQ(dayCount(), 26u);
    EXPECT_EQ(dayTexts(), rebuiltDayTexts()) << "the days differ from a build against a site that answers";
}

// A close the site will not give is one that cannot be had, whatever the
// site answered: the day is valued at the portfolio's own trade, as a build
// that may ask the site values it, and written; the user's Refresh Prices
// asks for it once more, with the same end.
TEST_F(DailyRecordsHeldPrices, ACloseTheSiteRefusesIsValuedAtTheTradeAndTheDaysAreBuilt)
{
    struct Case
    {
        const char* what;
        std::function<FixtureResponse(const FixtureRequest&)> ibm;
    };
    const auto html = [](const std::string& body) {
        FixtureResponse response;
        response.headers = {{"Content-Type", "text/html"}};
        response.body = body;
        return response;
    };
    const auto status = [](int code, const char* reason) {
        FixtureResponse response;
        response.status = code;
        response.reason = reason;
        return response;
    };
    const std::vector<Case> cases = {
        {"the site's page for a code it does not know",
         [html](const FixtureRequest&) { return html(FixtureQuoteSite::noSuchCodePage("IBM")); }},
        {"HTTP 404", [status](const FixtureRequest&) { return status(404, "Not Found"); }},
        {"HTTP 500", [status](const FixtureRequest&) { return status(500, "Internal Server Error"); }},
        {"a page with no rows",
         [html](const FixtureRequest& request) {
             const auto range = FixtureQuoteSite::historyRange(request);
             return html(FixtureQuoteSite::historyPage({"IBM", "IBM", "US", "1.00"}, range.first, range.second, 66,
                                                       [](std::vector<std::string>& days) { days.clear(); }));
         }},
        {"a page that cannot be read, its rows oldest first",
         [html](const FixtureRequest& request) {
             const auto range = FixtureQuoteSite::historyRange(request);
             return html(FixtureQuoteSite::historyPage(
                 {"IBM", "IBM", "US", "1.00"}, range.first, range.second, 66,
                 [](std::vector<std::string>& days) { std::reverse(days.begin(), days.end()); }));
         }},
        {"a page whose every row's date names no day",
         [html](const FixtureRequest& request) {
             const auto range = FixtureQuoteSite::historyRange(request);
             return html(FixtureQuoteSite::historyPage(
                 {"IBM", "IBM", "US", "1.00"}, range.first, range.second, 66, [](std::vector<std::string>& days) {
                     for (std::string& rows : days)
                         for (size_t at = rows.find("<tr><td>"); at != std::string::npos; at = rows.find("<tr><td>", at + 1))
                             rows.replace(at + 8, rows.find("</td>", at) - at - 8, "Total");
                 }));
         }},
        // Sent on to a port the server holds and never listens on: the site is not reached at all.
        {"a connection refused", [this](const FixtureRequest&) { return server.refusedConnection(); }},
    };
    // BHP.AX at its close, IBM's ten shares at the 80.00 they were bought at.
    const double shareValue = 100 * FixtureQuoteSite::closeOn("BHP.AX", today) + 10 * 80.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        answerIbmHistoryBy(c.ibm);
        buildFromHeldPrices();
        EXPECT_EQ(dayCount(), 5u) << "the closes were not asked of the updater";
        updaterAnswers();
        buildFromHeldPrices();
        EXPECT_FALSE(record().awaitsCloses()) << "a close the site will not give keeps the days waiting";
        EXPECT_EQ(dayCount(), 26u);
        EXPECT_NEAR(user->shareValueToday().value_or(-1), shareValue, 0.005) << "today's share value not known";
        EXPECT_EQ(dayTexts(), rebuiltDayTexts()) << "a build that may ask the site values the days otherwise";

        // Asked once more by the user, and refused again.
        refreshPrices();
        buildFromHeldPrices();
        updaterAnswers();
        buildFromHeldPrices();
        EXPECT_FALSE(record().awaitsCloses());
        EXPECT_EQ(dayCount(), 26u);
        EXPECT_NEAR(user->shareValueToday().value_or(-1), shareValue, 0.005) << "today's share value not known";
        EXPECT_EQ(dayTexts(), rebuiltDayTexts());

        // The next case starts from nothing: no cache, no days, no windows asked.
        KorvelInternet::reset();
        const std::string cacheFolder = Platform::Instance()->cacheDirectory(ui.productName()).toUTF8();
        for (const auto& entry : std::filesystem::directory_iterator(cacheFolder))
            std::filesystem::remove_all(entry.path());
        record().removeDayCapsFrom(Date(1900, 1, 1));
    }
}
