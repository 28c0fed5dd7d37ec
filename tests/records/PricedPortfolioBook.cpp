/*
 * Empties the price cache and writes the fixture site's locator files before each test, then
 * resets the price service afterwards, so that prices cached by one test do not reach the next.
 */
#include "PricedPortfolioBook.h"

#include "foundation/Platform.h"

#include <filesystem>

namespace Korvel::Test {

void PricedPortfolioBook::SetUp()
{
    PortfolioBook::SetUp();
    const std::string cacheFolder = Platform::Instance()->cacheDirectory(ui.productName()).toUTF8();
    // Deletes what the folder holds but not the folder itself, which must already exist or the
    // iterator throws.
    for (const auto& entry : std::filesystem::directory_iterator(cacheFolder))
        std::filesystem::remove_all(entry.path());
    site.writeLocatorFiles(Platform::Instance()->configDirectory(ui.productName()).toUTF8());
}

void PricedPortfolioBook::TearDown()
{
    if (KorvelInternet::hasInstance()) KorvelInternet::reset();
    PortfolioBook::TearDown();
}

KorvelInternet& PricedPortfolioBook::offlineServiceWith(const String& code, std::initializer_list<Close> closes)
{
    KorvelInternet& prices = service();
    prices.goOffline();
    // All closes go under the one code; an empty list adds nothing to the cache.
    for (const Close& close : closes) prices.setCachedPrice(code, close.day, close.price);
    return prices;
}

} // namespace Korvel::Test
