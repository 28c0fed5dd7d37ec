// The days the running window valued at the portfolio's own trade standing in
// for closes it could not have, as the user meets them: interest booked days
// back while the site fails one code (or while the program is offline) builds
// the days at the trade; once the closes can be had, the next start over the
// records files, the user's Refresh Prices or going online with the status
// button has those days built again from the closes, and offline Refresh
// Prices asks nothing and changes no day.

#include "SiteWindowFixture.h"

#include "foundation/MainMutex.h"
#include "internet/prices/KorvelInternet.h"
#include "records/SharePortfolioUser.h"
#include "records/capital/XMLDayCap.h"
#include "records/capital/XMLShareVal.h"
#include "records/elements/XMLPortfolios.h"
#include "records/elements/XMLSharePortfolio.h"
#include "support/GuiApplication.h"
#include "support/OnDesktop.h"
#include "support/RecordsBuilders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

// After the test library: X's macros (None, Bool) would break its headers.
#include "support/RealInput.h"

#include <X11/X.h>
#include <X11/keysym.h>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

const String mainName(u"Main");
const String longTerm(u"Long Term");
const std::string failingCode = "PNY.AX";
const std::vector<std::string> standInCodes = {"KRV.AX", failingCode, "BRM.AX"};
constexpr long interestType = 3;

// The close the site gives for the day: a day without trading carries the
// close of the weekday before.
double closeCarried(const std::string& code, Date day)
{
    while (day.isWeekend()) day.addDays(-1);
    return FixtureQuoteSite::closeOn(code, day);
}

// How the site fails PNY.AX's quote and history pages.
struct FailingPages
{
    const char* name;
    FixtureResponse (*answer)(const FixtureWebServer& server);
};

// Named in the test's name, and so in its report.
void PrintTo(const FailingPages& pages, std::ostream* out)
{
    *out << pages.name;
}

FixtureResponse failingStatus(int status, const char* reason)
{
    FixtureResponse response;
    response.status = status;
    response.reason = reason;
    return response;
}

const FailingPages failingPages[] = {
    {"NotFound", [](const FixtureWebServer&) { return failingStatus(404, "Not Found"); }},
    {"ServerError", [](const FixtureWebServer&) { return failingStatus(500, "Internal Server Error"); }},
    {"NoSuchCode",
     [](const FixtureWebServer&) {
         FixtureResponse response;
         response.headers = {{"Content-Type", "text/html"}};
         response.body = FixtureQuoteSite::noSuchCodePage(failingCode);
         return response;
     }},
    {"ConnectionRefused", [](const FixtureWebServer& server) { return server.refusedConnection(); }},
};

// Main holds KRV.AX and PNY.AX, Long Term BRM.AX and PNY.AX, each bought
// firstDaysBack days ago; Long Term's PNY.AX is sold pnySoldDaysBack days
// ago, where that is set.
class StandInDaysWindow : public SiteWindowFixture
{
protected:
    // Quoted at the close the history gives today, so that no day's price
    // depends on whether the quote or the page came first.
    void serveQuotes() override
    {
        for (const std::string& code : standInCodes)
            site.addQuote(
                {code, "Holding", "ASX", String::fromDouble(closeCarried(code, Date::systemToday()), 2).toUTF8()});
    }
    std::string portfoliosText() const override
    {
        XMLPortfolios portfolios;
        const std::vector<std::pair<String, std::vector<std::string>>> holdings = {
            {mainName, {"KRV.AX", failingCode}}, {longTerm, {"BRM.AX", failingCode}}};
        for (const auto& holding : holdings) {
            XMLSharePortfolio* portfolio = addPortfolio(portfolios, holding.first);
            addCash(portfolio, daysAgo(firstDaysBack + 10), 100000, 4, String(u"DEPOSIT"));
            for (const std::string& code : holding.second) {
                const Date bought = daysAgo(firstDaysBack);
                if (holding.first == longTerm && code == failingCode && pnySoldDaysBack > 0)
                    addSale(portfolio, String(code), bought, daysAgo(pnySoldDaysBack), 100, 0.5, 0.5);
                else
                    addParcel(portfolio, String(code), bought, 100, 0.5, 9.95);
            }
        }
        return encoded(portfolios);
    }
    // The updater's first pass has brought every current price.
    void awaitStart() override { ASSERT_TRUE(waitForTheUpdater()) << "the updater's first pass never ended"; }

    SharePortfolioUser& user(const String& name) { return *window->m_portfolioUsers.at(name); }

    void failPages(const FailingPages& pages)
    {
        const FixtureResponse answer = pages.answer(server);
        site.answerCodeBy(failingCode, [answer](const FixtureRequest&) { return answer; });
    }

    // Interest booked into Long Term, as a booking builds the days: from the
    // prices held, the closes the cache lacks asked of the price updater.
    void bookInterest(const Date& day)
    {
        MainMutex::Lock lock(mainMutex());
        user(longTerm).addCashCredit(day, 12.34, interestType, String(u"INTEREST"));
        user(longTerm).refreshCapitalRecords();
        window->refreshViews(false);
    }

    // The cache lost, and the days from the day on built while PNY.AX's
    // pages fail: its closes stand in for by its trade.
    void bookWhileThePagesFail(const FailingPages& pages, const Date& day)
    {
        {
            MainMutex::Lock lock(mainMutex());
            KorvelInternet::Instance()->clearCache();
        }
        failPages(pages);
        bookInterest(day);
        ASSERT_TRUE(processEventsUntil([this] { return daysBuilt(); }, 120000)) << "the days kept waiting";
        ASSERT_NE(firstDayOffTheSite(longTerm, day), "") << "PNY.AX's closes came after all";
    }

    bool daysBuilt()
    {
        MainMutex::Lock lock(mainMutex());
        if (KorvelInternet::Instance()->updater.awaitsHistory()) return false;
        for (const auto& entry : window->m_portfolioUsers) {
            const SharePortfolioCapitalRecordUser& days = entry.second->capitalRecord();
            if (days.awaitsCloses() || !days.hasDayCapFor(Date::systemToday())) return false;
        }
        return true;
    }

    // The first day from the date on whose record lacks a share, values one
    // otherwise than at the site's close or marks it as standing in; "" when
    // every day up to today holds every share as a build from nothing
    // against a site that answers every page holds it.
    std::string firstDayOffTheSite(const String& name, const Date& from)
    {
        MainMutex::Lock lock(mainMutex());
        const SharePortfolioCapitalRecordUser& days = user(name).capitalRecord();
        for (Date day = from; day <= Date::systemToday(); day.addDays(1)) {
            const std::string shown = day.toString(6).toUTF8();
            if (!days.hasDayCapFor(day)) return shown + " has no record";
            const XMLDayCap* dayCap = days.dayCapFor(day);
            if (dayCap->shareValCount() == 0) return shown + " lacks its shares";
            for (unsigned i = 0; i < dayCap->shareValCount(); ++i) {
                const XMLShareVal* shareVal = dayCap->shareVal(i);
                const std::string code = shareVal->code()->valueUTF8();
                const double close = closeCarried(code, day);
                if (shareVal->standsIn()) return shown + " has " + code + " standing in";
                if (std::abs(shareVal->price()->doubleValue() - close) > 0.00005)
                    return shown + " values " + code + " at " + shareVal->price()->valueUTF8() + ", not " +
                           String::fromDouble(close, 4).toUTF8();
            }
        }
        return "";
    }

    // Every portfolio's days as a build from nothing has them, once the
    // updater has served what was asked of it.
    bool daysOnTheSite(const Date& from)
    {
        return daysBuilt() && firstDayOffTheSite(longTerm, from).empty() && firstDayOffTheSite(mainName, from).empty();
    }

    // Each day's prices and marks, to see that nothing changed.
    std::vector<std::string> dayTexts(const String& name)
    {
        MainMutex::Lock lock(mainMutex());
        const XMLSharePortfolioCapitalRecord& days = user(name).capitalRecord().record();
        std::vector<std::string> texts;
        for (unsigned i = 0; i < days.dayCapCount(); ++i) {
            const XMLDayCap* dayCap = days.dayCap(i);
            std::string text = dayCap->date()->valueUTF8() + " " + dayCap->cashTotal()->valueUTF8();
            for (unsigned j = 0; j < dayCap->shareValCount(); ++j) {
                const XMLShareVal* shareVal = dayCap->shareVal(j);
                text += " " + shareVal->code()->valueUTF8() + "@" + shareVal->price()->valueUTF8() +
                        (shareVal->standsIn() ? " (stand-in)" : "");
            }
            texts.push_back(text);
        }
        return texts;
    }

    // A request to end, as a signal brings it, then the next start over the
    // files the window saved, against the site as it answers then.
    void restart()
    {
        window->handle(window, FXSEL(FX::SEL_SIGNAL, MainWindow::ID_SHUTDOWN), nullptr);
        ASSERT_TRUE(window->isShutdownDone());
        delete window;
        processPendingEvents();
        window = newWindow();
        window->create();
        {
            MainMutex::Lock lock(mainMutex());
            KorvelInternet::Instance()->updater.addObserver(&passCounter);
        }
        window->show();
        ASSERT_TRUE(awaitInputFocus(window->id())) << "the new window never got the keyboard";
    }

    // A click on the status button, and whether the program then went
    // online or offline as asked. A window manager busy elsewhere may hold
    // the click a moment before the window has it.
    bool pressStatusButton(bool toOnline)
    {
        clickOn(window->m_statusButton);
        return processEventsUntil([toOnline] { return online() == toOnline; }, 30000);
    }

    static bool online()
    {
        MainMutex::Lock lock(mainMutex());
        return KorvelInternet::Instance()->isOnline();
    }

    int firstDaysBack = 40;
    int pnySoldDaysBack = 0;
};

class StandInDaysOffline : public OnDesktop<StandInDaysWindow>
{
};

// The days held long enough for a booking to be dated beyond the reach of
// the price updater's page of recent history.
template <int heldDays, int bookedDaysBack, int pnySoldDaysBackInLongTerm = 0>
class StandInDaysBookedBack : public OnDesktop<StandInDaysWindow>
{
protected:
    void SetUp() override
    {
        firstDaysBack = heldDays;
        pnySoldDaysBack = pnySoldDaysBackInLongTerm;
        OnDesktop<StandInDaysWindow>::SetUp();
    }

    const Date booked = daysAgo(bookedDaysBack);
};

class StandInDaysAtRestart : public StandInDaysBookedBack<200, 150>, public ::testing::WithParamInterface<FailingPages>
{
};

// Long Term's days standing in end where it sold PNY.AX, long before the
// reach of what the window asks for by itself: PNY.AX's recent history (Main
// holds it still) and the weeks of the watchlists' indicators. A close that
// comes for a later day has the days built again from it, and the build
// asks for the day before each, back through the days standing in.
class StandInDaysLongAgo : public StandInDaysBookedBack<450, 400, 300>
{
};

} // namespace

// The records files say which days stand in: the next start, against the
// site as it answers then, asks for their closes without waiting for them,
// also those beyond the reach of recent history, and builds the days again.
TEST_P(StandInDaysAtRestart, AreBuiltAgainAtTheNextStartOnceTheSiteAnswers)
{
    ASSERT_NO_FATAL_FAILURE(bookWhileThePagesFail(GetParam(), booked));
    site.serve();
    ASSERT_NO_FATAL_FAILURE(restart());
    const bool built = processEventsUntil([&] { return daysOnTheSite(daysAgo(firstDaysBack)); }, 120000);
    EXPECT_TRUE(built) << "after the restart: " << firstDayOffTheSite(longTerm, booked);
    EXPECT_TRUE(boxes.shown().empty());
}

INSTANTIATE_TEST_SUITE_P(EachFailure, StandInDaysAtRestart, ::testing::ValuesIn(failingPages),
                         [](const ::testing::TestParamInfo<FailingPages>& info) { return info.param.name; });

// Offline, Refresh Prices asks the site nothing and leaves every day as it
// is, those valued while the site failed and those valued offline; going
// online with the status button has them all built again.
TEST_F(StandInDaysOffline, RefreshPricesChangesNoDayAndGoingOnlineBuildsThemAgain)
{
    ASSERT_NO_FATAL_FAILURE(bookWhileThePagesFail(failingPages[1], daysAgo(10)));
    ASSERT_TRUE(pressStatusButton(false)) << "the status button left the program online";
    bookInterest(daysAgo(5));
    ASSERT_NE(firstDayOffTheSite(longTerm, daysAgo(5)), "") << "the closes came offline";

    const std::vector<std::string> before = dayTexts(longTerm);
    const std::size_t requestsBefore = server.requests().size();
    pressKey(XK_r, ControlMask);
    processPendingAndPacedWork();
    EXPECT_EQ(dayTexts(longTerm), before) << "Refresh Prices offline changed the days";
    EXPECT_EQ(server.requests().size(), requestsBefore) << "Refresh Prices offline asked the site";
    EXPECT_FALSE(window->priceUpdater()->isRunning()) << "Refresh Prices offline started a pass that can only fail";
    EXPECT_TRUE(boxes.shown().empty());

    site.serve();
    ASSERT_TRUE(pressStatusButton(true)) << "the status button did not reconnect";
    const bool built = processEventsUntil([&] { return daysOnTheSite(daysAgo(firstDaysBack)); }, 120000);
    EXPECT_TRUE(built) << "once online: " << firstDayOffTheSite(longTerm, daysAgo(10));
    EXPECT_TRUE(boxes.shown().empty());
}

// Days no page the window asks for by itself reaches come again when Refresh
// Prices asks for them.
TEST_F(StandInDaysLongAgo, RefreshPricesBuildsThemAgainOnceTheSiteAnswers)
{
    ASSERT_NO_FATAL_FAILURE(bookWhileThePagesFail(failingPages[1], booked));
    site.serve();
    pressKey(XK_r, ControlMask);
    const bool built = processEventsUntil([&] { return daysOnTheSite(daysAgo(firstDaysBack)); }, 120000);
    EXPECT_TRUE(built) << "after Refresh Prices: " << firstDayOffTheSite(longTerm, booked);
    EXPECT_TRUE(boxes.shown().empty());
}

// Going online with the status button asks the site for the closes of the
// days marked as standing in, also those beyond the reach of the recent
// history going online makes due, and builds those days again.
TEST_F(StandInDaysLongAgo, GoingOnlineAsksForTheirClosesAndBuildsThemAgain)
{
    ASSERT_NO_FATAL_FAILURE(bookWhileThePagesFail(failingPages[1], booked));
    ASSERT_TRUE(pressStatusButton(false)) << "the status button left the program online";
    site.serve();
    const std::size_t requestsBefore = server.requests().size();
    ASSERT_TRUE(pressStatusButton(true)) << "the status button did not reconnect";
    const bool built = processEventsUntil([&] { return daysOnTheSite(daysAgo(firstDaysBack)); }, 120000);
    EXPECT_TRUE(built) << "once online: " << firstDayOffTheSite(longTerm, booked);
    const std::vector<FixtureRequest> requests = server.requests();
    const bool askedForTheBookedDay = std::any_of(
        requests.begin() + long(requestsBefore), requests.end(), [this](const FixtureRequest& request) {
            if (request.path != FixtureQuoteSite::HistoryPath || queryValue(request.query, "s") != failingCode)
                return false;
            const auto range = FixtureQuoteSite::historyRange(request);
            return range.first <= booked && booked <= range.second;
        });
    EXPECT_TRUE(askedForTheBookedDay) << "no page of PNY.AX's holding the booked day was asked for";
    EXPECT_TRUE(boxes.shown().empty());
}
