// The Watchlists page while the Portfolios page is shown: a step of the view
// date makes the watchlists anew, and their tables, whose cells have the
// price updater fetch each code's price history where the cache lacks it, are
// made only when the page is shown. The user clicks through the X server, or
// uses the keys alone under a window manager, with every price on a local
// quote site.

#include "StartupHome.h"

#include "foundation/Date.h"
#include "gui/DialogKeys.h"
#include "foundation/MainMutex.h"
#include "internet/prices/KorvelInternet.h"
#include "records/elements/XMLPortfolios.h"
#include "support/FixtureQuoteSite.h"
#include "support/FixtureWebServer.h"
#include "support/GuiApplication.h"
#include "support/OnDesktop.h"
#include "support/RecordingMessageBoxes.h"
#include "support/RecordsBuilders.h"
#include "support/TestEnvironment.h"
#include "support/XInput.h"
#include "tables/WatchlistTable.h"
#include "tree/watchlist/WatchlistTreeItem.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

// After the test library: X's macros (None, Bool) would break its headers.
#include "support/RealInput.h"

#include <X11/X.h>
#include <X11/keysym.h>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

Date outOfSightDaysAgo(int days)
{
    return Date(Date::systemToday().julianDay() - days);
}

// Two portfolios holding codes of the site since ten days ago.
std::string twoPortfoliosRecords()
{
    XMLPortfolios portfolios;
    XMLSharePortfolio* growth = addPortfolio(portfolios, u"Growth");
    addParcel(growth, u"BHP.AX", outOfSightDaysAgo(10), 100, 10.0, 20.0);
    addParcel(growth, u"TST.AX", outOfSightDaysAgo(10), 1000, 0.5, 20.0);
    XMLSharePortfolio* income = addPortfolio(portfolios, u"Income");
    addParcel(income, u"DIV.AX", outOfSightDaysAgo(10), 100, 5.0, 20.0);
    return encoded(portfolios);
}

FX::FXButton* buttonWithTip(FX::FXWindow* parent, const char* tip)
{
    for (FX::FXWindow* child = parent->getFirst(); child; child = child->getNext()) {
        auto* button = dynamic_cast<FX::FXButton*>(child);
        if (button && button->getTipText() == tip) return button;
        if (FX::FXButton* inside = buttonWithTip(child, tip)) return inside;
    }
    return nullptr;
}

class WatchlistsOutOfSight : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prepareStartupHome(app, site);
        writeFile(recordsPath(), twoPortfoliosRecords());
        window = new StartupWindow(app);
        window->ownPortfolioItems = true;
        window->create();
        processPendingEvents();
    }
    void TearDown() override
    {
        delete window;
        processPendingEvents();
        Date::resetViewDate();
    }

    // The codes whose history pages the site was asked for, from the request on.
    std::set<std::string> historyAskedFrom(size_t first) const
    {
        const std::vector<FixtureRequest> requests = server.requests();
        std::set<std::string> codes;
        for (size_t i = first; i < requests.size(); ++i)
            if (requests[i].path == FixtureQuoteSite::HistoryPath) codes.insert(queryValue(requests[i].query, "s"));
        return codes;
    }

    FX::FXApp* app = application();
    FixtureWebServer server;
    FixtureQuoteSite site{server};
    RecordingMessageBoxes boxes;
    StartupWindow* window = nullptr;
};

} // namespace

TEST_F(WatchlistsOutOfSight, AViewDateStepAsksNothingForThemAndTheirPageWhenShownAsksForItsCells)
{
    ASSERT_EQ(window->m_tabBook->getCurrent(), 0) << "the Portfolios page is shown";
    FX::FXButton* backADay = buttonWithTip(window->m_toolBar, "Back a day");
    ASSERT_NE(backADay, nullptr);

    // The user cleared the price cache (Options): every close a cell reads
    // is fetched from the site.
    {
        MainMutex::Lock lock(mainMutex());
        KorvelInternet::Instance()->clearCache();
    }
    const size_t beforeStep = server.requests().size();
    clickOn(backADay);
    ASSERT_EQ(Date(), outOfSightDaysAgo(1)) << "the view date went back a day";
    EXPECT_EQ(historyAskedFrom(beforeStep), std::set<std::string>{})
        << "history asked for the hidden Watchlists page";

    const size_t beforeShown = server.requests().size();
    clickOn(window->m_tabBook->childAtIndex(2));
    ASSERT_EQ(window->m_tabBook->getCurrent(), 1);
    auto* shown = static_cast<WatchlistTreeItem*>(window->m_watchlistTree->getCurrentItem());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getText(), "Watchlist for Growth");
    ASSERT_NE(shown->table, nullptr) << "the table of the list shown";
    EXPECT_EQ(shown->table->getNumRows(), 2);
    // The price updater's thread asks for the closes the cells lack.
    const std::set<std::string> listed{"BHP.AX", "TST.AX"};
    processEventsUntil([&] { return historyAskedFrom(beforeShown) == listed; }, 30000);
    EXPECT_EQ(historyAskedFrom(beforeShown), listed) << "the codes of the list shown, and no other list's";
    for (FX::FXTreeItem* item = window->m_watchlistTree->getFirstItem(); item; item = item->getNext()) {
        if (item == shown) continue;
        EXPECT_EQ(static_cast<WatchlistTreeItem*>(item)->table, nullptr) << item->getText().text();
    }
    EXPECT_TRUE(boxes.shown().empty());
}

namespace {

// The same window shown under a window manager with the keyboard's focus, for
// a user without a mouse.
class WatchlistsByKeys : public OnDesktop<WatchlistsOutOfSight>
{
protected:
    void SetUp() override
    {
        OnDesktop<WatchlistsOutOfSight>::SetUp();
        if (HasFatalFailure()) return;
        window->show();
        ASSERT_TRUE(processEventsUntil([this] { return serverFocus() == window->id(); }, 10000))
            << "the window never got the keyboard";
    }

    WatchlistTreeItem* currentList() const
    {
        return static_cast<WatchlistTreeItem*>(window->m_watchlistTree->getCurrentItem());
    }
    FX::FXWindow* focused() const { return DialogKeys::focusedWidget(window); }
};

} // namespace

// Ctrl+Tab brings the page up with the current list's table made; Down in the
// tree makes the next list's; Tab reaches that table, whose rows the arrows
// walk, and Shift+Tab comes back to the tree.
TEST_F(WatchlistsByKeys, TheListsTablesAreMadeAsTheKeysShowThem)
{
    ASSERT_EQ(focused(), window->m_portfolioTree);
    pressKey(XK_Tab, ControlMask);
    ASSERT_EQ(window->m_tabBook->getCurrent(), 1);
    EXPECT_EQ(focused(), window->m_watchlistTree);
    WatchlistTreeItem* first = currentList();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getText(), "Watchlist for Growth");
    ASSERT_NE(first->table, nullptr) << "the table of the list the page shows";
    EXPECT_EQ(first->table->getNumRows(), 2);

    pressKey(XK_Down);
    WatchlistTreeItem* next = currentList();
    ASSERT_NE(next, first);
    EXPECT_EQ(next->getText(), "Watchlist for Income");
    ASSERT_NE(next->table, nullptr) << "the table of the list Down showed";
    EXPECT_EQ(next->table->getNumRows(), 1);

    for (int press = 0; press < 40 && focused() != next->table; ++press) pressKey(XK_Tab);
    ASSERT_EQ(focused(), next->table) << "Tab never reaches the list's table";
    pressKey(XK_Down);
    EXPECT_EQ(focused(), next->table) << "Down took the keys off the table";
    for (int press = 0; press < 40 && focused() != window->m_watchlistTree; ++press) pressKey(XK_Tab, ShiftMask);
    EXPECT_EQ(focused(), window->m_watchlistTree) << "Shift+Tab never comes back to the tree";
    EXPECT_TRUE(boxes.shown().empty());
}
