/*
 * Puts the files a started window reads into a known state, then can start a window over given
 * records. The preparation with a site builds on the plain one and goes on to the locator files,
 * the price service and the cache. The path helpers all derive from the Data folder, so records
 * are written where the preparation has just emptied. Preparation therefore has to come before any
 * records are written, and both before the window is created.
 */
#include "StartupHome.h"

#include "foundation/Constants.h"
#include "foundation/MainMutex.h"
#include "foundation/Platform.h"
#include "foundation/RecoveryPlaces.h"
#include "foundation/Settings.h"
#include "foundation/ShippedConfiguration.h"
#include "internet/prices/KorvelInternet.h"
#include "support/FixtureQuoteSite.h"
#include "support/TestEnvironment.h"

#include <filesystem>
#include <string>

namespace Korvel::Test {

namespace fs = std::filesystem;

void prepareStartupHome(FX::FXApp* app)
{
    ShippedConfiguration::installMissingFiles();
    Settings(app->reg()).write(Settings::country, String(u"Australia"));
    // Only the entries go; the folder itself stays, so a records file can be written into it
    // straight afterwards.
    for (const auto& entry : fs::directory_iterator(dataFolder())) fs::remove_all(entry.path());
    // A recovery file an earlier test's failed end left would be told of at the start.
    fs::remove_all(RecoveryPlaces::stateFolder(productName).toUTF8());
}

void prepareStartupHome(FX::FXApp* app, const FixtureQuoteSite& site)
{
    prepareStartupHome(app);
    site.writeLocatorFiles(Platform::Instance()->configDirectory(productName).toUTF8());
    {
        // One lock covers both the check and the reset, and it is released before the cache files
        // are removed.
        MainMutex::Lock lock(mainMutex());
        if (KorvelInternet::hasInstance()) KorvelInternet::reset();
    }
    // The prices an earlier test's site gave, saved by the service just ended,
    // would spare this site the requests its test waits for.
    for (const auto& entry : fs::directory_iterator(Platform::Instance()->cacheDirectory(productName).toUTF8()))
        fs::remove_all(entry.path());
}

std::string dataFolder()
{
    return Platform::Instance()->dataDirectory(productName).toUTF8();
}

std::string recordsPath()
{
    return dataFolder() + "Portfolios.xml";
}

std::string backupPath()
{
    return recordsPath() + ".bak";
}

std::string recordsText(const std::vector<std::string>& names)
{
    // Names go into the XML unescaped, so they must already be valid element text. Two names give
    // deposits of 100.00 and 200.00; an empty list gives a Portfolios element without children.
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<!DOCTYPE Portfolios SYSTEM \"Korvel Records.dtd\">\n<Portfolios>";
    for (size_t i = 0; i < names.size(); ++i)
        text += "<SharePortfolio><String>" + names[i] +
                "</String><HeldShares></HeldShares><SoldShares></SoldShares><Dividends></Dividends><CashReserve>"
                "<CashEvent><Date>1/7/2006</Date><Constant>" +
                std::to_string(100 * (i + 1)) +
                ".00</Constant><Constant>4</Constant><String>DEPOSIT</String></CashEvent></CashReserve>"
                "</SharePortfolio>";
    return text + "</Portfolios>";
}

StartupWindow* startupWindowOver(FX::FXApp* app, const std::string& records)
{
    // The plain preparation leaves the price service, locator files and cache as they were.
    prepareStartupHome(app);
    writeFile(recordsPath(), records);
    auto* window = new StartupWindow(app);
    // Set before create(), because the tree building consults it to choose between the window's
    // own items and a test's scripted ones.
    window->ownPortfolioItems = true;
    window->create();
    return window;
}

} // namespace Korvel::Test
