// The views first shown, by the keys a user presses, while the quote site
// holds every answer: the Watchlists page, a portfolio compared with an index
// (its performance table and summary) and its Shares Held. The window answers
// each key at once, the price updater's thread asks the site for the closes
// the cells lack, and once the site has answered every cell reads as in a
// table made when every price is held. A site that fails the history pages
// leaves the cells as a failure does and is not asked again.

#include "SiteWindowFixture.h"

#include "foundation/MainMutex.h"
#include "internet/prices/KorvelInternet.h"
#include "records/elements/XMLPortfolios.h"
#include "records/elements/XMLSharePortfolio.h"
#include "support/GuiApplication.h"
#include "support/OnDesktop.h"
#include "support/RecordsBuilders.h"
#include "support/TableTestSupport.h"
#include "tables/PortfolioPerformanceTable.h"
#include "tables/SharesHeldTable.h"
#include "tables/WatchlistTable.h"
#include "tree/portfolio/SharePortfolioTreeItem.h"
#include "tree/portfolio/SharesHeldTreeItem.h"
#include "tree/portfolio/TotalCapTreeItem.h"
#include "tree/watchlist/WatchlistTreeItem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// After the test library: X's macros (None, Bool) would break its headers.
#include "support/RealInput.h"

#include <X11/X.h>
#include <X11/keysym.h>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

constexpr int heldSitePortfolioCount = 2;
constexpr int heldSiteHoldingsPerPortfolio = 6;

const char* const comparisonIndex = "^AORD";

class SiteHeldBackWindow : public SiteWindowFixture
{
protected:
    void serveQuotes() override
    {
        for (int p = 0; p < heldSitePortfolioCount; ++p)
            for (int h = 0; h < heldSiteHoldingsPerPortfolio; ++h)
                site.addQuote({heldSiteHoldingCode(p, h), "Holding", "ASX", String::fromDouble(20.25 + h, 2).toUTF8()});
    }

    // Each portfolio's holdings were bought a fortnight ago, so the start-up
    // fetches two weeks of history and the watchlists' changes over months need
    // pages the cache does not hold. The first portfolio is compared with an
    // index whose history nothing has fetched.
    std::string portfoliosText() const override
    {
        XMLPortfolios portfolios;
        const std::vector<XMLSharePortfolio*> added = addNumberedPortfolios(
            portfolios, heldSitePortfolioCount, heldSiteHoldingsPerPortfolio, daysAgo(14), 1e6,
            [](int p, int h) { return Parcel{heldSiteHoldingCode(p, h), 100.0 + h, 1.5 + h}; });
        added.front()->setComparisonIndex(String(comparisonIndex));
        return encoded(portfolios);
    }
    static std::string heldSiteHoldingCode(int portfolio, int holding) { return holdingCode('C', portfolio, holding); }

    // Until every close the views asked for has been fetched and announced
    // and the window has refilled the rows they stand in; no pass of current
    // prices need end.
    bool waitForTheCloses(int timeoutMs)
    {
        const bool done = processEventsUntil(
            [] {
                MainMutex::Lock lock(mainMutex());
                return !KorvelInternet::Instance()->updater.awaitsHistory();
            },
            timeoutMs);
        processPendingAndPacedWork();
        return done;
    }

    // What the first portfolio's panel shows: its performance table and its summary's figures.
    std::vector<std::vector<std::string>> portfolioTexts() const
    {
        SharePortfolioTreeItem* item = firstPortfolio();
        if (!item || !item->performanceTable() || !item->gainTodayLabel()) return {{"no panel"}};
        std::vector<std::vector<std::string>> texts = shownTexts(*item->performanceTable());
        std::vector<std::string>& summary = texts.emplace_back();
        for (FX::FXLabel* label : {item->totalCapitalLabel(), item->gainTodayLabel(), item->gainWeekLabel()})
            summary.push_back(label->getText().text());
        return texts;
    }

    SharePortfolioTreeItem* firstPortfolio() const
    {
        return TotalCapTreeItem::findPortfolioItem(window->m_portfolioTree, String(u"Portfolio 0"));
    }

    // Ctrl+Tab to the Watchlists page: the table of the first list.
    WatchlistTable* watchlistShownByKeys()
    {
        pressKey(XK_Tab, ControlMask);
        auto* item = dynamic_cast<WatchlistTreeItem*>(window->m_watchlistTree->getCurrentItem());
        return item ? item->table : nullptr;
    }

    // Back to the Portfolios page, then Down, Right, Down: from Total
    // Investment Capital to the first portfolio's Shares Held.
    SharesHeldTable* holdingsShownByKeys()
    {
        pressKey(XK_Tab, ControlMask | ShiftMask);
        for (unsigned long key : {XK_Down, XK_Right, XK_Down}) pressKey(key);
        auto* item = dynamic_cast<SharesHeldTreeItem*>(window->m_portfolioTree->getCurrentItem());
        if (!item || item->getText() != "Shares Held") return nullptr;
        return item->table();
    }
};

class SiteHeldBack : public OnDesktop<SiteHeldBackWindow>
{
};

} // namespace

// The first pass of current prices ends before the views are shown, so the
// pass that serves their closes fetches history only: what the cells show
// of those closes comes from the refills that follow the pages alone.
TEST_F(SiteHeldBack, TheKeysAreAnsweredWhileTheSiteHoldsAndTheCellsFollowItsAnswers)
{
    ASSERT_TRUE(waitForTheUpdater(120000)) << "the updater's first pass never ended";
    const int passes = passCounter.passes;
    const size_t requestsBefore = historyRequests();
    site.holdEveryAnswer(gate);

    WatchlistTable* watchlist = watchlistShownByKeys();
    ASSERT_NE(watchlist, nullptr) << "Ctrl+Tab showed no watchlist table";
    EXPECT_EQ(window->m_tabBook->getCurrent(), 1);
    SharesHeldTable* holdings = holdingsShownByKeys();
    ASSERT_NE(holdings, nullptr) << "the keys reached no Shares Held table";
    pressKey(XK_f, Mod1Mask);
    EXPECT_TRUE(processEventsUntil([this] { return window->m_fileMenu->shown(); })) << "Alt+F opened no menu";
    pressKey(XK_Escape);
    ASSERT_FALSE(gate->gaveWay()) << "a key waited on the site until the site's answer gave way";
    const auto watchlistWaiting = shownTexts(*watchlist);
    const auto portfolioWaiting = portfolioTexts();

    gate->open();
    ASSERT_TRUE(waitForTheCloses(120000)) << "the updater never fetched the closes the views wait for";
    ASSERT_EQ(passCounter.passes, passes) << "a pass of current prices ran with the closes: their refills were not "
                                             "seen alone";
    const auto watchlistFilled = shownTexts(*watchlist);
    const auto holdingsFilled = shownTexts(*holdings);
    const auto portfolioFilled = portfolioTexts();
    const size_t requestsAfter = historyRequests();
    EXPECT_GT(requestsAfter, requestsBefore);
    EXPECT_NE(watchlistFilled, watchlistWaiting) << "the watchlist waited for no close";
    EXPECT_NE(portfolioFilled, portfolioWaiting) << "the portfolio's panel waited for no close of its index";

    // Made anew with every price held, the views read the same, and ask nothing.
    {
        MainMutex::Lock lock(mainMutex());
        watchlist->refresh();
        holdings->refresh();
        firstPortfolio()->refresh();
    }
    EXPECT_TRUE(waitForTheCloses(1000));
    EXPECT_EQ(shownTexts(*watchlist), watchlistFilled) << "a watchlist row was not refilled with its closes";
    EXPECT_EQ(shownTexts(*holdings), holdingsFilled) << "a holdings row was not refilled with its closes";
    EXPECT_EQ(portfolioTexts(), portfolioFilled)
        << "the performance table or the summary was not refilled with the index's closes";
    EXPECT_EQ(historyRequests(), requestsAfter);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(SiteHeldBack, AFailingSiteLeavesTheCellsAsAFailureDoesAndIsNotAskedAgain)
{
    // A site that answers with its own failure, as the test means; one held
    // is the test above.
    server.status(FixtureQuoteSite::HistoryPath, 500, "Internal Server Error");
    const size_t requestsBefore = historyRequests();

    WatchlistTable* watchlist = watchlistShownByKeys();
    ASSERT_NE(watchlist, nullptr) << "Ctrl+Tab showed no watchlist table";
    ASSERT_TRUE(waitForTheUpdater(120000)) << "the updater never tried the closes the views wait for";
    const size_t requestsAfter = historyRequests();
    EXPECT_GT(requestsAfter, requestsBefore) << "the site was never asked";
    const auto failed = shownTexts(*watchlist);

    {
        MainMutex::Lock lock(mainMutex());
        watchlist->refresh();
    }
    EXPECT_TRUE(waitForTheUpdater(1000));
    EXPECT_EQ(shownTexts(*watchlist), failed);
    EXPECT_EQ(historyRequests(), requestsAfter) << "the failed pages were asked for again";
    EXPECT_TRUE(boxes.shown().empty()) << "a cell's failure showed a box";
}
