// Booking a long history through the bookkeeping, as BookkeepingHistory books
// it (8 codes from 1995 to today: purchases, first-recorded-first sales,
// dividends, deposits and withdrawals), into a records tree of its own;
// 1,000 to 400,000 events, the holdings growing with them:
//
//     bench_booking
//
// Each iteration books the events once into memory the process has not used
// yet, then 10,000 events, the events again and 10,000 events again into the
// memory the first booking gave back, which the allocator is told to keep:
// the first touch of a page costs what the machine makes it cost (tens of
// microseconds on a virtual machine), and would hide the bookkeeping's own
// work.
//
// ns_per_event        the processor time per event of the second booking.
// over_10k            that time per event over the time per event of the
//     10,000 events booked just before and just after it, the median of the
//     iterations' ratios: a busy machine slows both alike. Booking grows with
//     its work when it stays near 1 (goal: at most 1.1 at 400,000 events).
// first_ns_per_event  the first booking's time per event, pages first touched included.
// faults_per_event    the page faults the second booking took (near 0: its memory was in use).
#include "BenchHome.h"
#include "BookkeepingHistory.h"
#include "Measures.h"
#include "foundation/MainMutex.h"
#include "records/SharePortfolioUser.h"
#include "records/elements/XMLPortfolios.h"
#include "records/elements/XMLSharePortfolio.h"

#include <benchmark/benchmark.h>

#include <vector>

#include <malloc.h>
#include <sys/resource.h>

using namespace Korvel;
using namespace Korvel::Bench;

namespace {

const int referenceEvents = 10000;

long pageFaults()
{
    rusage usage{};
    ::getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// The processor seconds of booking that many events into a fresh portfolio;
// the records are not written anywhere and go with the tree.
double secondsToBook(int events)
{
    XMLPortfolios root;
    XMLSharePortfolio* portfolio = root.addPortfolio();
    portfolio->name()->setValue(BookkeepingHistory::portfolioName);
    SharePortfolioUser user(portfolio);
    return cpuSecondsOf([&] { BookkeepingHistory::record(user, events); });
}

// Memory given back stays with the process, large blocks included, for the next booking.
void keepFreedMemory()
{
    ::mallopt(M_TRIM_THRESHOLD, 1 << 30);
    ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
}

void BM_Booking(benchmark::State& state)
{
    static BenchHome home("booking");
    keepFreedMemory();
    MainMutex::Lock lock(mainMutex());
    const double events = double(state.range(0));
    double first = 0, seconds = 0, faults = 0;
    std::vector<double> ratios;
    for (auto _ : state) {
        first += secondsToBook(int(events));
        const double before = secondsToBook(referenceEvents);
        const long faultsBefore = pageFaults();
        const double booked = secondsToBook(int(events));
        faults += double(pageFaults() - faultsBefore);
        const double after = secondsToBook(referenceEvents);
        seconds += booked;
        ratios.push_back((booked / events) / ((before + after) / (2 * referenceEvents)));
    }
    const double n = double(state.iterations());
    state.counters["ns_per_event"] = 1e9 * seconds / (events * n);
    state.counters["over_10k"] = medianOf(ratios);
    state.counters["first_ns_per_event"] = 1e9 * first / (events * n);
    state.counters["faults_per_event"] = faults / (events * n);
}
BENCHMARK(BM_Booking)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond);

} // namespace
