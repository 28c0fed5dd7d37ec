// String's number and text conversions against the C library on the same inputs.
#include "foundation/String.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

using Korvel::String;

namespace {

// Built on the first call and kept. The fixed seed gives each run the same amounts, and the size,
// 4096, is a power of two that the benchmarks' index masks rely on.
const std::vector<double>& sampleValues()
{
    static const std::vector<double> values = [] {
        std::mt19937_64 random(42);
        std::uniform_real_distribution<double> amount(-100000.0, 100000.0);
        std::vector<double> v(4096);
        for (double& x : v) x = amount(random);
        return v;
    }();
    return values;
}

template <typename Text>
std::vector<Text> sampleTexts(int decimals)
{
    std::vector<Text> texts;
    for (double v : sampleValues()) {
        // With 6 decimals the longest text is "-100000.000000", 14 characters and the terminator,
        // well within 64.
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
        texts.emplace_back(buffer);
    }
    return texts;
}

void FromDouble(benchmark::State& state)
{
    const int decimals = int(state.range(0));
    size_t i = 0;
    for (auto _ : state) {
        // The mask wraps the index without a division: 4095 is followed by 4096 & 4095 = 0.
        // Changing the sample count means changing the mask here and in the other loops.
        String text = String::fromDouble(sampleValues()[i++ & 4095], decimals);
        benchmark::DoNotOptimize(text);
    }
}

// The C library's formatting plus the widening any caller of it would still need.
void SnprintfFixed(benchmark::State& state)
{
    const int decimals = int(state.range(0));
    size_t i = 0;
    for (auto _ : state) {
        char buffer[64];
        int n = std::snprintf(buffer, sizeof buffer, "%.*f", decimals, sampleValues()[i++ & 4095]);
        String text(buffer, size_t(n));
        benchmark::DoNotOptimize(text);
    }
}

void ToDouble(benchmark::State& state)
{
    // Static, because the library may call this function several times while it settles the
    // iteration count.
    static const std::vector<String> texts = sampleTexts<String>(4);
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(texts[i++ & 4095].toDouble());
}

void Strtod(benchmark::State& state)
{
    static const std::vector<std::string> texts = sampleTexts<std::string>(4);
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(std::strtod(texts[i++ & 4095].c_str(), nullptr));
}

std::string megabyteOfText()
{
    std::string text;
    // The literal is split before "es" because a hex escape takes every hex digit after it, and
    // the e would join \xA9. Whole pieces are appended, so no UTF-8 sequence is cut and the text
    // ends slightly over 1 MiB.
    const char* piece = "Caf\xC3\xA9 des Ann\xC3\xA9" "es \xE2\x82\xAC 12.50, BHP.AX 45.10 <td>Last Trade:</td>\n";
    while (text.size() < (1u << 20)) text += piece;
    return text;
}

void DecodeUTF8Megabyte(benchmark::State& state)
{
    const std::string text = megabyteOfText();
    for (auto _ : state) {
        String decoded(text);
        benchmark::DoNotOptimize(decoded);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void EncodeUTF8Megabyte(benchmark::State& state)
{
    // Decoded before the loop, so that only toUTF8 is timed.
    const String decoded(megabyteOfText());
    for (auto _ : state) {
        std::string text = decoded.toUTF8();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(decoded.size()));
}

} // namespace

// Each Arg arrives as state.range(0), the number of decimals; the next line uses the same three so
// the results pair up.
BENCHMARK(FromDouble)->Arg(2)->Arg(4)->Arg(6);
BENCHMARK(SnprintfFixed)->Arg(2)->Arg(4)->Arg(6);
BENCHMARK(ToDouble);
BENCHMARK(Strtod);
BENCHMARK(DecodeUTF8Megabyte);
BENCHMARK(EncodeUTF8Megabyte);
