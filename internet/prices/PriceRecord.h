#pragma once

#include <cstdint>

namespace Korvel {

// One trading day of one stock code. The records the system makes itself (a
// day carried forward, a manual price, a current price) have volume 0; only
// those may have their close replaced by a newer current price.
struct PriceRecord
{
    PriceRecord() = default;
    PriceRecord(double close, double high, double low, std::int32_t volume)
        : close(close), high(high), low(low), volume(volume)
    {
    }

    bool operator==(const PriceRecord& other) const
    {
        return close == other.close && high == other.high && low == other.low && volume == other.volume;
    }

    double close = 0;
    double high = 0;
    double low = 0;
    std::int32_t volume = 0;
};

} // namespace Korvel
