#pragma once

#include "foundation/Date.h"
#include "foundation/String.h"

#include <vector>

namespace Korvel {

// One trading day of a code.
struct PriceDay
{
    Date date;
    double close;
    double high;
    double low;
};

// Trading days in date order.
using PriceHistory = std::vector<PriceDay>;

// Where the indicator cells find the price history of a code. The program
// installs one reading the price cache; without one the cells stay empty.
// It is asked while cells are computed, on the GUI thread with the main mutex
// held: it must answer from what is known already, never ask the user or
// wait for the network.
class PriceHistorySource
{
public:
    virtual ~PriceHistorySource() = default;
    // The days of the code from first to last, both included, in date
    // order; days without a price are left out.
    virtual PriceHistory pricesBetween(const String& code, const Date& first, const Date& last) const = 0;

    // The source the cells use; null for none. Returns the one it replaces.
    static PriceHistorySource* install(PriceHistorySource* source);
    static PriceHistorySource* installed();
};

} // namespace Korvel
