// New prices from a worker thread: the worker queues (table name, code);
// the GUI thread refills whatever table of that name exists when the
// request runs, and never one that is gone.
#include "gui/GuiTaskQueue.h"
#include "foundation/MainMutex.h"
#include "foundation/UnrequestedWork.h"
#include "support/GuiApplication.h"
#include "support/TestMainWindow.h"
#include "support/TableTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

using TableRefill = GuiTest;

// A table that knows whether it still exists when a refill reaches it.
class WatchedTable : public StockTable
{
public:
    WatchedTable(const String& name, FX::FXComposite* parent, std::deque<StockRecord>& records)
        : StockTable(name, parent, true, nullptr, records)
    {
        alive().insert(this);
        create();
    }
    ~WatchedTable() override { alive().erase(this); }

    // Asked once for each code of a refill.
    void addRowsReading(const String& code, std::set<Row*>& rows) const override
    {
        if (!alive().count(this)) ADD_FAILURE() << "a refill reached a destroyed table";
        ++refills;
        refilledUnrequested = unrequestedWork();
        StockTable::addRowsReading(code, rows);
    }

    static std::set<const WatchedTable*>& alive()
    {
        static std::set<const WatchedTable*> tables;
        return tables;
    }

    mutable int refills = 0;
    mutable bool refilledUnrequested = false;
};

} // namespace

TEST_F(TableRefill, AWorkersRequestRefillsTheRowOnTheGuiThread)
{
    ShownStocks stocks(window->contentFrame, str("Refill prices"));
    stocks.add("ANZ", 30.0, 3);
    stocks.add("WES", 10.0, 1);
    stocks.table->refresh();
    ShownStocks other(window->contentFrame, str("Refill others"));
    other.add("ANZ", 30.0, 3);
    other.table->refresh();
    const int rebuilds = stocks.watcher.rebuilds;
    const int anzComputations = stocks.records[0].priceComputations;
    onWorker([&] {
        stocks.records[0].price = 31.25;
        Table::requestRefill(str("Refill prices"), str("ANZ"));
        stocks.records[0].price = 31.5;
        Table::requestRefill(str("Refill prices"), str("ANZ")); // waits already: not queued again
    });
    EXPECT_STREQ(stocks.table->getItemText(0, 1).text(), "30.00") << "nothing changes on the worker's thread";
    ASSERT_TRUE(processEventsUntil([&] { return stocks.watcher.refills > 0; }));
    processPendingEvents();
    EXPECT_STREQ(stocks.table->getItemText(0, 1).text(), "31.50");
    EXPECT_EQ(stocks.watcher.refills, 1);
    EXPECT_EQ(stocks.watcher.rebuilds, rebuilds) << "a refill is no rebuild";
    EXPECT_EQ(stocks.records[0].priceComputations, anzComputations + 1) << "one refill, one computation";
    EXPECT_EQ(other.watcher.refills, 0) << "a table of another name is not touched";

    // A request for a code that no row has tells nobody.
    onWorker([&] { Table::requestRefill(str("Refill prices"), str("NAB")); });
    processEventsUntil([] { return false; }, 100);
    EXPECT_EQ(stocks.watcher.refills, 1);
}

// Prices that come while a refill waits join it: a burst of pages costs one
// refill of the table, each row and the watcher's totals computed once,
// however many pages and codes came.
TEST_F(TableRefill, ABurstOfPricesCostsOneRefillOfTheTable)
{
    ShownStocks stocks(window->contentFrame, str("Refill burst"));
    for (const char* code : {"ANZ", "BHP", "WES"}) stocks.add(code, 10.0, 1);
    stocks.add("ANZ", 20.0, 2); // a code with two rows
    stocks.table->refresh();
    std::vector<int> computations;
    for (const StockRecord& record : stocks.records) computations.push_back(record.priceComputations);
    onWorker([&] {
        for (int page = 0; page < 50; ++page) {
            for (StockRecord& record : stocks.records) record.price += 0.01;
            for (const char* code : {"WES", "ANZ", "NAB", "BHP"}) Table::requestRefill(str("Refill burst"), str(code));
        }
    });
    ASSERT_TRUE(processEventsUntil([&] { return stocks.watcher.refills > 0; }));
    processPendingEvents();
    EXPECT_EQ(stocks.watcher.refills, 1) << "one refill for the burst";
    for (size_t i = 0; i < stocks.records.size(); ++i)
        EXPECT_EQ(stocks.records[i].priceComputations, computations[i] + 1)
            << stocks.records[i].code.toUTF8() << ": each row computed once";
    for (int position = 0; Row* row = stocks.table->getRowAt(position); ++position) {
        const auto* record = static_cast<const StockRecord*>(row->data);
        EXPECT_EQ(stocks.table->getItemText(position, 1).text(), String::fromDouble(record->price, 2).toUTF8())
            << record->code.toUTF8() << " at " << position;
    }
}

// Pages that come one by one, each after the GUI thread has already served
// the last, never meet a waiting refill: the queue alone would refill the
// table for every page. Refills are gathered by time as well: after the first,
// each waits out a pause from the end of the one before, taking every page
// that came meanwhile, and the last page is still refilled. Once the stream
// ends nothing more runs.
TEST_F(TableRefill, PagesThatComeFasterThanThePauseAreGatheredByTime)
{
    std::deque<StockRecord> records(1);
    records[0].code = str("ANZ");
    records[0].price = 10.0;
    using Clock = std::chrono::steady_clock;
    struct TimedWatcher : CountingWatcher
    {
        void tableChanged(bool rebuilt) override
        {
            CountingWatcher::tableChanged(rebuilt);
            if (!rebuilt) refilled.push_back(Clock::now());
        }
        std::vector<Clock::time_point> refilled;
    } watcher;
    StockTable table(str("Refill stream"), window->contentFrame, true, &watcher, records);
    table.create();
    table.refresh();
    constexpr int pages = 40;
    std::atomic<int> sent{0};
    std::thread site([&] {
        for (int page = 1; page <= pages; ++page) {
            {
                MainMutex::Lock lock(mainMutex());
                records[0].price = 10.0 + page;
                Table::requestRefill(str("Refill stream"), str("ANZ"));
            }
            ++sent;
            // A page every 25 ms, as a prompt site sends them.
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
    });
    const bool lastShown = processEventsUntil(
        [&] { return sent == pages && std::string(table.getItemText(0, 1).text()) == "50.00"; }, 20000);
    site.join();
    ASSERT_TRUE(lastShown) << "the last page was never refilled: " << table.getItemText(0, 1).text();
    ASSERT_GE(watcher.refilled.size(), 2u);
    long long shortestGapMs = 1000000;
    for (size_t i = 1; i < watcher.refilled.size(); ++i)
        shortestGapMs = std::min<long long>(
            shortestGapMs,
            std::chrono::duration_cast<std::chrono::milliseconds>(watcher.refilled[i] - watcher.refilled[i - 1])
                .count());
    EXPECT_GE(shortestGapMs, static_cast<long long>(GuiTaskQueue::paceMilliseconds))
        << "a refill came before the pause had passed: " << watcher.refilled.size() << " refills for " << pages
        << " pages";
    const size_t refills = watcher.refilled.size();
    processEventsUntil([] { return false; }, int(2 * GuiTaskQueue::paceMilliseconds));
    EXPECT_EQ(watcher.refilled.size(), refills) << "nothing waits once the last page is shown";
}

// A price that comes while the refill runs is not lost in it: it is queued
// anew and refilled after.
TEST_F(TableRefill, APriceThatComesDuringARefillIsRefilledAfterIt)
{
    std::deque<StockRecord> records(2);
    records[0].code = str("ANZ");
    records[0].price = 10.0;
    records[1].code = str("WES");
    records[1].price = 30.0;
    // Told of the first refill, on the GUI thread with the main mutex held,
    // as an observer would be, the price of WES comes.
    struct PriceDuringRefill : CountingWatcher
    {
        void tableChanged(bool rebuilt) override
        {
            CountingWatcher::tableChanged(rebuilt);
            if (rebuilt || refills > 1) return;
            (*prices)[1].price = 31.0;
            Table::requestRefill(str("Refill during"), str("WES"));
        }
        std::deque<StockRecord>* prices = nullptr;
    } watcher;
    watcher.prices = &records;
    StockTable table(str("Refill during"), window->contentFrame, true, &watcher, records);
    table.create();
    table.refresh();
    onWorker([&] {
        records[0].price = 11.0;
        Table::requestRefill(str("Refill during"), str("ANZ"));
    });
    ASSERT_TRUE(processEventsUntil([&] { return watcher.refills == 2; }))
        << "the price that came during the refill was never refilled";
    EXPECT_STREQ(table.getItemText(0, 1).text(), "11.00");
    EXPECT_STREQ(table.getItemText(1, 1).text(), "31.00");
}

TEST_F(TableRefill, ARequestForADestroyedTableReachesOnlyTheTableNowOfThatName)
{
    std::deque<StockRecord> records(1);
    records[0].code = str("ANZ");
    records[0].price = 1.0;
    auto* first = new WatchedTable(str("Refill replaced"), window->contentFrame, records);
    onWorker([] { Table::requestRefill(str("Refill replaced"), str("ANZ")); });
    delete first;
    processEventsUntil([] { return false; }, 100);
    EXPECT_TRUE(WatchedTable::alive().empty());

    onWorker([] { Table::requestRefill(str("Refill replaced"), str("ANZ")); });
    WatchedTable second(str("Refill replaced"), window->contentFrame, records);
    ASSERT_TRUE(processEventsUntil([&] { return second.refills == 1; }));
}

// The price updater may post at any moment while the user's commands rebuild
// and replace the views. Run under ASan and under ThreadSanitizer.
TEST_F(TableRefill, TenThousandRequestsWhileTablesAreRebuiltAndDestroyed)
{
    const std::vector<String> names = {str("Stress A"), str("Stress B"), str("Stress C")};
    const std::vector<String> codes = {str("ANZ"), str("BHP"), str("CBA"), str("WES")};
    // The records are the model the worker changes under the main mutex.
    std::deque<StockRecord> records(codes.size());
    for (size_t i = 0; i < codes.size(); ++i) {
        records[i].code = codes[i];
        records[i].price = 1.0;
    }
    std::vector<std::unique_ptr<WatchedTable>> tables;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        std::mt19937 random(21);
        for (int i = 0; i < 10000; ++i) {
            MainMutex::Lock lock(mainMutex());
            const size_t code = random() % codes.size();
            records[code].price += 0.01;
            Table::requestRefill(names[random() % names.size()], codes[code]);
        }
        done = true;
    });
    std::mt19937 random(22);
    int rounds = 0;
    while (!done || rounds < 50) {
        {
            MainMutex::Lock lock(mainMutex());
            const size_t slot = random() % 6;
            if (slot >= tables.size()) {
                tables.push_back(
                    std::make_unique<WatchedTable>(names[random() % names.size()], window->contentFrame, records));
            } else if (random() % 2) {
                tables.erase(tables.begin() + long(slot));
            } else {
                tables[slot]->refresh();
            }
        }
        processPendingEvents();
        ++rounds;
    }
    worker.join();
    // The toolkit serves the X events of all those windows before the task
    // queue's wake-up, so the last requests may still wait. With one table of
    // each name alive, they (or a new request) reach each of them.
    tables.clear();
    for (const String& name : names)
        tables.push_back(std::make_unique<WatchedTable>(name, window->contentFrame, records));
    onWorker([&] {
        for (const String& name : names) Table::requestRefill(name, codes[0]);
    });
    EXPECT_TRUE(processEventsUntil(
        [&] {
            return std::all_of(tables.begin(), tables.end(), [](const auto& table) { return table->refills > 0; });
        },
        20000));
    tables.clear();
    EXPECT_TRUE(WatchedTable::alive().empty());
}

// A refill follows a price pass, not a request of the user's: a failure in
// it asks no more than unrequested work may.
TEST_F(TableRefill, ARefillIsUnrequestedWork)
{
    std::deque<StockRecord> records(1);
    records[0].code = str("ANZ");
    records[0].price = 1.0;
    WatchedTable table(str("Refill unrequested"), window->contentFrame, records);
    onWorker([] { Table::requestRefill(str("Refill unrequested"), str("ANZ")); });
    ASSERT_TRUE(processEventsUntil([&] { return table.refills == 1; }));
    EXPECT_TRUE(table.refilledUnrequested);
    EXPECT_FALSE(unrequestedWork()) << "only for the refill";
}
