/*
 * Checks how missing configuration and report files are copied from a shipped data folder into the
 * user's folders, and how a damaged one gives way to its shipped copy. The fixture's tests call
 * the functions without arguments, which find the user's folder through XDG_DATA_HOME, so the
 * fixture redirects that variable before each test body runs. The tests of the other overloads
 * pass source and target folders themselves and leave the environment alone. Outcomes are checked
 * from two sides: the returned names or path, or the exception's message, and then the contents on
 * disk.
 */
#include "foundation/Constants.h"
#include "foundation/Exception.h"
#include "foundation/ShippedConfiguration.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace Korvel;
using Korvel::Test::readFile;
using Korvel::Test::TemporaryFolder;
using Korvel::Test::writeFile;

namespace {

// A fresh user data folder for one test: XDG_DATA_HOME points into it until the end.
class FreshDataFolder : public testing::Test
{
protected:
    void SetUp() override
    {
        // Copied into a string before setenv runs, because the pointer from getenv may no longer
        // hold once the same variable is changed.
        const char* old = std::getenv("XDG_DATA_HOME");
        m_oldDataHome = old ? old : "";
        setenv("XDG_DATA_HOME", m_folder.path().c_str(), 1);
    }
    // GoogleTest calls this after a failed assertion too, so the variable does not go on pointing
    // into this test's folder.
    void TearDown() override { setenv("XDG_DATA_HOME", m_oldDataHome.c_str(), 1); }

    std::string configFile(const String& name) const { return productFile("Config", name); }
    std::string reportFile(const String& name) const { return productFile("Report", name); }
    // Spells out data home, maker, product, folder and name by hand instead of asking the tested
    // code, so a change of the layout there makes these tests fail.
    std::string productFile(const char* folder, const String& name) const
    {
        return m_folder.path() + "/" + makerName.toUTF8() + "/" + productName.toUTF8() + "/" + folder + "/" +
               name.toUTF8();
    }
    static std::string shippedFile(const String& name)
    {
        return std::string(KORVEL_SOURCE_DATA_DIR) + "/" + name.toUTF8();
    }

    // GoogleTest builds a new fixture object for each test, so files installed by one test are not
    // found by the next.
    TemporaryFolder m_folder;
    std::string m_oldDataHome;
};

} // namespace

TEST_F(FreshDataFolder, FirstStartInstallsTheLocatorFilesTheCountryFileAndTheReportStylesheet)
{
    const std::vector<String> installed = ShippedConfiguration::installMissingFiles();
    // Vectors compare element by element, so the order counts as well: the four configuration
    // files first, the stylesheet last.
    EXPECT_EQ(installed, (std::vector<String>{currentPriceLocatorsFileName, codeSearchLocatorsFileName,
                                              historicalPricesLocatorsFileName, countryConfigFileName,
                                              reportStylesheetName}));
    for (const String& name : ShippedConfiguration::configFileNames())
        EXPECT_EQ(readFile(configFile(name)), readFile(shippedFile(name)));
    // The stylesheet lies in the Report folder, not in Config, and so needs a check apart from the
    // loop.
    EXPECT_EQ(readFile(reportFile(reportStylesheetName)), readFile(shippedFile(reportStylesheetName)));
    // The next start finds them all and copies nothing.
    EXPECT_TRUE(ShippedConfiguration::installMissingFiles().empty());
}

TEST_F(FreshDataFolder, AnEditedFileIsLeftAsItWas)
{
    ShippedConfiguration::installMissingFiles();
    writeFile(configFile(codeSearchLocatorsFileName), "<CodeSearchLocators active=\"mine\"/>");
    // With one file gone the second call has real copying to do; the edited file must survive a
    // call that installs something, not just one that finds nothing missing.
    std::filesystem::remove(configFile(historicalPricesLocatorsFileName));
    EXPECT_EQ(ShippedConfiguration::installMissingFiles(), std::vector<String>{historicalPricesLocatorsFileName});
    EXPECT_EQ(readFile(configFile(codeSearchLocatorsFileName)), "<CodeSearchLocators active=\"mine\"/>");
    EXPECT_EQ(readFile(configFile(historicalPricesLocatorsFileName)),
              readFile(shippedFile(historicalPricesLocatorsFileName)));
}

TEST_F(FreshDataFolder, AMissingReportStylesheetIsInstalledAloneWhenAReportNeedsIt)
{
    ShippedConfiguration::installMissingFiles();
    std::filesystem::remove(reportFile(reportStylesheetName));
    // Takes away a configuration file too, so that the call for report files has something it must
    // leave missing.
    std::filesystem::remove(configFile(countryConfigFileName));
    EXPECT_EQ(ShippedConfiguration::installMissingReportFiles(), std::vector<String>{reportStylesheetName});
    EXPECT_FALSE(std::filesystem::exists(configFile(countryConfigFileName)));
    EXPECT_TRUE(ShippedConfiguration::installMissingReportFiles().empty());
}

TEST(ShippedConfiguration, InstallsWhatItHasAndNamesWhatNoDataFolderHolds)
{
    TemporaryFolder data, config;
    // One of the four configuration files has a shipped copy here. The folder that does not exist
    // comes first in the list and must be passed over without ending the search.
    writeFile(data.file(codeSearchLocatorsFileName.toUTF8()), "shipped");
    try {
        ShippedConfiguration::installMissingFiles({"/nonexistent", data.path()}, String(config.path()));
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        // The missing names come in installation order, joined by commas. The stylesheet is not
        // among them, although the data folder lacks it as well: this overload deals with
        // configuration files alone.
        EXPECT_EQ(e.message, u"ShippedConfiguration::installMissingFiles - no shipped copy of " +
                                 currentPriceLocatorsFileName + u", " + historicalPricesLocatorsFileName + u", " +
                                 countryConfigFileName);
    }
    // The first name in order has no shipped copy, yet the second was still installed. The
    // exception must therefore wait until the remaining files have been tried.
    EXPECT_EQ(readFile(config.file(codeSearchLocatorsFileName.toUTF8())), "shipped");
}

TEST(ShippedConfiguration, TheSourceTreesDataFolderIsTheLastResort)
{
    const std::vector<std::string> folders = ShippedConfiguration::dataDirectories();
    // An assertion that ends the test, since back() on an empty vector is undefined.
    ASSERT_FALSE(folders.empty());
    EXPECT_EQ(std::filesystem::path(folders.back()), std::filesystem::path(KORVEL_SOURCE_DATA_DIR).lexically_normal());
}

// A damaged file is kept under a name of its own, never over an earlier one,
// and the shipped copy takes its place.
TEST(ShippedConfiguration, ADamagedFileIsSetAsideAndReplacedByTheShippedCopy)
{
    TemporaryFolder data, config;
    writeFile(data.file("CountryConfig.xml"), "shipped");
    writeFile(config.file("CountryConfig.xml"), "<Countr");
    // The return value is the path where the damaged text was kept, so a caller can tell the user
    // where to find it.
    EXPECT_EQ(ShippedConfiguration::replaceWithShippedCopy({data.path()}, String(config.path()), countryConfigFileName),
              String(config.file("CountryConfig.xml.damaged")));
    EXPECT_EQ(readFile(config.file("CountryConfig.xml")), "shipped");
    EXPECT_EQ(readFile(config.file("CountryConfig.xml.damaged")), "<Countr");

    // Damaged a second time, with different text, so the two kept files can be told apart. The
    // plain ".damaged" name is taken by now, and the new one gets ".2" added.
    writeFile(config.file("CountryConfig.xml"), "<Country");
    EXPECT_EQ(ShippedConfiguration::replaceWithShippedCopy({data.path()}, String(config.path()), countryConfigFileName),
              String(config.file("CountryConfig.xml.damaged.2")));
    EXPECT_EQ(readFile(config.file("CountryConfig.xml.damaged")), "<Countr");
    EXPECT_EQ(readFile(config.file("CountryConfig.xml.damaged.2")), "<Country");
    EXPECT_EQ(readFile(config.file("CountryConfig.xml")), "shipped");
}

TEST(ShippedConfiguration, WithoutAShippedCopyTheUsersFileStaysAsItIs)
{
    TemporaryFolder data, config;
    writeFile(config.file("CountryConfig.xml"), "<Countr");
    try {
        ShippedConfiguration::replaceWithShippedCopy({data.path()}, String(config.path()), countryConfigFileName);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message, u"ShippedConfiguration::replaceWithShippedCopy - no shipped copy of CountryConfig.xml");
    }
    // The user's text is the sole copy in this case, so a failed replacement must leave it under
    // its own name, with nothing set aside.
    EXPECT_EQ(readFile(config.file("CountryConfig.xml")), "<Countr");
    EXPECT_FALSE(std::filesystem::exists(config.file("CountryConfig.xml.damaged")));
}
