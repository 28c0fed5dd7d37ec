#pragma once

// What the benchmarks measure besides time per iteration: the wall time of one
// piece of work, the heap in use and the peak resident size.
#include <chrono>
#include <cstddef>
#include <functional>

#include <malloc.h>
#include <sys/resource.h>

namespace Korvel::Bench {

inline double secondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Bytes the allocator has handed out and not yet had back.
inline size_t heapBytes()
{
    return mallinfo2().uordblks;
}

inline double peakRssMB()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

} // namespace Korvel::Bench
