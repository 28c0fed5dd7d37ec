/*
 * Walks the calendar from first to last and keeps a day only when the cache has it, so the result
 * comes out in date order. Without a price service, or with first after last, it is empty.
 */
#include "tables/indicators/CachedPriceHistory.h"

#include "internet/prices/KorvelInternet.h"

namespace Korvel {

namespace {

// The kinds of cached price getCachedPrice tells apart.
const int closeKind = 0;
const int highKind = 1;
const int lowKind = 2;

} // namespace

PriceHistory CachedPriceHistory::pricesBetween(const String& code, const Date& first, const Date& last) const
{
    PriceHistory days;
    if (!KorvelInternet::hasInstance()) return days;
    KorvelInternet& service = *KorvelInternet::Instance();
    for (Date day = first; day <= last; day.addDays(1)) {
        if (!service.isCached(code, day)) continue;
        days.push_back({day, service.getCachedPrice(code, day, closeKind), service.getCachedPrice(code, day, highKind),
                        service.getCachedPrice(code, day, lowKind)});
    }
    return days;
}

} // namespace Korvel
