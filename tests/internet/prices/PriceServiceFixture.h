#pragma once

#include "foundation/Date.h"
#include "foundation/MainMutex.h"
#include "foundation/String.h"
#include "internet/prices/KorvelInternet.h"
#include "support/FixtureQuoteSite.h"
#include "support/FixtureWebServer.h"
#include "support/RecordingUserInteraction.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Korvel::Test {

// A code the fixture quote site serves a price for.
const String bhp(u"BHP.AX");

// The price service as the program uses it: the locator files in the Config
// folder point at a fixture quote site, the Cache folder starts empty, the
// user's answers are scripted, and the test holds the main mutex as every
// caller of the service does. The service is made by the first service() and
// ended by reset() after the test, saving what changed; then the server ends.
class PriceServiceFixture : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    KorvelInternet& service() { return *KorvelInternet::Instance(); }
    // Ends this service (saving its cache) so that the next service() reads
    // the files again, as after a restart.
    void restart();

    std::string cacheFile(const std::string& code) const { return cacheFolder + "PriceCache." + code + ".xml"; }
    // The names in the Cache folder, sorted.
    std::vector<std::string> cacheFolderNames() const;
    // Requests the quote site has answered for the path.
    size_t requestsFor(const std::string& path) const;
    // The text of everything the user has been shown, in order.
    std::vector<String> shownTexts() const;

    std::string configFolder;
    std::string cacheFolder; // with its trailing "/"
    RecordingUserInteraction ui;

private:
    // The server's connection threads answer through the site and through
    // what a test's handlers hold: the server ends, joining them, in
    // TearDown, before any of those goes.
    std::unique_ptr<FixtureWebServer> m_server = std::make_unique<FixtureWebServer>();

protected:
    FixtureWebServer& server = *m_server;
    FixtureQuoteSite site{server};

private:
    MainMutex::Lock m_lock{mainMutex()};
    size_t m_valuesInUse = 0;
};

// A cache file as the program writes it, with the given days.
std::string cacheFileText(const std::string& code, const std::string& days, const std::string& rootAttributes = "");
// One day of a cache file, each text as it stands.
std::string shareValue(const std::string& date, const std::string& close, const std::string& high,
                       const std::string& low, const std::string& volume);

} // namespace Korvel::Test
