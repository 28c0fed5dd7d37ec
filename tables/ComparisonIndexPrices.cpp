#include "tables/ComparisonIndexPrices.h"

#include <utility>

namespace Korvel {

namespace {

// Read by cells on the GUI thread, and installed there.
ComparisonIndexPrices::Source& installedSource()
{
    static ComparisonIndexPrices::Source source;
    return source;
}

} // namespace

ComparisonIndexPrices::Source ComparisonIndexPrices::install(Source source)
{
    return std::exchange(installedSource(), std::move(source));
}

double ComparisonIndexPrices::priceOn(SharePortfolioUser& portfolio, const Date& day)
{
    return installedSource() ? installedSource()(portfolio, day) : 0.0;
}

} // namespace Korvel
