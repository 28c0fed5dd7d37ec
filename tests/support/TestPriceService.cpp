/*
 * Sets up the shared price service afresh around each test object and clears its files away
 * afterwards. Both the constructor and the destructor hold the main mutex and reset the service
 * before touching its files, so no earlier instance is still using them.
 */
#include "support/TestPriceService.h"

#include "foundation/Constants.h"
#include "foundation/MainMutex.h"
#include "foundation/Platform.h"
#include "foundation/UserInteraction.h"
#include "internet/prices/KorvelInternet.h"
#include "support/GuiApplication.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace Korvel::Test {

TestPriceService::TestPriceService(bool online)
{
    const String product = UserInteraction::current().productName();
    m_configFolder = Platform::Instance()->configDirectory(product).toUTF8();
    m_cacheFolder = Platform::Instance()->cacheDirectory(product).toUTF8();
    MainMutex::Lock lock(mainMutex());
    if (KorvelInternet::hasInstance()) KorvelInternet::reset();
    emptyCacheFolder();
    // The locator files must be in place before service() is called below, as the reset service is
    // to find the fixture site through them.
    site.writeLocatorFiles(m_configFolder);
    if (online) service().updater.stopAndWait();
    else service().goOffline();
}

TestPriceService::~TestPriceService()
{
    MainMutex::Lock lock(mainMutex());
    if (KorvelInternet::hasInstance()) KorvelInternet::reset();
    // The names are appended without a separator, so the folder's path has to end in one.
    for (const String& name :
         {currentPriceLocatorsFileName, codeSearchLocatorsFileName, historicalPricesLocatorsFileName})
        fs::remove(m_configFolder + name.toUTF8());
    emptyCacheFolder();
}

KorvelInternet& TestPriceService::service()
{
    return *KorvelInternet::Instance();
}

void TestPriceService::close(const String& code, const Date& day, double price)
{
    MainMutex::Lock lock(mainMutex());
    service().setCachedPrice(code, day, price);
}

void TestPriceService::fetchWhatViewsWaitFor()
{
    service().updater.fetchWantedHistoryNow();
    processPendingAndPacedWork();
}

void TestPriceService::emptyCacheFolder() const
{
    std::error_code ignored;
    // Empties the folder but keeps it; a folder that does not exist simply yields no entries.
    for (const auto& entry : fs::directory_iterator(m_cacheFolder, ignored)) fs::remove_all(entry.path(), ignored);
}

} // namespace Korvel::Test
