/*
 * Sets up and clears the country settings that tests of country-dependent code run against. The
 * country file and the stored country name are written first, and only then are the options
 * rebuilt, since they load from both.
 */
#include "support/CountryFile.h"

#include "foundation/Constants.h"
#include "foundation/Exception.h"
#include "foundation/Platform.h"
#include "foundation/Settings.h"
#include "foundation/UserInteraction.h"
#include "records/country/CountryOptions.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace Korvel::Test {

namespace {

const char* const countryFile =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE CountryOptions SYSTEM \"Korvel Records.dtd\">\n"
    "<CountryOptions version=\"3\">"
    "<CountryOption><String>Australia</String><Date>1/7/2000</Date></CountryOption>"
    "<CountryOption><String>United Kingdom</String><Date>6/4/2000</Date></CountryOption>"
    "<CountryOption><String>United States</String><Date>1/1/2000</Date></CountryOption>"
    "</CountryOptions>";

std::string countryFilePath()
{
    return (Platform::Instance()->configDirectory(UserInteraction::current().productName()) + countryConfigFileName)
        .toUTF8();
}

} // namespace

void useCountry(const char* name)
{
    std::filesystem::create_directories(std::filesystem::path(countryFilePath()).parent_path());
    writeFile(countryFilePath(), countryFile);
    Settings::application().write(Settings::country, String(name));
    // Options loaded by an earlier test would otherwise still be in use, and the new file and name
    // would go unread.
    CountryOptions::destroy();
    try {
        CountryOptions::Instance();
    } catch (const Exception& e) {
        // Recorded as a test failure without throwing, so the calling test carries on.
        ADD_FAILURE() << e.describe().toUTF8();
    }
}

void forgetCountry()
{
    // The country name written to the settings stays there.
    CountryOptions::destroy();
    std::filesystem::remove(countryFilePath());
}

} // namespace Korvel::Test
