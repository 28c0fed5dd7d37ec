// Rebuilding a heavy portfolio's daily capital records: ten years of days, 50
// holdings and 2,000 cash events, valued from a price cache that holds every
// calendar day of the 50 codes (as the price history's fill leaves it),
// generated once per run into a temporary data folder and removed at the end.
//
//     bench_daily_capital_records --benchmark_min_time=2
//
// BM_RebuildAgainstLoad reads the 50 codes' cache files into a fresh price
// service, then rebuilds every day from those cached prices;
// rebuild_over_load is the ratio of the two times. BM_RebuildLastDays rebuilds
// only the last so many days, the rest kept: its ns_per_day shows whether the
// cost grows with the days alone.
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
#include "records/CashEventType.h"
#include "records/SharePortfolioUser.h"
#include "records/elements/XMLPortfolios.h"
#include "records/elements/XMLSharePortfolio.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>


using namespace Korvel;
using Korvel::Bench::peakRssMB;
using Korvel::Bench::secondsOf;

namespace {

const int codeCount = 50;
const int cashEventCount = 2000;
const Date firstDay(2006, 1, 2);
const Date lastDay(2016, 1, 1); // ten years of days

Date dayAfter(const Date& day, int days)
{
    return Date(FX::FXuint(int(day.julianDay()) + days));
}

// The cache files and the portfolio, made once.
struct GeneratedPortfolio
{
    Korvel::Bench::BenchHome home{"capital"};
    std::vector<String> codes;
    XMLPortfolios root;
    XMLSharePortfolio* portfolio = nullptr;
    std::unique_ptr<SharePortfolioUser> user;

    GeneratedPortfolio()
    {
        const String cacheFolder = Platform::Instance()->cacheDirectory(productName);
        for (int c = 0; c < codeCount; ++c) {
            codes.push_back(String(u"C") + String::fromLong(1000 + c) + u".AX");
            writeCacheFile(c, cacheFolder + priceCacheFilePrefix + u"." + codes.back() + u".xml");
        }
        Date::setViewDate(lastDay);
        portfolio = root.addPortfolio();
        portfolio->name()->setValue(u"Heavy");
        user = std::make_unique<SharePortfolioUser>(portfolio);
        const int days = int(lastDay.julianDay() - firstDay.julianDay());
        user->addCashCredit(firstDay, 1000000.0, CashEventType::Deposit, u"deposit");
        for (int e = 1; e < cashEventCount; ++e) {
            const long type = 1 + e % 5;
            user->addCashCredit(dayAfter(firstDay, e * days / cashEventCount), 10.0 + e % 977, type, u"event");
        }
        for (int c = 0; c < codeCount; ++c)
            user->addBuyEvent(codes[size_t(c)], dayAfter(firstDay, c), 1000.0 + c, 1.0 + c, 19.95, String());
    }

    ~GeneratedPortfolio()
    {
        user.reset();
        Date::resetViewDate();
    }

    // Every calendar day from the day before the first on, a gentle walk with
    // no jump that could suggest a split.
    void writeCacheFile(int c, const String& path) const
    {
        XMLShareValues values;
        values.code()->setValue(codes[size_t(c)]);
        int index = 0;
        for (Date day = dayAfter(firstDay, -1); day <= lastDay; day = dayAfter(day, 1), ++index) {
            const double close = 1.0 + double((c * 37 + index * 13) % 5000) / 1000.0;
            values.addValue()->setRecord(day, PriceRecord(close, close, close, 0));
        }
        SafeFileWriter::write(path, [&values](std::ostream& out) { values.encode(shareCacheDtdName, out); });
    }

    void loadPrices() const
    {
        KorvelInternet& service = *KorvelInternet::Instance();
        for (const String& code : codes) benchmark::DoNotOptimize(service.isCached(code, firstDay));
    }

    // The days from the date on are erased and built again.
    void rebuildFrom(const Date& date) const
    {
        SharePortfolioCapitalRecordUser& record = user->capitalRecord();
        record.removeDayCapsFrom(date);
        record.updateDayCaps(user.get());
        if (!record.hasDayCapFor(lastDay)) std::abort();
    }
};

GeneratedPortfolio& generated()
{
    static GeneratedPortfolio portfolio;
    return portfolio;
}

// A fresh service, offline: every price comes from the cache files.
void freshService()
{
    KorvelInternet::reset();
    KorvelInternet::Instance()->goOffline();
}

void BM_RebuildAgainstLoad(benchmark::State& state)
{
    GeneratedPortfolio& portfolio = generated();
    MainMutex::Lock lock(mainMutex());
    double loadSeconds = 0;
    double rebuildSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        freshService();
        state.ResumeTiming();
        loadSeconds += secondsOf([&] { portfolio.loadPrices(); });
        rebuildSeconds += secondsOf([&] { portfolio.rebuildFrom(firstDay); });
    }
    KorvelInternet::reset();
    state.counters["rebuild_over_load"] = rebuildSeconds / loadSeconds;
    state.counters["load_ms"] = 1000 * loadSeconds / double(state.iterations());
    state.counters["rebuild_ms"] = 1000 * rebuildSeconds / double(state.iterations());
    state.counters["peak_rss_MB"] = peakRssMB();
}
BENCHMARK(BM_RebuildAgainstLoad)->Unit(benchmark::kMillisecond);

void BM_RebuildLastDays(benchmark::State& state)
{
    GeneratedPortfolio& portfolio = generated();
    MainMutex::Lock lock(mainMutex());
    freshService();
    portfolio.loadPrices();
    portfolio.rebuildFrom(firstDay);
    const int days = int(state.range(0));
    double seconds = 0;
    for (auto _ : state) seconds += secondsOf([&] { portfolio.rebuildFrom(dayAfter(lastDay, 1 - days)); });
    state.counters["ns_per_day"] = 1e9 * seconds / (double(state.iterations()) * days);
    KorvelInternet::reset();
}
BENCHMARK(BM_RebuildLastDays)->Arg(365)->Arg(730)->Arg(1825)->Arg(3650)->Unit(benchmark::kMillisecond);

} // namespace
