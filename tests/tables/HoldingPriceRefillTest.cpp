// New prices reach the holdings and purchases tables from the price
// updater's thread: that thread only asks; every cell text, colour and total
// changes on the GUI thread, where TableItem's guard requires widget changes
// to be made (it ends the program anywhere else). Run under ASan and under
// ThreadSanitizer.
#include "tables/HoldingsTablesTest.h"

#include "foundation/MainMutex.h"
#include "foundation/QuietMode.h"
#include "internet/prices/KorvelInternet.h"
#include "tables/ShareHeldTable.h"
#include "tables/SharesHeldTable.h"
#include "gui/table/TableItem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <random>
#include <set>
#include <thread>

using namespace Korvel;
using namespace Korvel::Test;
using Strings = std::vector<std::string>;

namespace {

class HoldingPriceRefill : public HoldingsTablesTest
{
protected:
    void SetUp() override
    {
        HoldingsTablesTest::SetUp();
        Date::resetViewDate();
        purchase("ABC", day(1, 2), 100, 1.0);
        purchase("DEF", day(1, 2), 10, 4.0);
        band("ABC", "1.5000", "3.0000");
        shareVal(Date(), "ABC", 100, 2.0);
        shareVal(Date(), "DEF", 10, 4.0);
        MainMutex::Lock lock(mainMutex());
        showHoldings();
        setCurrentPrice("ABC", 2.0);
        setCurrentPrice("DEF", 4.0);
        table()->refresh();
        window->notices.clear(); // shown before the updater had a price, at the price of the purchase
        window->onNoticeWork = [this](const TestMainWindow::Notice&) {
            EXPECT_TRUE(window->isGuiThread()) << "a notice from a refill comes from the GUI thread";
        };
    }
    void TearDown() override
    {
        window->onNoticeWork = nullptr;
        HoldingsTablesTest::TearDown();
    }

    void setCurrentPrice(const char* code, double price)
    {
        MainMutex::Lock lock(mainMutex());
        prices().updater.setCurrentPrice(String(code), price);
    }

    // Runs the body as the price updater calls its observers: on a thread of
    // its own, holding the main mutex, quiet.
    static void asTheUpdater(const std::function<void()>& body)
    {
        onWorker([&] {
            QuietModeGuard quiet;
            body();
        });
    }
};

} // namespace

TEST_F(HoldingPriceRefill, ANewPriceIsShownByTheGuiThreadInBothTablesWithTheirTotals)
{
    CountingWatcher purchasesWatcher;
    // Made and, at the end, destroyed as a handler does; in between the event
    // loop runs, without the mutex, as the updater's thread needs.
    MainMutex::Lock shownAsAHandler(mainMutex());
    ShareHeldTable purchases(user.get(), &item, String(u"ABC"), window->contentFrame, &purchasesWatcher);
    purchases.create();
    MainMutex::FullRelease betweenHandlers(mainMutex());
    processPendingEvents();
    auto* holdings = static_cast<SharesHeldTable*>(table());
    const int rebuilds = watcher.rebuilds;
    EXPECT_EQ(cellText("ABC", "Price Now"), "2.00");

    asTheUpdater([&] {
        prices().updater.setCurrentPrice(String(u"ABC"), 1.25);
        holdings->currentPriceChanged(String(u"ABC"), 1.25);
        purchases.currentPriceChanged(String(u"ABC"), 1.25);
        holdings->pricesUpdated();
    });
    EXPECT_EQ(cellText("ABC", "Price Now"), "2.00") << "nothing changes on the updater's thread";
    ASSERT_TRUE(processEventsUntil([&] { return watcher.refills >= 1 && purchasesWatcher.refills >= 1; }));
    processPendingEvents();
    EXPECT_EQ(cellText("ABC", "Price Now"), "1.25");
    EXPECT_EQ(rowColour(holdings->getRow(String(u"ABC"))->index), belowBandColour());
    EXPECT_EQ(window->notices.size(), 1u);
    EXPECT_STREQ(purchases.getItemText(0, 2).text(), "1.25") << "the purchases table shows the price too";
    EXPECT_EQ(watcher.refills, 1) << "the price and the end of the pass, in one refill";
    EXPECT_EQ(purchasesWatcher.refills, 1);
    EXPECT_EQ(watcher.rebuilds, rebuilds) << "a refill is no rebuild";

    // A price of a code without a row (the comparison index): no row
    // refilled, the totals told all the same.
    setCurrentPrice("ABC", 1.75);
    asTheUpdater([&] { holdings->currentPriceChanged(String(u"XAO"), 5000); });
    ASSERT_TRUE(processEventsUntil([&] { return watcher.refills == 2; }));
    EXPECT_EQ(cellText("ABC", "Price Now"), "1.25") << "not refilled";
    EXPECT_EQ(purchasesWatcher.refills, 2);
}

// The updater may announce prices at any moment while commands rebuild and
// replace the views; each table deregisters as it goes, as from the updater.
TEST_F(HoldingPriceRefill, PricesWhileTablesAreMadeRefreshedAndDestroyed)
{
    shownTable.reset();
    std::set<PriceUpdater::PricesObserver*> registered; // the updater's list, under the main mutex
    std::vector<std::unique_ptr<Table>> tables;
    std::atomic<bool> done{false};
    std::thread updater([&] {
        std::mt19937 random(26);
        for (int i = 0; i < 3000; ++i) {
            MainMutex::Lock lock(mainMutex());
            QuietModeGuard quiet;
            const char* code = random() % 2 ? "ABC" : "DEF";
            prices().updater.setCurrentPrice(String(code), 1.0 + double(random() % 300) / 100);
            for (PriceUpdater::PricesObserver* observer : registered) observer->currentPriceChanged(String(code), 0);
            if (i % 50 == 0)
                for (PriceUpdater::PricesObserver* observer : registered) observer->pricesUpdated();
        }
        done = true;
    });
    std::mt19937 random(27);
    int rounds = 0;
    while (!done || rounds < 30) {
        {
            MainMutex::Lock lock(mainMutex());
            const size_t slot = random() % 4;
            if (slot >= tables.size()) {
                std::unique_ptr<SharesHeldTable> made;
                if (random() % 2)
                    made = std::make_unique<SharesHeldTable>(user.get(), &item, window->contentFrame, nullptr);
                else
                    made = std::make_unique<ShareHeldTable>(user.get(), &item, String(u"ABC"), window->contentFrame,
                                                            nullptr);
                made->create();
                registered.insert(made.get());
                tables.push_back(std::move(made));
            } else if (random() % 2) {
                registered.erase(static_cast<SharesHeldTable*>(tables[slot].get()));
                tables.erase(tables.begin() + long(slot));
            } else {
                tables[slot]->refresh();
            }
        }
        processPendingEvents();
        ++rounds;
    }
    updater.join();
    processEventsUntil([] { return false; }, 200);
    MainMutex::Lock lock(mainMutex());
    registered.clear();
    tables.clear();
}

namespace {

// Online, with the price updater's thread stopped: a close the cache lacks is
// left to the updater, and the test serves it as the thread would, in a pass
// that fetches history only.
using HoldingCloseRefill = HoldingsTablesTest;

bool awaitsHistory()
{
    MainMutex::Lock lock(mainMutex());
    return KorvelInternet::Instance()->updater.awaitsHistory();
}

} // namespace

// No current price comes, so what the rows show of the close can only come
// from the refill that follows its page.
TEST_F(HoldingCloseRefill, AClosesArrivalAloneRefillsTheHoldingsAndThePurchases)
{
    priceService.reset();
    priceService = std::make_unique<TestPriceService>(true);
    purchase("BHP.AX", day(1, 2), 100, 1.0);
    shareVal(shownDay(), "BHP.AX", 100, 1.0);
    SharesHeldTable* holdings;
    {
        MainMutex::Lock lock(mainMutex());
        holdings = showHoldings();
    }
    CountingWatcher purchasesWatcher;
    std::unique_ptr<ShareHeldTable> purchases;
    {
        MainMutex::Lock lock(mainMutex());
        purchases = std::make_unique<ShareHeldTable>(user.get(), &item, String(u"BHP.AX"), window->contentFrame,
                                                     &purchasesWatcher);
        purchases->create();
    }
    processPendingEvents();
    const std::string close =
        displayText(CellResult(FixtureQuoteSite::closeOn("BHP.AX", shownDay()), CellResultType::Price)).toUTF8();
    ASSERT_NE(cellText("BHP.AX", "Price Now"), close) << "the close was held before the site was asked";
    const int refillsBefore = watcher.refills;

    for (int pass = 0; pass < 10 && awaitsHistory(); ++pass) priceService->fetchWhatViewsWaitFor();
    ASSERT_FALSE(awaitsHistory()) << "the views kept asking for closes";
    EXPECT_EQ(cellText("BHP.AX", "Price Now"), close);
    EXPECT_EQ(purchases->getItemText(0, 2).text(), close) << "the purchases table shows it too";
    EXPECT_GT(watcher.refills, refillsBefore) << "the totals were not told";
    const std::string value = cellText("BHP.AX", "Current Value");
    {
        MainMutex::Lock lock(mainMutex());
        holdings->refresh();
        purchases.reset();
    }
    EXPECT_EQ(cellText("BHP.AX", "Current Value"), value) << "made anew, the table reads the same";
}

TEST(TableItemGuard, ChangingACellOffTheGuiThreadEndsTheProgram)
{
    TableItem::requireGuiThread("TableItemGuard"); // this thread is the GUI thread
    EXPECT_DEATH(std::thread([] { TableItem::requireGuiThread("TableItem::setUtf8Text"); }).join(),
                 "TableItem::setUtf8Text called off the GUI thread");
}
