// The price cache at the size of a heavy user's Cache folder: 500 codes of
// 2,500 trading days each (about ten years), generated once per run into a
// temporary data folder and removed at the end.
//
//     bench_price_cache --benchmark_min_time=2
//
// BM_CacheLoadAgainstBareParse reads every code's file into a fresh price
// service, each file beside a bare SAX2 parse of it with the same reader
// settings; load_over_bare is the ratio of the two sums. bytes_per_day is the heap the loaded cache holds per cached day
// (mallinfo2 before and after the first load, the record pool's blocks
// included). BM_GetCachedPrice asks for a random cached day of a random code.
#include "BareSAX2Reader.h"
#include "BenchHome.h"
#include "Measures.h"
#include "foundation/Constants.h"
#include "foundation/Date.h"
#include "foundation/MainMutex.h"
#include "foundation/Platform.h"
#include "foundation/SafeFileWriter.h"
#include "internet/prices/KorvelInternet.h"
#include "internet/prices/XMLShareValue.h"
#include "internet/prices/XMLShareValues.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>


using namespace Korvel;
using Korvel::Bench::heapBytes;
using Korvel::Bench::peakRssMB;
using Korvel::Bench::secondsOf;

namespace {

const int codeCount = 500;
const int tradingDays = 2500;

// The codes, their trading days and their file paths, written once.
struct GeneratedCache
{
    Korvel::Bench::BenchHome home{"cache"};
    std::vector<String> codes;
    std::vector<Date> days;
    std::vector<String> files;

    GeneratedCache()
    {
        const String cacheFolder = Platform::Instance()->cacheDirectory(productName);

        for (Date day(2006, 1, 2); days.size() < size_t(tradingDays); day.addDays(1)) {
            if (!day.isWeekend()) days.push_back(day);
        }
        for (int c = 0; c < codeCount; ++c) {
            const String code = String(u"C") + String::fromLong(1000 + c) + u".AX";
            codes.push_back(code);
            files.push_back(cacheFolder + priceCacheFilePrefix + u"." + code + u".xml");
            write(code, c, files.back());
        }
    }

    void write(const String& code, int c, const String& path) const
    {
        XMLShareValues root;
        root.code()->setValue(code);
        for (size_t d = 0; d < days.size(); ++d) {
            const double close = 1.0 + double((c * 37 + int(d) * 13) % 5000) / 100.0;
            root.addValue()->setRecord(days[d], PriceRecord(close, close + 0.05, close - 0.05, 1000 + int(d)));
        }
        SafeFileWriter::write(path, [&root](std::ostream& out) { root.encode(shareCacheDtdName, out); });
    }
};

const GeneratedCache& generated()
{
    static const GeneratedCache cache;
    return cache;
}

// Every code's file read into the service: the first question about a code reads it.
void loadEveryCode(KorvelInternet& service, const GeneratedCache& cache)
{
    for (const String& code : cache.codes) benchmark::DoNotOptimize(service.isCached(code, cache.days.front()));
}

void BM_CacheLoadAgainstBareParse(benchmark::State& state)
{
    const GeneratedCache& cache = generated();
    MainMutex::Lock lock(mainMutex());
    Korvel::Bench::BareSAX2Reader reader;
    // An empty pool, so the first load's heap counts the blocks it fills.
    KorvelInternet::reset();
    XMLShareValue::freePool();
    double bareSeconds = 0;
    double loadSeconds = 0;
    double bytesPerDay = 0;
    for (auto _ : state) {
        state.PauseTiming();
        KorvelInternet::reset();
        KorvelInternet& service = *KorvelInternet::Instance();
        const size_t before = heapBytes();
        state.ResumeTiming();
        // File by file, so that whatever else the machine does slows both
        // alike, and taking turns at going first, so that neither gains from
        // the file the other has just read.
        for (size_t c = 0; c < cache.codes.size(); ++c) {
            auto bare = [&] { bareSeconds += secondsOf([&] { reader.parse(cache.files[c]); }); };
            auto load = [&] {
                loadSeconds += secondsOf([&] { benchmark::DoNotOptimize(service.isCached(cache.codes[c], cache.days[0])); });
            };
            if (c % 2 == 0) {
                bare();
                load();
            } else {
                load();
                bare();
            }
        }
        if (bytesPerDay == 0) bytesPerDay = double(heapBytes() - before) / (double(codeCount) * tradingDays);
    }
    KorvelInternet::reset();
    state.counters["load_over_bare"] = loadSeconds / bareSeconds;
    state.counters["bare_ms"] = 1000 * bareSeconds / double(state.iterations());
    state.counters["load_ms"] = 1000 * loadSeconds / double(state.iterations());
    state.counters["bytes_per_day"] = bytesPerDay;
    state.counters["peak_rss_MB"] = peakRssMB();
}
BENCHMARK(BM_CacheLoadAgainstBareParse)->Unit(benchmark::kMillisecond);

void BM_GetCachedPrice(benchmark::State& state)
{
    const GeneratedCache& cache = generated();
    MainMutex::Lock lock(mainMutex());
    KorvelInternet& service = *KorvelInternet::Instance();
    loadEveryCode(service, cache);

    const size_t asks = 4096;
    std::mt19937 random(42);
    std::vector<const String*> codes;
    std::vector<Date> days;
    for (size_t i = 0; i < asks; ++i) {
        codes.push_back(&cache.codes[random() % cache.codes.size()]);
        days.push_back(cache.days[random() % cache.days.size()]);
    }
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(service.getCachedPrice(*codes[i], days[i], 0));
        i = (i + 1) % asks;
    }
    KorvelInternet::reset();
}
BENCHMARK(BM_GetCachedPrice)->Unit(benchmark::kNanosecond);

} // namespace
