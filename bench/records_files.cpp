// Loading and saving the two records files at the sizes a heavy user reaches,
// each against a bare SAX2 parse of the same file:
//   - "Portfolios.xml" of 20 portfolios with 100,000 events in all (parcels
//     held, parcels sold, dividends, cash movements, some with comments and
//     split adjustments);
//   - a capital records file of 10 years of days with 50 holdings each day
//     (3,650 days, 182,500 share values), whose records come from the pools.
//
//     bench_records_files --benchmark_min_time=2
//
// The counters load_over_bare come from the two reads interleaved in every
// iteration, so a busy machine slows both alike. tree_heap_MB is the heap the
// loaded tree holds, pool blocks included (mallinfo2 before and after the
// first load); peak_rss_MB is the process's peak resident size so far, which
// includes the generation of the file.
//
// The digest of the records file's bytes (BM_PortfoliosDigest) is paid by
// every start for what it read and by every save for what it wrote. The
// check of a touched records file (BM_PortfoliosCheckOfATouchedFile) reads
// the bytes and digests them: check_ms in memory already touched, and
// check_page_faults, those of one check whose read lands in fresh memory, as
// the read at a start does.
#include "BareSAX2Reader.h"
#include "GeneratedPortfolios.h"
#include "Measures.h"
#include "foundation/Constants.h"
#include "foundation/SafeFileWriter.h"
#include "foundation/xml/ElementSlots.h"
#include "records/CashEventType.h"
#include "records/InvalidRecordValues.h"
#include "records/RecordsFile.h"
#include "records/capital/XMLDayCap.h"
#include "records/capital/XMLSharePortfolioCapitalRecord.h"
#include "records/capital/XMLShareVal.h"
#include "records/elements/XMLBuyEvent.h"
#include "records/elements/XMLCashEvent.h"
#include "records/elements/XMLCashReserve.h"
#include "records/elements/XMLDividendEvent.h"
#include "records/elements/XMLDividends.h"
#include "records/elements/XMLHeldShare.h"
#include "records/elements/XMLHeldShares.h"
#include "records/elements/XMLPortfolios.h"
#include "records/elements/XMLSellEvent.h"
#include "records/elements/XMLSharePortfolio.h"
#include "records/elements/XMLSoldShare.h"
#include "records/elements/XMLSoldShares.h"
#include "records/elements/XMLSplitAdjustment.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <memory>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLUni.hpp>

using namespace Korvel;
using Korvel::Bench::cpuSecondsOf;
using Korvel::Bench::heapBytes;
using Korvel::Bench::peakRssMB;
using Korvel::Bench::secondsOf;
using namespace Korvel::Bench;

namespace {

// ---------------------------------------------------------------- generated files

const int years = 10;
const int holdings = 50;

void fillCapitalRecord(XMLSharePortfolioCapitalRecord& record)
{
    record.name()->setValue(u"Portfolio 0");
    for (int d = 0; d < years * 365; ++d) {
        XMLDayCap* dayCap = record.addDayCap();
        dayCap->date()->setValue(day(d));
        dayCap->cashTotal()->setValue(String::fromDouble(10000 + d * 1.5, 2));
        for (int h = 0; h < holdings; ++h) {
            XMLShareVal* value = dayCap->addShareVal();
            value->code()->setValue(codeOf(h));
            value->number()->setValue(String::fromDouble(1000 + h, 2));
            value->price()->setValue(String::fromDouble(1.25 + (d % 100) * 0.01, 2));
        }
        if (d % 30 == 0) appendChild<XMLElement>(*dayCap, u"CashInjected")->setValue(String::fromDouble(500, 2));
    }
}

const std::string& capitalRecordFile()
{
    static const GeneratedFile file{[] {
        XMLSharePortfolioCapitalRecord record;
        fillCapitalRecord(record);
        return writeOnce("caprecord", [&](std::ostream& out) { record.encode(recordsDtdName, out); });
    }()};
    return file.path;
}

// ---------------------------------------------------------------- measuring

double heapMB()
{
    return double(heapBytes()) / (1024.0 * 1024.0);
}

double fileMB(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    std::fseek(file, 0, SEEK_END);
    const double size = double(std::ftell(file)) / (1024.0 * 1024.0);
    std::fclose(file);
    return size;
}

long minorFaults()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

std::string contentsOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Loads the file into a fresh Root, interleaved with a bare parse, each iteration.
template <class Root>
void loadAgainstBareParse(benchmark::State& state, const std::string& file)
{
    const String path(file);
    Korvel::Bench::BareSAX2Reader reader;
    // Empty pools, so that the first load's heap counts the pool blocks it fills; later
    // loads reuse the objects the previous one released, as the program's reloads do.
    XMLShareVal::freePool();
    XMLDayCap::freePool();
    double bareSeconds = 0;
    double loadSeconds = 0;
    double treeMB = 0;
    for (auto _ : state) {
        bareSeconds += secondsOf([&] { reader.parse(path); });
        auto root = std::make_unique<Root>();
        const double before = heapMB();
        loadSeconds += secondsOf([&] { root->decodeFile(path); });
        state.PauseTiming();
        if (treeMB == 0) treeMB = heapMB() - before;
        root.reset();
        state.ResumeTiming();
    }
    state.counters["load_over_bare"] = loadSeconds / bareSeconds;
    state.counters["bare_ms"] = 1000 * bareSeconds / double(state.iterations());
    state.counters["load_ms"] = 1000 * loadSeconds / double(state.iterations());
    state.counters["file_MB"] = fileMB(file);
    state.counters["tree_heap_MB"] = treeMB;
    state.counters["peak_rss_MB"] = peakRssMB();
}

template <class Root>
void save(benchmark::State& state, const std::string& file)
{
    Root root;
    root.decodeFile(String(file));
    const String path(file + ".out");
    for (auto _ : state)
        SafeFileWriter::write(path, [&](std::ostream& out) { root.encode(recordsDtdName, out); });
    std::remove(path.toUTF8().c_str());
    state.counters["file_MB"] = fileMB(file);
    state.counters["peak_rss_MB"] = peakRssMB();
}

void BM_PortfoliosLoadAgainstBareParse(benchmark::State& state)
{
    loadAgainstBareParse<XMLPortfolios>(state, portfoliosFile());
}
BENCHMARK(BM_PortfoliosLoadAgainstBareParse)->Unit(benchmark::kMillisecond);

void BM_PortfoliosSave(benchmark::State& state)
{
    save<XMLPortfolios>(state, portfoliosFile());
}
BENCHMARK(BM_PortfoliosSave)->Unit(benchmark::kMillisecond);

// The check of every value at the load, which stands between the read and the
// records being shown.
void BM_PortfoliosInvalidValuesCheck(benchmark::State& state)
{
    XMLPortfolios root;
    root.decodeFile(String(portfoliosFile()));
    size_t invalid = 0;
    for (auto _ : state) invalid += InvalidRecordValues(root).lines().size();
    state.counters["invalid_values"] = double(invalid) / double(state.iterations());
    state.counters["file_MB"] = fileMB(portfoliosFile());
}
BENCHMARK(BM_PortfoliosInvalidValuesCheck)->Unit(benchmark::kMillisecond);

void BM_CapitalRecordLoadAgainstBareParse(benchmark::State& state)
{
    loadAgainstBareParse<XMLSharePortfolioCapitalRecord>(state, capitalRecordFile());
}
BENCHMARK(BM_CapitalRecordLoadAgainstBareParse)->Unit(benchmark::kMillisecond);

void BM_CapitalRecordSave(benchmark::State& state)
{
    save<XMLSharePortfolioCapitalRecord>(state, capitalRecordFile());
}
BENCHMARK(BM_CapitalRecordSave)->Unit(benchmark::kMillisecond);

void BM_PortfoliosDigest(benchmark::State& state)
{
    const std::string bytes = contentsOf(portfoliosFile());
    std::uint64_t digests = 0;
    for (auto _ : state) digests ^= RecordsFile::digestOf(bytes);
    benchmark::DoNotOptimize(digests);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    state.counters["file_MB"] = fileMB(portfoliosFile());
}
BENCHMARK(BM_PortfoliosDigest)->Unit(benchmark::kMillisecond);

// A touch moves the modification and change times and keeps the size: the
// check reads the bytes and compares their digest with the load's.
void BM_PortfoliosCheckOfATouchedFile(benchmark::State& state)
{
    const std::string& path = portfoliosFile();
    RecordsFile file{String(path)};
    XMLPortfolios root;
    file.load(root);
    ::utimensat(AT_FDCWD, path.c_str(), nullptr, 0);
    long faults = 0;
    for (auto _ : state) {
        // The read lands in memory not yet touched, as at a start: the free
        // pages go back to the system first. Not timed: a fault costs what
        // the machine's load makes it cost.
        state.PauseTiming();
        ::malloc_trim(0);
        const long before = minorFaults();
        benchmark::DoNotOptimize(file.exists());
        faults += minorFaults() - before;
        state.ResumeTiming();
        benchmark::DoNotOptimize(file.exists());
    }
    state.counters["check_page_faults"] = double(faults) / double(state.iterations());
    state.counters["file_MB"] = fileMB(path);
}
BENCHMARK(BM_PortfoliosCheckOfATouchedFile)->Unit(benchmark::kMillisecond);

} // namespace
