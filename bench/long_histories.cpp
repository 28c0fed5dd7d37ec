// Long histories written by the bookkeeping itself (one portfolio of 8 codes,
// events from 1995 to today; 1,000, 10,000 and 100,000 events), each measure
// against a floor taken in the same run:
//
//     bench_long_histories --benchmark_min_time=1
//
// Times are the processor time of the benchmark's thread, so that the ratios
// hold on a busy machine.
//
// BM_RebuildAgainstBareParse   the daily records built again from the first
//     day, against a bare SAX2 parse of the records file and the 8 cache
//     files it reads: rebuild_over_bare with the prices already read, as
//     after a change dated in the past (goal: at most 2); first_build_over_bare
//     with the cache files read into a fresh (offline) service first, as at a
//     first start.
// BM_RebuildOfflineWithoutCache  the same with no cache file and no site:
//     every price comes from the portfolio's own trades.
// BM_RecordsLoadAgainstBareParse  "Portfolios.xml" loaded into a records tree
//     against a bare SAX2 parse of it (load_over_bare, the median of the
//     iterations' own ratios, goal: at most 1.5), and
//     the heap the tree holds over the file's size (tree_over_file, goal: at
//     most 8).
#include "BareSAX2Reader.h"
#include "BookkeepingHistory.h"
#include "Measures.h"
#include "foundation/ShippedConfiguration.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Korvel;
using namespace Korvel::Bench;
namespace fs = std::filesystem;

namespace {

// One data folder per size, written once per run and removed at its end.
class SizedHome
{
public:
    SizedHome(int events, bool withCache)
    {
        std::string pattern = "/tmp/korvel-bench-history-XXXXXX";
        m_path = ::mkdtemp(pattern.data());
        select();
        ShippedConfiguration::installMissingFiles();
        BookkeepingHistory::write(events);
        if (!withCache)
            for (int c = 0; c < BookkeepingHistory::codeCount; ++c)
                std::remove(BookkeepingHistory::cachePath(c).toUTF8().c_str());
    }
    ~SizedHome() { fs::remove_all(m_path); }
    SizedHome(const SizedHome&) = delete;
    SizedHome& operator=(const SizedHome&) = delete;

    void select() const { ::setenv("XDG_DATA_HOME", m_path.c_str(), 1); }

private:
    std::string m_path;
};

SizedHome& homeFor(int events, bool withCache)
{
    static std::map<std::pair<int, bool>, std::unique_ptr<SizedHome>> homes;
    auto& home = homes[{events, withCache}];
    if (!home) home = std::make_unique<SizedHome>(events, withCache);
    home->select();
    return *home;
}

double fileBytes(const String& path)
{
    return double(fs::file_size(path.toUTF8()));
}

// The records loaded and their daily records erased, ready to be built again.
struct LoadedHistory
{
    XMLPortfolios root;
    std::unique_ptr<SharePortfolioUser> user;

    LoadedHistory()
    {
        root.decodeFile(BookkeepingHistory::recordsPath());
        user = std::make_unique<SharePortfolioUser>(root.portfolio(0));
        user->capitalRecord().removeDayCapsFrom(BookkeepingHistory::firstDay());
    }
    ~LoadedHistory()
    {
        // Nothing is written back: the next iteration starts from the same files.
        user->capitalRecord().load();
        user.reset();
    }
};

void loadCachedPrices()
{
    KorvelInternet& service = *KorvelInternet::Instance();
    for (int c = 0; c < BookkeepingHistory::codeCount; ++c)
        benchmark::DoNotOptimize(service.isCached(BookkeepingHistory::code(c), BookkeepingHistory::firstDay()));
}

void rebuildAgainstBareParse(benchmark::State& state, bool withCache)
{
    const int events = int(state.range(0));
    homeFor(events, withCache);
    MainMutex::Lock lock(mainMutex());
    BareSAX2Reader reader;
    double bareSeconds = 0, loadSeconds = 0, rebuildSeconds = 0;
    for (auto _ : state) {
        bareSeconds += cpuSecondsOf([&] {
            for (const String& file : BookkeepingHistory::filesRead())
                if (file != BookkeepingHistory::capitalRecordPath() && fs::exists(file.toUTF8())) reader.parse(file);
        });
        KorvelInternet::reset();
        KorvelInternet::Instance()->goOffline();
        auto history = std::make_unique<LoadedHistory>();
        loadSeconds += cpuSecondsOf(loadCachedPrices);
        rebuildSeconds += cpuSecondsOf([&] { history->user->capitalRecord().updateDayCaps(history->user.get()); });
        if (!history->user->capitalRecord().hasDayCapFor(Date())) std::abort();
        history.reset();
    }
    KorvelInternet::reset();
    const double n = double(state.iterations());
    state.counters["bare_ms"] = 1000 * bareSeconds / n;
    state.counters["cache_load_ms"] = 1000 * loadSeconds / n;
    state.counters["rebuild_ms"] = 1000 * rebuildSeconds / n;
    state.counters["rebuild_over_bare"] = rebuildSeconds / bareSeconds;
    state.counters["first_build_over_bare"] = (loadSeconds + rebuildSeconds) / bareSeconds;
}

void BM_RebuildAgainstBareParse(benchmark::State& state)
{
    rebuildAgainstBareParse(state, true);
}
BENCHMARK(BM_RebuildAgainstBareParse)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_RebuildOfflineWithoutCache(benchmark::State& state)
{
    rebuildAgainstBareParse(state, false);
}
BENCHMARK(BM_RebuildOfflineWithoutCache)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->UseRealTime()->Iterations(1);

void BM_RecordsLoadAgainstBareParse(benchmark::State& state)
{
    homeFor(int(state.range(0)), true);
    const String path = BookkeepingHistory::recordsPath();
    BareSAX2Reader reader;
    double bareSeconds = 0, loadSeconds = 0, treeBytes = 0;
    std::vector<double> ratios;
    for (auto _ : state) {
        const double bare = cpuSecondsOf([&] { reader.parse(path); });
        auto root = std::make_unique<XMLPortfolios>();
        const size_t before = heapBytes();
        const double load = cpuSecondsOf([&] { root->decodeFile(path); });
        bareSeconds += bare;
        loadSeconds += load;
        ratios.push_back(load / bare);
        if (treeBytes == 0) treeBytes = double(heapBytes() - before);
        root.reset();
    }
    state.counters["bare_ms"] = 1000 * bareSeconds / double(state.iterations());
    state.counters["load_ms"] = 1000 * loadSeconds / double(state.iterations());
    state.counters["load_over_bare"] = medianOf(ratios);
    state.counters["file_MB"] = fileBytes(path) / (1024.0 * 1024.0);
    state.counters["tree_over_file"] = treeBytes / fileBytes(path);
}
BENCHMARK(BM_RecordsLoadAgainstBareParse)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
