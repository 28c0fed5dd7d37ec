#pragma once

#include "foundation/String.h"

#include <atomic>
#include <cstdint>

namespace Korvel {

class Settings;

// The options of the system. This part holds the process-wide option values
// and their loader; the dialog that changes them is built on top of it.
class OptionsDialog
{
public:
    // The price update periods, kept where the engine reads them
    // (OperationOptions).
    static std::atomic<std::uint32_t>& CurrentPriceUpdateMins;
    static std::atomic<std::uint32_t>& HistoricalPriceUpdateHours;
    // Day multiples that raise the possible-split and reverse-split questions.
    static double SplitRatioDetect;
    static double ReverseSplitRatioDetect;
    // Days of the shorter and longer moving averages of the index trend.
    static double IndexTrendShort;
    static double IndexTrendLong;
    // True: price warnings use the automatic bounds; false: the user's bounds.
    static bool AutoMinMaxPrices;
    // "Total Capital" or the portfolio the notification-area tip summarises;
    // the same text as trayFormat of the constants.
    static String& TrayFormat;
    // True: transactions before the current financial year are not listed.
    static bool HideLastFYTransactions;

    // Reads the "Operation" section of the application's settings into the
    // option values, once, while the window is built. Stored values are taken
    // as they are; a missing entry gives its default.
    static void loadSettings();
    static void loadSettings(const Settings& settings);
};

} // namespace Korvel
