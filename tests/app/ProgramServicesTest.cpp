// What the window connects once it exists: the dialogs' prices and the options
// dialog's cache commands reach the price service, and the indicator cells read
// the price cache's weekdays, whole or not at all.
#include "StartupHome.h"

#include "dialogs/DialogServices.h"
#include "dialogs/OptionsDialog.h"
#include "foundation/Constants.h"
#include "foundation/Exception.h"
#include "foundation/MainMutex.h"
#include "foundation/Platform.h"
#include "internet/prices/KorvelInternet.h"
#include "internet/prices/SiteAskingScope.h"
#include "support/FixtureQuoteSite.h"
#include "support/GuiApplication.h"
#include "support/RecordingMessageBoxes.h"
#include "tables/indicators/Indicators.h"
#include "tables/indicators/PriceHistory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

class ProgramServices : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app = application();
        prepareStartupHome(app, site);
        window = new StartupWindow(app);
        window->create();
        processPendingEvents();
    }
    void TearDown() override
    {
        delete window;
        processPendingEvents();
        Date::resetViewDate();
    }

    // The code's close on the day fetched as a wait the user sees fetches it,
    // on the day it is asked: the history an earlier run left in the cache.
    void fetchedOn(const Date& today, const String& code)
    {
        Date::setViewDate(today);
        MainMutex::Lock lock(mainMutex());
        const SiteAskingScope askingSite;
        try {
            KorvelInternet::Instance()->historicalPrice(code, today, true);
        } catch (const Exception& e) {
            ADD_FAILURE() << e.message.toUTF8();
        }
    }
    // The history the indicator cells read on the day they are shown.
    PriceHistory indicatorHistory(const String& code)
    {
        const Date last;
        Date first = last;
        first.addDays(-Indicators::historyDays);
        MainMutex::Lock lock(mainMutex());
        return PriceHistorySource::installed()->pricesBetween(code, first, last);
    }
    bool updaterAwaitsHistory()
    {
        MainMutex::Lock lock(mainMutex());
        return KorvelInternet::Instance()->updater.awaitsHistory();
    }
    // Until the price updater has fetched every close asked of it.
    void awaitTheUpdater()
    {
        ASSERT_TRUE(processEventsUntil([this] { return !updaterAwaitsHistory(); }, 120000));
    }
    // The history read again each time the updater has brought what the
    // reading before asked for, until a reading asks for nothing more.
    PriceHistory indicatorHistoryOnceServed(const String& code)
    {
        for (int reading = 0; reading < 10; ++reading) {
            awaitTheUpdater();
            const PriceHistory read = indicatorHistory(code);
            if (!updaterAwaitsHistory()) return read;
        }
        ADD_FAILURE() << "the history is still asking for days";
        return {};
    }
    // The site's weekdays of the code from the day on, up to the view date.
    static PriceHistory siteDays(const std::string& code, Date day)
    {
        PriceHistory days;
        for (; day <= Date(); day.addDays(1))
            if (!day.isWeekend())
                days.push_back(PriceDay{day, FixtureQuoteSite::closeOn(code, day), FixtureQuoteSite::highOn(code, day),
                                        FixtureQuoteSite::lowOn(code, day)});
        return days;
    }
    static void expectSameDays(const PriceHistory& read, const PriceHistory& site)
    {
        ASSERT_EQ(read.size(), site.size());
        for (size_t i = 0; i < read.size(); ++i) {
            EXPECT_EQ(read[i].date, site[i].date) << i;
            EXPECT_EQ(read[i].close, site[i].close) << read[i].date.toString(6).toUTF8();
        }
    }

    FixtureWebServer server;
    FixtureQuoteSite site{server};
    FX::FXApp* app = nullptr;
    StartupWindow* window = nullptr;
    RecordingMessageBoxes boxes;
};

} // namespace

TEST_F(ProgramServices, AreInPlaceWhileTheWindowIsAndGoWithIt)
{
    DialogServices& services = DialogServices::installed();
    EXPECT_TRUE(services.currentPrice && services.sharePrice && services.receiveDividend);
    EXPECT_EQ(services.searchIcon, ProgramIcons::lent(&ProgramIcons::search));
    EXPECT_TRUE(OptionsDialog::commands.clearPriceCache && OptionsDialog::commands.delistedCodes &&
                OptionsDialog::commands.markCodeGood);
    ASSERT_NE(PriceHistorySource::installed(), nullptr);

    delete window;
    window = nullptr;
    EXPECT_FALSE(DialogServices::installed().currentPrice);
    EXPECT_FALSE(OptionsDialog::commands.clearPriceCache);
    EXPECT_EQ(PriceHistorySource::installed(), nullptr);
}

// Friday 1 to Tuesday 5 December 2006 asked for, with a close set by hand on
// each day from the Thursday before to the Wednesday after, and Monday's high
// and low from a page: the weekend's days are left out, since the cache
// carries Friday's close over, and so are the days outside.
TEST_F(ProgramServices, ThePriceHistoryIsTheCachesWeekdays)
{
    MainMutex::Lock lock(mainMutex());
    KorvelInternet* service = KorvelInternet::Instance();
    const String code(u"ZZQ.AX");
    service->setCachedPrice(code, Date(2006, 11, 30), 10.0);
    for (int day = 1; day <= 6; ++day) service->setCachedPrice(code, Date(2006, 12, day), 10.0 + day);
    PriceRecords monday;
    monday.insert_or_assign(Date(2006, 12, 4), PriceRecord(14.0, 14.5, 13.5, 1000));
    service->mergeHistory(code, monday, {Date(2006, 12, 4), Date(2006, 12, 4)});

    const PriceHistory days =
        PriceHistorySource::installed()->pricesBetween(code, Date(2006, 12, 1), Date(2006, 12, 5));
    ASSERT_EQ(days.size(), 3u);
    EXPECT_EQ(days[0].date, Date(2006, 12, 1));
    EXPECT_EQ(days[0].close, 11.0);
    EXPECT_EQ(days[1].date, Date(2006, 12, 4));
    EXPECT_EQ(days[1].close, 14.0);
    EXPECT_EQ(days[1].high, 14.5);
    EXPECT_EQ(days[1].low, 13.5);
    EXPECT_EQ(days[2].date, Date(2006, 12, 5));
    EXPECT_EQ(days[2].close, 15.0);
}

TEST_F(ProgramServices, TheOptionsCommandsForgetDelistedCodesInTheService)
{
    MainMutex::Lock lock(mainMutex());
    KorvelInternet* service = KorvelInternet::Instance();
    service->markBad(String(u"GONE.AX"));
    const std::vector<String> delisted = OptionsDialog::commands.delistedCodes();
    ASSERT_EQ(delisted, std::vector<String>{String(u"GONE.AX")});
    OptionsDialog::commands.markCodeGood(delisted.front());
    EXPECT_FALSE(service->isBad(String(u"GONE.AX")));
}

// The cache holds a code's days from a run in August and from today's window
// (18 December 2026), but none of the weeks between them: the indicators are
// computed from none of it until the updater has brought the missing days,
// and then from every weekday the site lists, to the site's figures.
TEST_F(ProgramServices, ThePriceHistoryWithAHoleIsNotKnownUntilTheMissingDaysCome)
{
    const String code(u"BHP.AX");
    fetchedOn(Date(2026, 8, 10), code);
    fetchedOn(Date(2026, 12, 18), code);

    EXPECT_TRUE(indicatorHistory(code).empty()) << "read across the weeks the cache lacks";
    EXPECT_TRUE(updaterAwaitsHistory()) << "the missing days were not asked for";

    Date first;
    first.addDays(-Indicators::historyDays);
    const PriceHistory site = siteDays("BHP.AX", first);
    const PriceHistory read = indicatorHistoryOnceServed(code);
    expectSameDays(read, site);
    EXPECT_DOUBLE_EQ(*Indicators::lrValue(Indicators::weeklyBars(read)),
                     *Indicators::lrValue(Indicators::weeklyBars(site)));
}

// The days before the ones held, asked for and not had: a site that lists
// none of them (the code came to the market in October) leaves the history
// beginning after them; a site that fails every page after today's leaves
// it not known.
TEST_F(ProgramServices, ThePriceHistoryBeginsWhereTheSitesDoesAndIsNotKnownWhereTheSiteFailed)
{
    const Date listed(2026, 10, 1);
    const FixtureQuote newcomer{"NEW.AX", "NEWCOMER LIMITED", "Australia", "10.00"};
    const String code(u"NEW.AX");
    for (const bool siteFails : {false, true}) {
        SCOPED_TRACE(siteFails ? "the site fails the days before October" : "the site lists none before October");
        // Today's window reaches back into September and lists October's days.
        auto pages = std::make_shared<std::atomic<int>>(0);
        site.answerCodeBy(newcomer.code, [newcomer, listed, siteFails, pages](const FixtureRequest& request) {
            FixtureResponse response;
            response.headers = {{"Content-Type", "text/html"}};
            if (request.path != FixtureQuoteSite::HistoryPath) {
                response.body = FixtureQuoteSite::quotePage(newcomer);
            } else if (pages->fetch_add(1) > 0 && siteFails) {
                response.status = 500;
                response.reason = "Internal Server Error";
            } else {
                const auto range = FixtureQuoteSite::historyRange(request);
                response.body = FixtureQuoteSite::historyPage(newcomer, std::max(range.first, listed), range.second, 66);
            }
            return response;
        });
        {
            MainMutex::Lock lock(mainMutex());
            KorvelInternet::Instance()->clearCache();
        }
        fetchedOn(Date(2026, 12, 18), code);

        EXPECT_TRUE(indicatorHistory(code).empty()) << "the days before October not asked for yet";
        const PriceHistory read = indicatorHistoryOnceServed(code);
        if (siteFails) EXPECT_TRUE(read.empty()) << "read across days the site failed to give";
        else expectSameDays(read, siteDays("NEW.AX", listed));
    }
}
