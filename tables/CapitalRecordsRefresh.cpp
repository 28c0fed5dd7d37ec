#include "tables/CapitalRecordsRefresh.h"

#include <utility>

namespace Korvel {

namespace {

// GUI thread only, like every view that reloads.
CapitalRecordsRefresh::Work& installedWork()
{
    static CapitalRecordsRefresh::Work work;
    return work;
}

} // namespace

CapitalRecordsRefresh::Work CapitalRecordsRefresh::install(Work work)
{
    return std::exchange(installedWork(), std::move(work));
}

void CapitalRecordsRefresh::run(SharePortfolioUser& portfolio)
{
    if (installedWork()) installedWork()(portfolio);
}

} // namespace Korvel
