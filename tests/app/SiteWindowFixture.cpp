/*
 * Starts a real window over a test's records and a fixture quote site, and gives tests the waits,
 * typed commands and record builders they share. Quotes and records are in place before the window
 * is made, and the pass counter joins the price updater before the window is shown. The updater
 * works on its own thread, so its state is read under the main mutex, while waits keep processing
 * events between looks. The end runs in reverse: gate opened, counter removed, window deleted.
 */
#include "SiteWindowFixture.h"

#include "app/tray/TrayIconWindow.h"
#include "app/tray/XEmbedTray.h"
#include "foundation/MainMutex.h"
#include "internet/prices/KorvelInternet.h"
#include "records/elements/XMLPortfolios.h"
#include "records/elements/XMLSharePortfolio.h"
#include "support/GuiApplication.h"
#include "support/ModalDriver.h"
#include "support/RecordsBuilders.h"
#include "support/TestEnvironment.h"

#include <cstdio>

// After the test library: X's macros (None, Bool) would break its headers.
#include "support/RealInput.h"

#include <X11/X.h>
#include <X11/keysym.h>

namespace Korvel::Test {

void SiteWindowFixture::SetUp()
{
    app = application();
    serveQuotes();
    prepareStartupHome(app, site);
    writeFile(recordsPath(), portfoliosText());
    window = newWindow();
    window->create();
    beforeShow();
    {
        MainMutex::Lock lock(mainMutex());
        KorvelInternet::Instance()->updater.addObserver(&passCounter);
    }
    window->show();
    awaitStart();
}

void SiteWindowFixture::TearDown()
{
    gate->open();
    {
        MainMutex::Lock lock(mainMutex());
        // The counter is a member of the fixture and dies with it, so the updater must not keep
        // its address.
        if (KorvelInternet::hasInstance()) KorvelInternet::Instance()->updater.removeObserver(&passCounter);
    }
    delete window;
    window = nullptr;
    processPendingEvents();
}

StartupWindow* SiteWindowFixture::newWindow()
{
    auto* made = new StartupWindow(app);
    made->ownPortfolioItems = true;
    return made;
}

void SiteWindowFixture::awaitStart()
{
    // A fatal failure leaves just this function, but it is the last step of SetUp, and the test
    // body is then skipped.
    ASSERT_TRUE(processEventsUntil([this] { return inputFocus() == window->id(); }, 10000))
        << "the window never got the keyboard";
}

bool SiteWindowFixture::waitForTheUpdater(int timeoutMs)
{
    const bool done = processEventsUntil(
        [this] {
            MainMutex::Lock lock(mainMutex());
            // The lock is taken anew for each look, so the updater's thread can get on in between.
            // The count is not reset here: after the first pass, a later call waits for closes
            // alone.
            return passCounter.passes > 0 && !KorvelInternet::Instance()->updater.awaitsHistory();
        },
        timeoutMs);
    processPendingAndPacedWork();
    return done;
}

void SiteWindowFixture::quoteAtTodaysClose(const std::string& code)
{
    const double todaysClose = FixtureQuoteSite::closeOn(code, Date::systemToday());
    site.addQuote({code, "Holding", "ASX", String::fromDouble(todaysClose, 2).toUTF8()});
}

// Counts from the server's whole record, so a test compares the number before and after a step.
std::size_t SiteWindowFixture::historyRequests() const
{
    std::size_t count = 0;
    for (const FixtureRequest& request : server.requests())
        if (request.path == FixtureQuoteSite::HistoryPath) ++count;
    return count;
}

void SiteWindowFixture::bookInterestByKeys()
{
    ModalDriver driver(app, 30000);
    // Queued before the key is pressed, since the step runs in the form that the key opens.
    driver.then([](FX::FXTopWindow& form) {
        EXPECT_EQ(std::string(form.getTitle().text()), "Receive interest");
        if (!awaitInputFocus(form.id())) ADD_FAILURE() << "the form never got the keyboard";
        typeText("12.5");
        pressKey(XK_Return);
        // A form still open after five seconds is closed here, so that the test fails instead of
        // staying in the form.
        if (!processEventsUntil([&form] { return !form.shown(); }, 5000)) {
            ADD_FAILURE() << "Return did not book the interest";
            ModalDriver::close(form);
        }
    });
    pressKey(XK_i, ControlMask);
    processEventsUntil([&driver] { return driver.remainingSteps() == 0; }, 30000);
}

std::string SiteWindowFixture::trayToolTip() const
{
    // The cast is to a reference, so another kind of tray throws std::bad_cast.
    auto& tray = dynamic_cast<XEmbedTray&>(window->notificationArea().tray());
    return tray.iconWindow()->toolTip().toUTF8();
}

std::string SiteWindowFixture::indexChangeToday(const String& index)
{
    MainMutex::Lock lock(mainMutex());
    KorvelInternet* prices = KorvelInternet::Instance();
    const double now = prices->updater.getLatestPrice(index);
    // With 100 before and 102 now this gives (102 - 100) / 100 * 100, a change of 2 percent.
    const double before = prices->historicalPrice(index, daysAgo(1), true);
    return String::fromPercent((now - before) / before * 100.0).toUTF8();
}

Date SiteWindowFixture::daysAgo(int days)
{
    return Date(Date::systemToday().julianDay() - days);
}

std::string SiteWindowFixture::holdingCode(char letter, int portfolio, int holding)
{
    char code[8];
    // Codes stay distinct while holdings are below 100: portfolio 12 with holding 3 and portfolio
    // 1 with holding 203 would both give "C1203".
    std::snprintf(code, sizeof code, "%c%d%02d", letter, portfolio, holding);
    return code;
}

void SiteWindowFixture::addOneHoldingPortfolio(XMLPortfolios& portfolios, const String& name, const String& code,
                                               const String& index)
{
    XMLSharePortfolio* portfolio = addPortfolio(portfolios, name);
    addCash(portfolio, daysAgo(30), 100000, 4, String(u"DEPOSIT"));
    addParcel(portfolio, code, daysAgo(21), 1000, 11.5, 9.95);
    portfolio->setComparisonIndex(index);
}

// Calls parcel once for each pair, portfolio by portfolio: (0, 0), (0, 1) and so on, then (1, 0).
// A count of zero returns an empty vector, whose front() must not be taken.
std::vector<XMLSharePortfolio*> SiteWindowFixture::addNumberedPortfolios(
    XMLPortfolios& portfolios, int count, int holdingsEach, const Date& bought, double deposit,
    const std::function<Parcel(int portfolio, int holding)>& parcel)
{
    std::vector<XMLSharePortfolio*> added;
    for (int p = 0; p < count; ++p) {
        XMLSharePortfolio* portfolio = addPortfolio(portfolios, String(u"Portfolio ") + String::fromLong(p));
        addCash(portfolio, bought, deposit, 4, String(u"DEPOSIT"));
        for (int h = 0; h < holdingsEach; ++h) {
            const Parcel made = parcel(p, h);
            addParcel(portfolio, String(made.code), bought, made.number, made.price, 9.95);
        }
        added.push_back(portfolio);
    }
    return added;
}

} // namespace Korvel::Test
