// Reading and writing a large file of small records, as the price cache holds:
// decoding into element trees against a bare SAX2 parse of the same file with a
// handler that does nothing, and encoding the tree back.
//
//     bench_xml_element --benchmark_min_time=2
//
// The ratio of BM_Decode to BM_BareSAX2Parse is the framework's own cost
// (BM_DecodeAgainstBareParse measures it with both reads interleaved); the
// counter bytes_per_element is the heap the decoded tree holds per element.
#include "BareSAX2Reader.h"
#include "Measures.h"
#include "foundation/Constants.h"
#include "foundation/SafeFileWriter.h"
#include "foundation/xml/ElementSlots.h"
#include "foundation/xml/XMLConstant.h"
#include "foundation/xml/XMLDate.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <memory>
#include <sstream>
#include <string>

#include <unistd.h>

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLUni.hpp>

using namespace Korvel;
using Korvel::Bench::heapBytes;
using Korvel::Bench::secondsOf;

namespace {

const size_t fileSize = 20 * 1024 * 1024;

// One day's price of one code: the date, the closing price and the volume.
class PriceRecord : public XMLElement
{
public:
    PriceRecord() : XMLElement(shareValueTag)
    {
        registerRequiredChild(*this, dateTag, u"Date", XMLDate::create);
        registerRequiredChild(*this, constantTag, u"Price", XMLConstant::create);
        registerRequiredChild(*this, constantTag, u"Volume", XMLConstant::create);
    }
    static XMLElement* create() { return new PriceRecord; }
};

class PriceFile : public XMLElement
{
public:
    PriceFile() : XMLElement(shareValuesTag)
    {
        registerChildList(*this, shareValueTag, u"ShareValues", PriceRecord::create, false);
    }
};

const unsigned leavesPerRecord = 3;

std::unique_ptr<PriceFile> generatedTree(size_t approximateBytes)
{
    auto file = std::make_unique<PriceFile>();
    const size_t bytesPerRecord = 100;
    for (size_t i = 0; i < approximateBytes / bytesPerRecord; ++i) {
        XMLElement* record = file->addSubElement(PriceRecord::create(), u"ShareValues");
        record->subElement(u"Date", 0)->setValue(String::fromLong(long(1 + i % 28)) + u"/" +
                                                 String::fromLong(long(1 + i % 12)) + u"/" +
                                                 String::fromLong(long(1990 + i % 30)));
        record->subElement(u"Price", 0)->setValue(String::fromDouble(double(i % 10000) / 100.0 + 0.005, 4));
        record->subElement(u"Volume", 0)->setValue(String::fromLong(long(i * 37 % 9000000)));
    }
    return file;
}

// The generated file, written once per run and removed when the run ends. The
// name is never destroyed, so the clean-up at exit can still read it.
const std::string& generatedFile()
{
    static const std::string* const path = [] {
        auto* name = new std::string("/tmp/korvel-bench-prices-" + std::to_string(::getpid()) + ".xml");
        auto tree = generatedTree(fileSize);
        SafeFileWriter::write(String(*name), [&](std::ostream& out) { tree->encode(shareCacheDtdName, out); });
        std::atexit([] { std::remove(generatedFile().c_str()); });
        return name;
    }();
    return *path;
}

void BM_BareSAX2Parse(benchmark::State& state)
{
    const String path(generatedFile());
    Korvel::Bench::BareSAX2Reader reader;
    for (auto _ : state) reader.parse(path);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fileSize));
}
BENCHMARK(BM_BareSAX2Parse)->Unit(benchmark::kMillisecond);

void BM_Decode(benchmark::State& state)
{
    const String path(generatedFile());
    size_t elements = 0;
    size_t bytesHeld = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const size_t before = heapBytes();
        auto file = std::make_unique<PriceFile>();
        state.ResumeTiming();
        file->decodeFile(path);
        state.PauseTiming();
        elements = 1 + file->subElementCount(u"ShareValues") * (1 + leavesPerRecord);
        bytesHeld = heapBytes() - before;
        file.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fileSize));
    state.counters["elements"] = double(elements);
    state.counters["bytes_per_element"] = double(bytesHeld) / double(elements);
}
BENCHMARK(BM_Decode)->Unit(benchmark::kMillisecond);

// The two reads one after the other in each iteration, so that a busy machine
// slows both alike; the counter decode_over_bare is the ratio of their sums.
void BM_DecodeAgainstBareParse(benchmark::State& state)
{
    const String path(generatedFile());
    Korvel::Bench::BareSAX2Reader reader;
    double bareSeconds = 0;
    double decodeSeconds = 0;
    for (auto _ : state) {
        bareSeconds += secondsOf([&] { reader.parse(path); });
        auto file = std::make_unique<PriceFile>();
        decodeSeconds += secondsOf([&] { file->decodeFile(path); });
        state.PauseTiming();
        file.reset();
        state.ResumeTiming();
    }
    state.counters["decode_over_bare"] = decodeSeconds / bareSeconds;
}
BENCHMARK(BM_DecodeAgainstBareParse)->Unit(benchmark::kMillisecond);

void BM_Encode(benchmark::State& state)
{
    auto tree = generatedTree(fileSize);
    std::string document;
    for (auto _ : state) {
        std::ostringstream out;
        tree->encode(shareCacheDtdName, out);
        state.PauseTiming();
        document = out.str();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(document.size()));
}
BENCHMARK(BM_Encode)->Unit(benchmark::kMillisecond);

void BM_EncodeToFile(benchmark::State& state)
{
    auto tree = generatedTree(fileSize);
    const String path(generatedFile() + ".out");
    for (auto _ : state) {
        SafeFileWriter::write(path, [&](std::ostream& out) { tree->encode(shareCacheDtdName, out); });
    }
    std::remove(path.toUTF8().c_str());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fileSize));
}
BENCHMARK(BM_EncodeToFile)->Unit(benchmark::kMillisecond);

} // namespace
