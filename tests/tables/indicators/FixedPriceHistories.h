#pragma once

#include "tables/indicators/PriceHistory.h"

#include <map>
#include <vector>

namespace Korvel::Test {

// Price histories by code for the indicator cells, as a test sets them;
// remembers what it was asked.
class FixedPriceHistories : public PriceHistorySource
{
public:
    PriceHistory pricesBetween(const String& code, const Date& first, const Date& last) const override
    {
        asked.push_back({code, first, last});
        PriceHistory days;
        const auto found = histories.find(code);
        if (found == histories.end()) return days;
        for (const PriceDay& day : found->second)
            if (day.date >= first && day.date <= last) days.push_back(day);
        return days;
    }

    struct Request
    {
        String code;
        Date first;
        Date last;
    };
    std::map<String, PriceHistory> histories;
    mutable std::vector<Request> asked;
};

} // namespace Korvel::Test
