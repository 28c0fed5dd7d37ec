// Who may ask the quote site on the GUI thread. The price cache is emptied
// (Tools > Options > clear the cache) and the site holds every answer; then a
// view or a booking reads prices as it always does: a table's refill, the
// portfolio items made anew, the view date's step back a day, the tray's tool
// tip, an interest booked by the keys. Each answers from the prices held and
// hands the closes it lacks to the price updater's thread, asking the site
// nothing itself. The commands whose wait the user sees, a report and the
// purchase form's search for a code and its price, do ask the site. The
// tray's tool tip builds a day the records lack from the prices held, and
// shows its figures.

#include "SiteWindowFixture.h"

#include "dialogs/OptionsDialog.h"
#include "dialogs/entry/BuySharesDialog.h"
#include "foundation/MainMutex.h"
#include "gui/table/Table.h"
#include "internet/http/RequestCancellation.h"
#include "internet/prices/KorvelInternet.h"
#include "records/SharePortfolioUser.h"
#include "records/capital/SharePortfolioCapitalRecordUser.h"
#include "records/elements/XMLPortfolios.h"
#include "support/GuiApplication.h"
#include "support/ModalDriver.h"
#include "support/NamedCase.h"
#include "support/OnDesktop.h"
#include "support/RecordsBuilders.h"
#include "support/StubDesktopOpener.h"
#include "tables/SharesHeldTable.h"
#include "tree/portfolio/SharesHeldTreeItem.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

// After the test library: X's macros (None, Bool) would break its headers.
#include "support/RealInput.h"

#include <X11/X.h>
#include <X11/keysym.h>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

const String askedPortfolio(u"Growth");
const String askedHolding(u"C000");
const String askedIndex(u"^AORD");

// Watches the requests of the thread that makes it, the GUI thread, while it
// lives (the client looks at the watch while a request runs). A read's
// request is abandoned at once and noted, so that a read that asks fails the
// test instead of waiting on the site; a command's is let through, the site
// answering every request from then on.
class GuiThreadRequests
{
public:
    GuiThreadRequests(bool letThrough, std::shared_ptr<Gate> gate)
        : m_watch([this, letThrough, gate] {
              m_made = true;
              if (!letThrough) return true;
              gate->open();
              return false;
          })
    {
    }

    bool made() const { return m_made; }

private:
    bool m_made = false;
    RequestCancellation m_watch;
};

class AskingWindow : public SiteWindowFixture
{
protected:
    void serveQuotes() override { quoteAtTodaysClose(askedHolding.toUTF8()); }

    // One portfolio holding one code, bought three weeks ago, compared with the index.
    std::string portfoliosText() const override
    {
        XMLPortfolios portfolios;
        addOneHoldingPortfolio(portfolios, askedPortfolio, askedHolding, askedIndex);
        return encoded(portfolios);
    }

    void TearDown() override
    {
        SiteWindowFixture::TearDown();
        Date::resetViewDate();
        OptionsDialog::TrayFormat = String(u"Total Capital");
    }

public:
    // The cache emptied and every answer of the site held.
    void emptyTheCacheAndHoldTheSite()
    {
        MainMutex::Lock lock(mainMutex());
        KorvelInternet::Instance()->clearCache();
        site.holdEveryAnswer(gate);
    }

    bool updaterAwaitsCloses() const
    {
        MainMutex::Lock lock(mainMutex());
        return KorvelInternet::Instance()->updater.awaitsHistory();
    }

    // Down: from Total Investment Capital to the portfolio, whose figures
    // read its index's closes.
    void showThePortfolio()
    {
        pressKey(XK_Down);
        ASSERT_EQ(window->m_portfolioTree->getCurrentItem()->getText(), askedPortfolio.toUTF8().c_str());
    }

    // Then Right, Down: to the portfolio's Shares Held.
    void showSharesHeld()
    {
        ASSERT_NO_FATAL_FAILURE(showThePortfolio());
        for (unsigned long key : {XK_Right, XK_Down}) pressKey(key);
        auto* item = dynamic_cast<SharesHeldTreeItem*>(window->m_portfolioTree->getCurrentItem());
        ASSERT_TRUE(item && processEventsUntil([item] { return item->table() != nullptr; }, 60000))
            << "the keys never showed the portfolio's Shares Held";
        m_shownTable = item->table();
    }

    // The GUI thread's part of the refill a price of the holding brings.
    void refillTheShownTable()
    {
        MainMutex::Lock lock(mainMutex());
        Table::refillTables(m_shownTable->name, askedHolding);
    }

    // As the options dialog's OK does once it has changed them.
    void makeTheItemsAnew()
    {
        MainMutex::Lock lock(mainMutex());
        window->refreshViews(true);
    }

    void stepBackADay()
    {
        auto* backADay = dynamic_cast<FX::FXButton*>(window->m_backWeekButton->getPrev());
        ASSERT_TRUE(backADay && backADay->getTipText() == "Back a day");
        clickOn(backADay);
        processPendingEvents();
        EXPECT_EQ(Date(), daysAgo(1)) << "the view date did not go back a day";
    }

    // As at the end of a pass of the price updater, here on the GUI thread,
    // which builds the tool tip at once.
    void buildTheToolTip()
    {
        MainMutex::Lock lock(mainMutex());
        window->pricesUpdated();
    }

    // The booking the fixture types.
    using SiteWindowFixture::bookInterestByKeys;

    void reportLastMonth()
    {
        StubDesktopOpener opener;
        window->onReportLastMonth(nullptr, 0, nullptr);
        EXPECT_NE(opener.recorded("argument"), "") << "no report page was shown";
    }

    // Ctrl+B; in the purchase form the code typed, Search clicked and the
    // search's first hit taken: the form shows its current price.
    void lookUpAPriceInThePurchaseForm()
    {
        std::string price;
        ModalDriver driver(app, 30000);
        driver.then([&price](FX::FXTopWindow& form) {
            auto* purchase = dynamic_cast<BuySharesDialog*>(&form);
            ASSERT_NE(purchase, nullptr) << "Ctrl+B did not open the purchase form";
            // The window manager gives the new form the keyboard in its own
            // time, on a busy machine after the click: the code typed before
            // would go to the main window.
            ASSERT_TRUE(awaitInputFocus(form.id())) << "the purchase form never got the keyboard";
            clickOn(purchase->panel->codeField);
            typeText("BHP.AX");
            clickOn(purchase->panel->searchButton);
            purchase->forceRefresh();
            price = purchase->panel->priceField->getText().text();
            ModalDriver::press(form, "Cancel");
        });
        driver.then([](FX::FXTopWindow& search) { ModalDriver::press(search, "OK"); });
        pressKey(XK_b, ControlMask);
        processEventsUntil([&driver] { return driver.remainingSteps() == 0; }, 30000);
        EXPECT_EQ(price, "12.34") << "the form did not show the site's price";
    }

private:
    const SharesHeldTable* m_shownTable = nullptr;
};

// What the GUI thread does once the cache is emptied and the site holds
// every answer (prepared before that, as the cache still held everything).
struct Action : NamedCase
{
    bool commandWithItsWait;
    std::function<void(AskingWindow&)> prepare;
    std::function<void(AskingWindow&)> act;
};

const auto nothingToPrepare = [](AskingWindow&) {};
const auto showThePortfolio = [](AskingWindow& test) { test.showThePortfolio(); };

const Action actions[] = {
    {{"TableRefill"}, false, [](AskingWindow& test) { test.showSharesHeld(); },
     [](AskingWindow& test) { test.refillTheShownTable(); }},
    {{"ItemsMadeAnew"}, false, showThePortfolio, [](AskingWindow& test) { test.makeTheItemsAnew(); }},
    {{"ViewDateStep"}, false, showThePortfolio, [](AskingWindow& test) { test.stepBackADay(); }},
    {{"TrayToolTip"}, false, nothingToPrepare, [](AskingWindow& test) { test.buildTheToolTip(); }},
    {{"Booking"}, false, showThePortfolio, [](AskingWindow& test) { test.bookInterestByKeys(); }},
    {{"Report"}, true, nothingToPrepare, [](AskingWindow& test) { test.reportLastMonth(); }},
    {{"PurchaseFormsPriceLookup"}, true, nothingToPrepare,
     [](AskingWindow& test) { test.lookUpAPriceInThePurchaseForm(); }},
};

class SiteAskedOnlyByWaits : public OnDesktop<AskingWindow>, public ::testing::WithParamInterface<Action>
{
};

} // namespace

TEST_P(SiteAskedOnlyByWaits, TheGuiThreadAsksTheSiteOnlyInACommandWhoseWaitTheUserSees)
{
    const Action& action = GetParam();
    action.prepare(*this);
    if (HasFatalFailure()) return;
    emptyTheCacheAndHoldTheSite();
    {
        const GuiThreadRequests requests(action.commandWithItsWait, gate);
        action.act(*this);
        if (HasFatalFailure()) return;
        EXPECT_EQ(requests.made(), action.commandWithItsWait)
            << (action.commandWithItsWait ? "the command did not ask the site"
                                          : "a read asked the site on the GUI thread");
    }
    // A read that asked nothing still read: what it lacks went to the updater.
    if (!action.commandWithItsWait) {
        EXPECT_TRUE(updaterAwaitsCloses()) << "the closes the read lacks were not handed to the price updater";
    }
    EXPECT_TRUE(boxes.shown().empty()) << ::testing::PrintToString(boxes.lines());
}

INSTANTIATE_TEST_SUITE_P(EachRead, SiteAskedOnlyByWaits, ::testing::ValuesIn(actions), caseName);

namespace {

class TrayToolTip : public OnDesktop<AskingWindow>
{
};

} // namespace

// The records lack today (a day has begun since they were built, the window
// left open): the tool tip builds it from the prices held, asking the site
// nothing, and shows the portfolio's own figures rather than leaving it out.
TEST_F(TrayToolTip, BringsEachPortfolioUpToTodayFromThePricesHeld)
{
    ASSERT_TRUE(waitForTheUpdater()) << "the updater's first pass never ended";
    OptionsDialog::TrayFormat = askedPortfolio;
    SharePortfolioCapitalRecordUser& days = window->m_portfolioUsers.at(askedPortfolio)->capitalRecord();
    {
        MainMutex::Lock lock(mainMutex());
        days.removeDayCapsFrom(Date::systemToday());
        site.holdEveryAnswer(gate);
    }
    {
        const GuiThreadRequests requests(false, gate);
        buildTheToolTip();
        EXPECT_FALSE(requests.made()) << "the tool tip asked the site on the GUI thread";
    }
    MainMutex::Lock lock(mainMutex());
    EXPECT_TRUE(days.hasDayCapFor(Date::systemToday())) << "today was not built";
    // Its own change known; its index's, "n/a" while a close is on its way.
    const std::string tip = trayToolTip();
    EXPECT_EQ(tip.rfind(askedPortfolio.toUTF8() + " : ", 0), 0u) << tip;
    EXPECT_EQ(tip.find(" : n/a"), std::string::npos) << tip;
    EXPECT_TRUE(boxes.shown().empty()) << ::testing::PrintToString(boxes.lines());
}
