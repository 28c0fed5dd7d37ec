/*
 * Holds the options' starting values and hands them out through accessors that bring an
 * out-of-range value back into range at each read, leaving the stored value as it is.
 */
#include "foundation/OperationOptions.h"

#include <algorithm>

namespace Korvel {

std::atomic<std::uint32_t> OperationOptions::CurrentPriceUpdateMins{10};
std::atomic<std::uint32_t> OperationOptions::HistoricalPriceUpdateHours{8};
double OperationOptions::SplitRatioDetect = 2.0;
double OperationOptions::ReverseSplitRatioDetect = 2.0;
double OperationOptions::IndexTrendShort = 10.0;
double OperationOptions::IndexTrendLong = 30.0;

namespace {

std::int64_t periodMs(std::uint32_t value, std::uint32_t largest, std::int64_t unitMs)
{
    // A stored 0 minutes becomes 1, or 60000 ms; 100000 becomes 71582, or 4294920000 ms, just
    // below 2^32.
    return std::int64_t(std::clamp<std::uint32_t>(value, 1, largest)) * unitMs;
}

double atLeastMinSplitRatio(double multiple)
{
    // Written so that a NaN, for which every comparison is false, also gives the minimum.
    return multiple >= OperationOptions::minSplitRatioDetect ? multiple : OperationOptions::minSplitRatioDetect;
}

} // namespace

std::int64_t OperationOptions::currentPriceUpdatePeriodMs()
{
    return periodMs(CurrentPriceUpdateMins.load(), maxCurrentPriceUpdateMins, 60 * 1000);
}

std::int64_t OperationOptions::historicalPriceUpdatePeriodMs()
{
    return periodMs(HistoricalPriceUpdateHours.load(), maxHistoricalPriceUpdateHours, 60 * 60 * 1000);
}

double OperationOptions::splitRatioDetect()
{
    return atLeastMinSplitRatio(SplitRatioDetect);
}

double OperationOptions::reverseSplitRatioDetect()
{
    return atLeastMinSplitRatio(ReverseSplitRatioDetect);
}

} // namespace Korvel
