#pragma once

// What the benchmarks measure besides time per iteration: the wall time of one
// piece of work, the heap in use and the peak resident size.
#include <chrono>
#include <cstddef>
#include <algorithm>
#include <fstream>
#include <functional>
#include <vector>

#include <malloc.h>
#include <time.h>
#include <sys/resource.h>

namespace Korvel::Bench {

inline double secondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The processor time the calling thread spends on one piece of work: on a
// machine shared with other work, a ratio of two such times moves far less
// than one of wall times.
inline double cpuSecondsOf(const std::function<void()>& work)
{
    timespec start{}, end{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
    work();
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
    return double(end.tv_sec - start.tv_sec) + double(end.tv_nsec - start.tv_nsec) / 1e9;
}

// Bytes the allocator has handed out and not yet had back.
inline size_t heapBytes()
{
    return mallinfo2().uordblks;
}

// The median of ratios each taken from two pieces of work done one after the
// other: a moment the machine runs slower weighs on both sides of one ratio
// only, and the odd slow moment does not move the median.
inline double medianOf(std::vector<double> ratios)
{
    if (ratios.empty()) return 0;
    const size_t middle = ratios.size() / 2;
    std::nth_element(ratios.begin(), ratios.begin() + middle, ratios.end());
    return ratios[middle];
}

// The machine's load average over the last minute, from /proc/loadavg.
inline double loadAverage()
{
    std::ifstream load("/proc/loadavg");
    double minute = 0;
    load >> minute;
    return minute;
}

inline double peakRssMB()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

} // namespace Korvel::Bench
