// The tray's tool tip as the window builds it while a portfolio's daily
// records wait on closes on their way (its last days erased, as a booking
// dated back erases them, after the price cache was emptied, the site holding
// the holding's history pages): the waiting portfolio's own change is "n/a",
// its index's change is its figure when the index's closes are held and
// "n/a" when they are not, and the day's change of all capital is "n/a"
// rather than that of the other portfolio; once the closes come the figures
// are known again.

#include "StartupHome.h"

#include "app/tray/TrayIconWindow.h"
#include "app/tray/XEmbedTray.h"
#include "dialogs/OptionsDialog.h"
#include "foundation/MainMutex.h"
#include "internet/prices/HeldPricesOnly.h"
#include "internet/prices/KorvelInternet.h"
#include "records/capital/SharePortfolioCapitalRecordUser.h"
#include "records/elements/XMLPortfolios.h"
#include "records/elements/XMLSharePortfolio.h"
#include "support/FixtureQuoteSite.h"
#include "support/FixtureWebServer.h"
#include "support/Gate.h"
#include "support/GuiApplication.h"
#include "support/OnDesktop.h"
#include "support/PassCounter.h"
#include "support/RecordingMessageBoxes.h"
#include "support/RecordsBuilders.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

const String waitingName(u"Growth");
const String otherName(u"Income");
const String heldCode(u"C000");
const String comparisonIndex(u"^AORD");

Date trayDaysBack(int days)
{
    return Date(Date::systemToday().julianDay() - days);
}

// Growth holds one code, bought three weeks ago, and compares with the
// index; Income holds cash only.
std::string trayPortfoliosText()
{
    XMLPortfolios portfolios;
    XMLSharePortfolio* growth = addPortfolio(portfolios, waitingName);
    addCash(growth, trayDaysBack(30), 100000, 4, String(u"DEPOSIT"));
    addParcel(growth, heldCode, trayDaysBack(21), 1000, 11.5, 9.95);
    growth->setComparisonIndex(comparisonIndex);
    addCash(addPortfolio(portfolios, otherName), trayDaysBack(30), 50000, 4, String(u"DEPOSIT"));
    return encoded(portfolios);
}

bool startsWith(const std::string& text, const std::string& start)
{
    return text.compare(0, start.size(), start) == 0;
}

class TrayWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app = application();
        // Quoted at today's close, so that nothing suggests a split.
        const double todaysClose = FixtureQuoteSite::closeOn(heldCode.toUTF8(), Date::systemToday());
        site.addQuote({heldCode.toUTF8(), "Holding", "ASX", String::fromDouble(todaysClose, 2).toUTF8()});
        prepareStartupHome(app, site);
        writeFile(recordsPath(), trayPortfoliosText());
        window = new StartupWindow(app);
        window->ownPortfolioItems = true;
        window->create();
        {
            MainMutex::Lock lock(mainMutex());
            KorvelInternet::Instance()->updater.addObserver(&passCounter);
        }
        window->show();
        ASSERT_TRUE(waitForTheUpdater()) << "the updater's first pass never ended";
    }
    void TearDown() override
    {
        gate->open();
        {
            MainMutex::Lock lock(mainMutex());
            if (KorvelInternet::hasInstance()) KorvelInternet::Instance()->updater.removeObserver(&passCounter);
        }
        delete window;
        OptionsDialog::TrayFormat = String(u"Total Capital");
        processPendingEvents();
    }

    // Until the price updater has had a pass and has fetched and announced
    // every close asked of it, and the window has done what it was told.
    bool waitForTheUpdater()
    {
        const bool done = processEventsUntil(
            [this] {
                MainMutex::Lock lock(mainMutex());
                return passCounter.passes > 0 && !KorvelInternet::Instance()->updater.awaitsHistory();
            },
            120000);
        processPendingEvents();
        return done;
    }

    // The price cache emptied (Tools > Options), the index's closes fetched
    // again for the tool tip, unless the site holds them too.
    void emptyTheCache()
    {
        {
            MainMutex::Lock lock(mainMutex());
            KorvelInternet::Instance()->clearCache();
            window->pricesUpdated();
        }
        ASSERT_TRUE(waitForTheUpdater()) << "the index's closes never came";
    }

    // Growth's last three days erased and built again from the prices held,
    // as a booking dated then does: they wait on the holding's closes, which
    // the site holds. Then the tool tip is built as at the end of a pass.
    void eraseGrowthsLastDays()
    {
        MainMutex::Lock lock(mainMutex());
        SharePortfolioUser& growth = *window->m_portfolioUsers.at(waitingName);
        growth.capitalRecord().removeDayCapsFrom(trayDaysBack(3));
        {
            const HeldPricesOnlyGuard heldOnly;
            growth.refreshCapitalRecords();
        }
        ASSERT_TRUE(growth.capitalRecord().awaitsDay(Date())) << "Growth's day did not wait on its closes";
        window->pricesUpdated();
    }

    std::string toolTip()
    {
        auto& tray = dynamic_cast<XEmbedTray&>(window->notificationArea().tray());
        return tray.iconWindow()->toolTip().toUTF8();
    }

    // Until the tool tip no longer starts with the text, within two minutes.
    bool toolTipLeaves(const std::string& start)
    {
        return processEventsUntil([&] { return !startsWith(toolTip(), start); }, 120000);
    }

    // The index's change today from its closes, as every price held gives it.
    std::string indexChangeText()
    {
        MainMutex::Lock lock(mainMutex());
        KorvelInternet* prices = KorvelInternet::Instance();
        const double now = prices->updater.getLatestPrice(comparisonIndex);
        const double before = prices->historicalPrice(comparisonIndex, trayDaysBack(1), true);
        return String::fromPercent((now - before) / before * 100.0).toUTF8();
    }

    FX::FXApp* app = nullptr;
    FixtureWebServer server;
    FixtureQuoteSite site{server};
    const std::shared_ptr<Gate> gate = std::make_shared<Gate>();
    StartupWindow* window = nullptr;
    PassCounter passCounter;
    RecordingMessageBoxes boxes;
};

class TrayFiguresWhileDayWaits : public OnDesktop<TrayWindow>
{
};

} // namespace

TEST_F(TrayFiguresWhileDayWaits, AWaitingPortfolioReadsItsIndexChangeWhenTheIndexsClosesAreHeld)
{
    OptionsDialog::TrayFormat = waitingName;
    site.holdHistoryOf(heldCode.toUTF8(), gate);
    emptyTheCache();
    eraseGrowthsLastDays();
    const std::string index = " (" + indexChangeText() + ")";
    EXPECT_EQ(toolTip(), "Growth : n/a" + index) << "the index's change known was not shown";

    gate->open();
    EXPECT_TRUE(toolTipLeaves("Growth : n/a")) << "the closes came, the tool tip still reads " << toolTip();
    const std::string known = toolTip();
    EXPECT_TRUE(startsWith(known, "Growth : +") || startsWith(known, "Growth : -")) << known;
    EXPECT_EQ(known.substr(known.size() - std::min(known.size(), index.size())), index) << known;
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(TrayFiguresWhileDayWaits, AWaitingPortfolioWhoseIndexClosesAreOnTheirWayReadsNotKnownForBoth)
{
    OptionsDialog::TrayFormat = waitingName;
    site.holdEveryAnswer(gate);
    {
        MainMutex::Lock lock(mainMutex());
        KorvelInternet::Instance()->clearCache();
    }
    eraseGrowthsLastDays();
    EXPECT_EQ(toolTip(), "Growth : n/a (n/a)") << "an index change not known read as a figure";
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(TrayFiguresWhileDayWaits, TheChangeOfAllCapitalIsNotKnownWhileAPortfolioWaits)
{
    OptionsDialog::TrayFormat = String(u"Total Capital");
    site.holdHistoryOf(heldCode.toUTF8(), gate);
    emptyTheCache();
    eraseGrowthsLastDays();
    EXPECT_EQ(toolTip(), "Total Capital today: n/a") << "the other portfolio's change stood for the whole";

    gate->open();
    EXPECT_TRUE(toolTipLeaves("Total Capital today: n/a")) << "the closes came, the tool tip still reads n/a";
    EXPECT_TRUE(startsWith(toolTip(), "Total Capital today: ")) << toolTip();
    EXPECT_TRUE(boxes.shown().empty());
}
