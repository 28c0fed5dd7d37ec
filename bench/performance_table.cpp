// The performance table of all portfolios together (the total capital table)
// over 20 portfolios with 10 years of daily records each, against loading
// those daily records from their files. Needs an X display:
//   xvfb-run -a build/bench/bench_performance_table --benchmark_min_time=2
// Goal: building the table (the walk over 120 months and every cell of its
// twelve columns, all shown) takes at most half the time of loading the
// records. Also measured: the refill of the current month's row for a new
// price, which the GUI thread runs for every price of a held share, and the
// one refill of a burst of pages for every held code.
//
// Each portfolio holds 10 codes every day, has money paid in or taken out on
// about one day in fifty, and 300 parcels held and 300 sold whose brokerage
// the table adds up month by month. The counter table_over_load comes from
// the two measured back to back in every iteration, so a busy machine slows
// both alike.
#include "BenchHome.h"
#include "Measures.h"
#include "foundation/Date.h"
#include "foundation/MainMutex.h"
#include "foundation/Settings.h"
#include "foundation/xml/ElementSlots.h"
#include "internet/prices/KorvelInternet.h"
#include "records/SharePortfolioUser.h"
#include "records/capital/XMLDayCap.h"
#include "records/capital/XMLShareVal.h"
#include "records/elements/XMLBuyEvent.h"
#include "records/elements/XMLHeldShare.h"
#include "records/elements/XMLHeldShares.h"
#include "records/elements/XMLPortfolios.h"
#include "records/elements/XMLSellEvent.h"
#include "records/elements/XMLSharePortfolio.h"
#include "records/elements/XMLSoldShare.h"
#include "records/elements/XMLSoldShares.h"
#include "tables/PortfolioPerformanceTable.h"

#include <benchmark/benchmark.h>

#include <fx.h>

#include <memory>
#include <set>
#include <vector>

using namespace Korvel;
using Korvel::Bench::secondsOf;

namespace {

const int portfolioCount = 20;
const int codesHeld = 10;
const int parcelsHeld = 300;
const int parcelsSold = 300;
const Date firstDay(2000, 1, 1);
const Date lastDay(2009, 12, 15);

String fixed(double value, int decimals)
{
    return String::fromDouble(value, decimals);
}

Date dayAfterFirst(int n)
{
    Date day = firstDay;
    day.addDays(n);
    return day;
}

void writeDailyRecords(SharePortfolioUser& user, int p)
{
    SharePortfolioCapitalRecordUser& records = user.capitalRecord();
    int n = 0;
    for (Date day = firstDay; day <= lastDay; day.addDays(1), ++n) {
        XMLDayCap* record = records.dayCapForCreate(day);
        record->cashTotal()->setValue(fixed(5000.0 + (n * 37 + p) % 20000, 2));
        for (int c = 0; c < codesHeld; ++c) {
            XMLShareVal* value = record->addShareVal();
            value->code()->setValue(String(u"C") + String::fromLong(c) + u".AX");
            value->number()->setValue(fixed(1000 + 100 * c, 2));
            value->price()->setValue(fixed(1.0 + double((n * 13 + c * 101 + p) % 900) / 100.0, 2));
        }
        if ((n + p) % 50 == 0) {
            appendChild<XMLElement>(*record, u"CashInjected")->setValue(fixed((n % 3 ? 2500.0 : -1200.0), 2));
        }
    }
    // Marks the records changed without removing any, so that save writes them.
    Date after = lastDay;
    after.addDays(1);
    records.removeDayCapsFrom(after);
    records.save();
}

void addTrades(XMLSharePortfolio* portfolio, int p)
{
    const int days = int(lastDay.daysSince(firstDay));
    XMLHeldShare* holding = portfolio->heldShares()->addHeldShare();
    holding->code()->setValue(u"C0.AX");
    for (int i = 0; i < parcelsHeld; ++i) {
        XMLBuyEvent* parcel = holding->addBuyEvent();
        parcel->buyDate()->setValue(dayAfterFirst((i * 7919 + p) % days).toString(0));
        parcel->numHeld()->setValue(u"100.00");
        parcel->buyPrice()->setValue(u"1.0000");
        parcel->brokerage()->setValue(u"19.95");
    }
    XMLSoldShare* sold = portfolio->soldShares()->addSoldShare();
    sold->code()->setValue(u"C1.AX");
    for (int i = 0; i < parcelsSold; ++i) {
        XMLSellEvent* sale = sold->addSellEvent();
        const int bought = (i * 4391 + p) % (days - 400);
        sale->buyDate()->setValue(dayAfterFirst(bought).toString(0));
        sale->sellDate()->setValue(dayAfterFirst(bought + 1 + i % 399).toString(0));
        sale->numHeld()->setValue(u"100.00");
        sale->buyPrice()->setValue(u"1.0000");
        sale->sellPrice()->setValue(u"1.2000");
        sale->buyBrokerage()->setValue(u"19.95");
        sale->sellBrokerage()->setValue(u"29.95");
    }
}

struct Scene
{
    Scene()
    {
        static int argc = 1;
        static char name[] = "bench_performance_table";
        static char* argv[] = {name, nullptr};
        app = new FX::FXApp("KorvelBench", "Brindlemoor");
        app->init(argc, argv);
        window = new FX::FXMainWindow(app, "Bench", nullptr, nullptr, FX::DECOR_ALL, 0, 0, 1200, 800);
        Settings::application().write(Settings::country, String(u"Australia"));
        MainMutex::Lock lock(mainMutex());
        // No pass of price updates runs while the table is measured.
        KorvelInternet::Instance()->goOffline();
        for (int p = 0; p < portfolioCount; ++p) {
            XMLSharePortfolio* portfolio = root.addPortfolio();
            portfolio->name()->setValue(String(u"Bench ") + String::fromLong(p));
            addTrades(portfolio, p);
            users.push_back(std::make_unique<SharePortfolioUser>(portfolio));
            writeDailyRecords(*users.back(), p);
            shown.push_back(users.back().get());
        }
        Date::setViewDate(lastDay);
        const String tableName(u"TotalCapPortfoliosTable");
        table = new PortfolioPerformanceTable(shown, true, tableName, window, nullptr);
        // Every column shown, the long-term returns too.
        for (const char16_t* column : {u"3 Years Ann.", u"5 Years Ann."})
            Settings::application().write(Settings::visibleColumn(tableName, String(column), false), 1u);
        table->refresh();
        app->create();
        window->show();
        app->runWhileEvents();
    }

    // Every portfolio's daily records read from its file, as at start-up.
    std::vector<std::unique_ptr<SharePortfolioCapitalRecordUser>> loadRecords() const
    {
        std::vector<std::unique_ptr<SharePortfolioCapitalRecordUser>> loaded;
        for (const auto& user : users) {
            loaded.push_back(std::make_unique<SharePortfolioCapitalRecordUser>(user->capitalRecord().portfolioName()));
            loaded.back()->load();
        }
        return loaded;
    }

    FX::FXApp* app = nullptr;
    FX::FXMainWindow* window = nullptr;
    XMLPortfolios root;
    std::vector<std::unique_ptr<SharePortfolioUser>> users;
    std::vector<SharePortfolioUser*> shown;
    PortfolioPerformanceTable* table = nullptr;
};

Scene& scene()
{
    // The folder goes at exit; the scene with its toolkit application stays to the end.
    static Korvel::Bench::BenchHome home{"performance"};
    static Scene* theScene = new Scene();
    return *theScene;
}

void BM_TableOverLoad(benchmark::State& state)
{
    Scene& s = scene();
    double tableSeconds = 0.0;
    double loadSeconds = 0.0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<SharePortfolioCapitalRecordUser>> loaded;
        loadSeconds += secondsOf([&] { loaded = s.loadRecords(); });
        loaded.clear();
        tableSeconds += secondsOf([&] {
            MainMutex::Lock lock(mainMutex());
            s.table->refresh();
        });
    }
    state.counters["rows"] = double(s.table->periods.size());
    state.counters["columns"] = double(s.table->visibleColumns.size());
    state.counters["table_ms"] = tableSeconds * 1000.0 / double(state.iterations());
    state.counters["load_ms"] = loadSeconds * 1000.0 / double(state.iterations());
    state.counters["table_over_load"] = tableSeconds / loadSeconds;
}
BENCHMARK(BM_TableOverLoad)->Unit(benchmark::kMillisecond);

void BM_TableRefresh(benchmark::State& state)
{
    Scene& s = scene();
    MainMutex::Lock lock(mainMutex());
    for (auto _ : state) s.table->refresh();
}
BENCHMARK(BM_TableRefresh)->Unit(benchmark::kMillisecond);

void BM_LoadRecords(benchmark::State& state)
{
    Scene& s = scene();
    for (auto _ : state) {
        auto loaded = s.loadRecords();
        state.PauseTiming();
        loaded.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadRecords)->Unit(benchmark::kMillisecond);

// What the GUI thread does for a new price of a held share: find the table
// by name and fill its top row again.
void BM_TopRowRefill(benchmark::State& state)
{
    Scene& s = scene();
    MainMutex::Lock lock(mainMutex());
    s.table->refresh();
    for (auto _ : state) Table::refillTables(s.table->name, String(u"C0.AX"));
}
BENCHMARK(BM_TopRowRefill)->Unit(benchmark::kMillisecond);

// A burst of pages that came while a refill waited, one for each code the
// records name and the end of the pass: the GUI thread refills the table once
// for all of them, against once per page of a held code (the portfolios hold
// C0.AX; a page of any held code costs the same refill). Goal: the burst
// costs about one page's refill, not one per page.
void BM_BurstRefill(benchmark::State& state)
{
    Scene& s = scene();
    MainMutex::Lock lock(mainMutex());
    s.table->refresh();
    std::set<String> codes{String()};
    for (int c = 0; c < codesHeld; ++c) codes.insert(String(u"C") + String::fromLong(c) + u".AX");
    double burstSeconds = 0.0;
    double perPageSeconds = 0.0;
    for (auto _ : state) {
        burstSeconds += secondsOf([&] { Table::refillTables(s.table->name, codes); });
        perPageSeconds += secondsOf([&] {
            for (size_t page = 0; page < codes.size(); ++page) Table::refillTables(s.table->name, String(u"C0.AX"));
        });
    }
    state.counters["burst_ms"] = burstSeconds * 1000.0 / double(state.iterations());
    state.counters["per_page_ms"] = perPageSeconds * 1000.0 / double(state.iterations());
    state.counters["per_page_over_burst"] = perPageSeconds / burstSeconds;
}
BENCHMARK(BM_BurstRefill)->Unit(benchmark::kMillisecond);

} // namespace
