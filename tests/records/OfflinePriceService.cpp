/*
 * Gives a test a price service started from an emptied cache and fresh locator files, takes
 * planted closes through setCloses, and clears both folders on destruction.
 */
#include "OfflinePriceService.h"

#include "foundation/Constants.h"
#include "foundation/Platform.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace Korvel::Test {

OfflinePriceService::OfflinePriceService(const String& productName)
    : m_configFolder(Platform::Instance()->configDirectory(productName).toUTF8()),
      m_cacheFolder(Platform::Instance()->cacheDirectory(productName).toUTF8())
{
    // Both folders are prepared before service() is first called here, so a service created by
    // that call finds them ready.
    emptyCacheFolder();
    m_site.writeLocatorFiles(m_configFolder);
    service().goOffline();
}

OfflinePriceService::~OfflinePriceService()
{
    if (KorvelInternet::hasInstance()) KorvelInternet::reset();
    for (const String& name :
         {currentPriceLocatorsFileName, codeSearchLocatorsFileName, historicalPricesLocatorsFileName})
        fs::remove(m_configFolder + name.toUTF8());
    emptyCacheFolder();
}

void OfflinePriceService::setCloses(const String& code, const Date& from, const Date& to, double price)
{
    // Stepping by julian day crosses month ends; when from is after to, nothing is stored.
    for (Date day = from; day <= to; day = Date(day.julianDay() + 1)) service().setCachedPrice(code, day, price);
}

void OfflinePriceService::emptyCacheFolder() const
{
    for (const auto& entry : fs::directory_iterator(m_cacheFolder)) fs::remove_all(entry.path());
}

} // namespace Korvel::Test
