/*
 * Holds the installed source as a bare atomic pointer that is never deleted here, so it must
 * outlive its use.
 */
#include "tables/indicators/PriceHistory.h"

#include <atomic>

namespace Korvel {

namespace {

std::atomic<PriceHistorySource*> installedSource{nullptr};

} // namespace

PriceHistorySource* PriceHistorySource::install(PriceHistorySource* source)
{
    return installedSource.exchange(source);
}

PriceHistorySource* PriceHistorySource::installed()
{
    return installedSource.load();
}

} // namespace Korvel
