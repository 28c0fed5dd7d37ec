#pragma once

#include <atomic>
#include <cstdint>

namespace Korvel {

// The option values of the "Operation" settings that the engine itself reads.
// The options dialog loads and changes them; the engine only reads them, some
// of them on worker threads without the main mutex, hence atomic.
class OperationOptions
{
public:
    // Minutes between two updates of current prices (1 to 71582).
    static std::atomic<std::uint32_t> CurrentPriceUpdateMins;
    // Hours between two refreshes of recent historical prices (1 to 1193).
    static std::atomic<std::uint32_t> HistoricalPriceUpdateHours;
    // Weekdays of the shorter and the longer exponential average of the
    // comparison index's trend (the shorter less than the longer).
    static double IndexTrendShort;
    static double IndexTrendLong;

    // Day multiples that raise the possible-split question (the day's price
    // below the day before's divided by it) and the reverse-split question
    // (above the day before's times it); at least 1.1. Read on the GUI thread only.
    static double SplitRatioDetect;
    static double ReverseSplitRatioDetect;

    static constexpr std::uint32_t maxCurrentPriceUpdateMins = 71582;
    static constexpr std::uint32_t maxHistoricalPriceUpdateHours = 1193;
    static constexpr double minSplitRatioDetect = 1.1;

    // The two periods in milliseconds. A stored value outside its range (a
    // settings file edited by hand) is taken as the nearest value inside it,
    // so a 0 can never stop the updates and no product can overflow.
    static std::int64_t currentPriceUpdatePeriodMs();
    static std::int64_t historicalPriceUpdatePeriodMs();
    // The two split multiples, at least 1.1 whatever the settings file holds,
    // so that a price jump never suggests a split and a reverse split at once.
    static double splitRatioDetect();
    static double reverseSplitRatioDetect();
};

} // namespace Korvel
