// The holdings table of a large portfolio: 500 holdings of two parcels each,
// today's capital record and every price the cells ask for in the price
// service (offline), as a user with a long list sees it. Needs an X display:
//   xvfb-run -a build/bench/bench_holdings_table
// Goals: the full refresh (reload of columns and rows from the records and
// rebuild of the widget) under 100 ms; one code's new price refilled on the
// GUI thread, from the queued request to the row and totals written, under
// 1 ms (BM_OnePriceRefilledAndShown adds the repaint of the changed row).
#include "BenchHome.h"
#include "gui/MainWindow.h"
#include "foundation/MainMutex.h"
#include "internet/prices/KorvelInternet.h"
#include "records/SharePortfolioUser.h"
#include "records/capital/XMLDayCap.h"
#include "records/capital/XMLShareVal.h"
#include "records/elements/XMLHeldShare.h"
#include "records/elements/XMLHeldShares.h"
#include "records/elements/XMLPortfolios.h"
#include "records/elements/XMLSharePortfolio.h"
#include "tables/PortfolioCommands.h"
#include "tables/SharesHeldTable.h"

#include <benchmark/benchmark.h>

#include <fx.h>

#include <memory>
#include <vector>

using namespace Korvel;

namespace {

const int holdingCount = 500;

// What the portfolio's item would be asked; nothing here asks it.
class IdleCommands : public PortfolioCommands
{
public:
    void buyShares(const String&) override {}
    void sellShares(const String&) override {}
    void portfolioChanged() override {}
    long onReceiveDividends(FX::FXObject*, FX::FXSelector, void*) override { return 1; }
    long onReceiveInterest(FX::FXObject*, FX::FXSelector, void*) override { return 1; }
    long onDepositCash(FX::FXObject*, FX::FXSelector, void*) override { return 1; }
    long onWithdrawCash(FX::FXObject*, FX::FXSelector, void*) override { return 1; }
};

// The holding item's share of a refill: its totals read the table's columns.
class TotalsWatcher : public Table::Watcher
{
public:
    void tableChanged(bool) override
    {
        if (!table) return;
        total = table->columnTotal(SharesHeldTable::cellCurrentValue) + table->columnTotal(SharesHeldTable::cellDayGain);
    }
    SharesHeldTable* table = nullptr;
    double total = 0.0;
};

Date daysBack(int days)
{
    Date day;
    day.addDays(-days);
    return day;
}

struct Scene
{
    Scene() : home("holdings-table")
    {
        static int argc = 1;
        static char name[] = "bench_holdings_table";
        static char* argv[] = {name, nullptr};
        app = new FX::FXApp("Korvel", "Brindlemoor");
        app->init(argc, argv);
        // The window names the product, and so the folders the price service reads.
        window = new MainWindow(String(u"Korvel"), app, nullptr, nullptr);
        MainMutex::Lock lock(mainMutex());
        KorvelInternet::Instance()->goOffline();

        // Today's record and the prices of the days the moves compare with.
        const Date today;
        Date monthEnd = today;
        monthEnd.addMonths(-1);
        monthEnd.setDate(monthEnd.year(), monthEnd.month(), monthEnd.daysThisMonth());
        const Date referenceDays[] = {daysBack(1), Date::previousWeekFriday(), monthEnd};
        portfolio = root.addPortfolio();
        portfolio->name()->setValue(String(u"Bench"));
        user = std::make_unique<SharePortfolioUser>(portfolio);
        std::vector<double> prices;
        for (int h = 0; h < holdingCount; ++h) {
            const String code = String(u"C") + String::fromLong(1000 + h) + u".AX";
            codes.push_back(code);
            prices.push_back(1.0 + double(h % 400) / 10.0);
            user->addBuyEvent(code, Date(2004, 1 + h % 12, 1 + h % 28), 100 + h, prices[h] * 0.9, 19.95, String());
            user->addBuyEvent(code, Date(2005, 1 + h % 12, 1 + h % 28), 50 + h, prices[h] * 1.1, 19.95, String());
            XMLHeldShare* holding = portfolio->heldShares()->heldShare(unsigned(h));
            holding->minPrice()->setValue(String::fromDouble(prices[h] * 0.5, 4));
            holding->maxPrice()->setValue(String::fromDouble(prices[h] * 2, 4));
            for (const Date& reference : referenceDays)
                KorvelInternet::Instance()->setCachedPrice(code, reference, prices[h] * 0.98);
            KorvelInternet::Instance()->setCachedPrice(code, today, prices[h]);
        }
        XMLDayCap* day = user->capitalRecord().dayCapForCreate(today);
        day->cashTotal()->setValue(String(u"25000.00"));
        for (int h = 0; h < holdingCount; ++h) {
            XMLShareVal* value = day->addShareVal();
            value->code()->setValue(codes[h]);
            value->number()->setValue(String::fromDouble(150 + 2 * h, 2));
            value->price()->setValue(String::fromDouble(prices[h], 4));
        }
        table = new SharesHeldTable(user.get(), &commands, window->contentFrame, &totals);
        totals.table = table;
        for (const String& code : codes) KorvelInternet::Instance()->updater.setCurrentPrice(code, 1.5);
        app->create();
        window->show();
        table->refresh();
        app->runWhileEvents();
    }

    Bench::BenchHome home;
    FX::FXApp* app = nullptr;
    MainWindow* window = nullptr;
    XMLPortfolios root;
    XMLSharePortfolio* portfolio = nullptr;
    std::unique_ptr<SharePortfolioUser> user;
    IdleCommands commands;
    TotalsWatcher totals;
    SharesHeldTable* table = nullptr;
    std::vector<String> codes;
};

Scene& scene()
{
    static Scene* theScene = new Scene();
    return *theScene;
}

void BM_HoldingsRefresh(benchmark::State& state)
{
    Scene& s = scene();
    MainMutex::Lock lock(mainMutex());
    for (auto _ : state) s.table->refresh();
    state.counters["rows"] = s.table->getNumRows();
    state.counters["columns"] = s.table->getNumColumns();
}
BENCHMARK(BM_HoldingsRefresh)->Unit(benchmark::kMillisecond);

// The GUI thread's work for one queued price: the table found by name, the
// code's row computed and written, band checked, the totals told.
void BM_OnePriceRefilled(benchmark::State& state)
{
    Scene& s = scene();
    const String code = s.codes[holdingCount / 2];
    double price = 1.0;
    MainMutex::Lock lock(mainMutex());
    for (auto _ : state) {
        price += 0.01;
        KorvelInternet::Instance()->updater.setCurrentPrice(code, price);
        Table::refillTables(s.table->name, code);
    }
}
BENCHMARK(BM_OnePriceRefilled)->Unit(benchmark::kMicrosecond);

// The same, and the event loop until the changed row is painted.
void BM_OnePriceRefilledAndShown(benchmark::State& state)
{
    Scene& s = scene();
    const String code = s.codes[holdingCount / 2];
    double price = 1.0;
    for (auto _ : state) {
        {
            MainMutex::Lock lock(mainMutex());
            price += 0.01;
            KorvelInternet::Instance()->updater.setCurrentPrice(code, price);
            Table::refillTables(s.table->name, code);
        }
        s.app->repaint();
    }
}
BENCHMARK(BM_OnePriceRefilledAndShown)->Unit(benchmark::kMicrosecond);

} // namespace
