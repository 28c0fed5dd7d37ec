// A booking and the tray's tool tip while the quote site holds every answer,
// after the price cache was emptied (Tools > Options > clear the cache): the
// window answers at once, the price updater's thread asks the site for the
// closes they lack, and once the site has answered, the daily records equal
// a build against a site that answers at once and the tool tip reads the
// index's change from its closes ("n/a" until they come).

#include "StartupHome.h"

#include "app/tray/TrayIconWindow.h"
#include "app/tray/XEmbedTray.h"
#include "dialogs/OptionsDialog.h"
#include "foundation/MainMutex.h"
#include "internet/prices/BuildsMayAskSite.h"
#include "internet/prices/KorvelInternet.h"
#include "records/capital/XMLDayCap.h"
#include "records/capital/XMLShareVal.h"
#include "records/elements/XMLPortfolios.h"
#include "records/elements/XMLSharePortfolio.h"
#include "support/FixtureQuoteSite.h"
#include "support/FixtureWebServer.h"
#include "support/Gate.h"
#include "support/GuiApplication.h"
#include "support/ModalDriver.h"
#include "support/OnDesktop.h"
#include "support/PassCounter.h"
#include "support/RecordingMessageBoxes.h"
#include "support/RecordsBuilders.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

// After the test library: X's macros (None, Bool) would break its headers.
#include "support/RealInput.h"

#include <X11/X.h>
#include <X11/keysym.h>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

const String portfolioName(u"Growth");
const String bookingCode(u"C000");
const String index(u"^AORD");

Date siteHeldDaysBack(int days)
{
    return Date(Date::systemToday().julianDay() - days);
}

// A portfolio that holds one code, bought three weeks ago, and compares with the index.
std::string portfolioText()
{
    XMLPortfolios portfolios;
    XMLSharePortfolio* portfolio = addPortfolio(portfolios, portfolioName);
    addCash(portfolio, siteHeldDaysBack(30), 100000, 4, String(u"DEPOSIT"));
    addParcel(portfolio, bookingCode, siteHeldDaysBack(21), 1000, 11.5, 9.95);
    portfolio->setComparisonIndex(index);
    return encoded(portfolios);
}

// Each day record as a line: its date, cash, and each code's number and price.
std::vector<std::string> dayLines(const SharePortfolioCapitalRecordUser& days)
{
    std::vector<std::string> lines;
    for (unsigned i = 0; i < days.record().dayCapCount(); ++i) {
        const XMLDayCap* day = days.record().dayCap(i);
        std::string& line = lines.emplace_back(day->date()->valueUTF8() + " " + day->cashTotal()->valueUTF8());
        for (unsigned j = 0; j < day->shareValCount(); ++j)
            line += " " + day->shareVal(j)->code()->valueUTF8() + " " + day->shareVal(j)->number()->valueUTF8() +
                    "@" + day->shareVal(j)->price()->valueUTF8();
    }
    return lines;
}

class HeldSiteWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app = application();
        // Quoted at today's close, so that nothing suggests a split.
        const double todaysClose = FixtureQuoteSite::closeOn(bookingCode.toUTF8(), Date::systemToday());
        site.addQuote({bookingCode.toUTF8(), "Holding", "ASX", String::fromDouble(todaysClose, 2).toUTF8()});
        prepareStartupHome(app, site);
        writeFile(recordsPath(), portfolioText());
        window = new StartupWindow(app);
        window->ownPortfolioItems = true;
        window->create();
        OptionsDialog::TrayFormat = portfolioName;
        {
            MainMutex::Lock lock(mainMutex());
            KorvelInternet::Instance()->updater.addObserver(&passCounter);
        }
        window->show();
        ASSERT_TRUE(processEventsUntil([this] { return inputFocus() == window->id(); }, 10000))
            << "the window never got the keyboard";
        // Once the updater has done what the start-up asked of it, the cache
        // goes and the site holds its answers.
        ASSERT_TRUE(waitForTheUpdater()) << "the updater's first pass never ended";
        site.holdEveryAnswer(gate);
        MainMutex::Lock lock(mainMutex());
        KorvelInternet::Instance()->clearCache();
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
        processPendingAndPacedWork();
        return done;
    }

    SharePortfolioUser& portfolio() { return *window->m_portfolioUsers.at(portfolioName); }

    // Whether the price updater's thread has closes to fetch: what the
    // window lacks goes there, never to a request of its own that would
    // wait on the site until an answer or the client's time-out.
    bool updaterAwaitsCloses()
    {
        MainMutex::Lock lock(mainMutex());
        return KorvelInternet::Instance()->updater.awaitsHistory();
    }

    String toolTip()
    {
        auto& tray = dynamic_cast<XEmbedTray&>(window->notificationArea().tray());
        return tray.iconWindow()->toolTip();
    }

    // The index's change today from its closes, as every price held gives it.
    String indexChangeText()
    {
        MainMutex::Lock lock(mainMutex());
        KorvelInternet* prices = KorvelInternet::Instance();
        const double now = prices->updater.getLatestPrice(index);
        const double before = prices->historicalPrice(index, siteHeldDaysBack(1), true);
        return String::fromPercent((now - before) / before * 100.0);
    }

    // Ctrl+I, then 12.5 and Return in the interest's form, dated today.
    void bookInterestByKeys()
    {
        ModalDriver driver(app, 30000);
        driver.then([](FX::FXTopWindow& form) {
            EXPECT_EQ(std::string(form.getTitle().text()), "Receive interest");
            if (!awaitInputFocus(form.id())) ADD_FAILURE() << "the form never got the keyboard";
            typeText("12.5");
            pressKey(XK_Return);
            if (!processEventsUntil([&form] { return !form.shown(); }, 5000)) {
                ADD_FAILURE() << "Return did not book the interest";
                ModalDriver::close(form);
            }
        });
        pressKey(XK_i, ControlMask);
        processEventsUntil([&driver] { return driver.remainingSteps() == 0; }, 30000);
    }

    FX::FXApp* app = nullptr;
    FixtureWebServer server;
    FixtureQuoteSite site{server};
    const std::shared_ptr<Gate> gate = std::make_shared<Gate>();
    StartupWindow* window = nullptr;
    PassCounter passCounter;
    RecordingMessageBoxes boxes;
};

class BookingWhileSiteHeld : public OnDesktop<HeldSiteWindow>
{
};

} // namespace

TEST_F(BookingWhileSiteHeld, TheInterestIsBookedAtOnceAndItsDaysFollowTheSitesAnswers)
{
    bookInterestByKeys();
    ASSERT_FALSE(gate->gaveWay()) << "the booking waited on the site until the site's answer gave way";
    EXPECT_TRUE(updaterAwaitsCloses()) << "the closes the booking lacks were not handed to the price updater";
    {
        MainMutex::Lock lock(mainMutex());
        EXPECT_FALSE(portfolio().capitalRecord().hasDayCapFor(Date()))
            << "today was written without the closes it needs";
    }

    gate->open();
    ASSERT_TRUE(waitForTheUpdater()) << "the updater never fetched the closes the booking waits for";
    SharePortfolioCapitalRecordUser& days = portfolio().capitalRecord();
    ASSERT_TRUE(processEventsUntil(
        [&days] {
            MainMutex::Lock lock(mainMutex());
            return days.hasDayCapFor(Date());
        },
        120000))
        << "the days were not built once their closes came";
    MainMutex::Lock lock(mainMutex());
    const std::vector<std::string> built = dayLines(days);

    // Built again from two weeks back, against the site that now answers, as a start builds them.
    days.removeDayCapsFrom(siteHeldDaysBack(14));
    {
        const BuildsMayAskSiteScope asAtStartUp;
        portfolio().refreshCapitalRecords();
    }
    EXPECT_EQ(dayLines(days), built) << "the days differ from a build against a site that answers";
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(BookingWhileSiteHeld, TheToolTipIsComputedAtOnceAndReadsTheIndexOnceItsClosesCome)
{
    {
        MainMutex::Lock lock(mainMutex());
        window->pricesUpdated();
    }
    ASSERT_FALSE(gate->gaveWay()) << "the tool tip waited on the site until the site's answer gave way";
    EXPECT_TRUE(updaterAwaitsCloses()) << "the index's close the tool tip lacks was not handed to the price updater";
    const std::string pending = toolTip().toUTF8();
    EXPECT_EQ(pending.substr(pending.size() - std::min<size_t>(pending.size(), 6)), " (n/a)")
        << "the index's change without yesterday's close reads " << pending;

    gate->open();
    ASSERT_TRUE(waitForTheUpdater()) << "the updater never fetched the index's closes";
    const String change = String(u" (") + indexChangeText() + u")";
    const auto endsWithTheChange = [this, &change] {
        const std::string tip = toolTip().toUTF8();
        const std::string end = change.toUTF8();
        return tip.size() >= end.size() && tip.compare(tip.size() - end.size(), end.size(), end) == 0;
    };
    EXPECT_TRUE(processEventsUntil(endsWithTheChange, 120000))
        << "the tool tip \"" << toolTip().toUTF8() << "\" never read the index's change" << change.toUTF8();
    EXPECT_TRUE(boxes.shown().empty());
}
