#pragma once

#include "foundation/Date.h"
#include "foundation/String.h"
#include "support/FixtureQuoteSite.h"
#include "support/FixtureWebServer.h"

#include <string>

namespace Korvel {
class KorvelInternet;
}

namespace Korvel::Test {

// The price service as the views meet it in tests: the locator files in the
// Config folder point at a fixture quote site on 127.0.0.1 and the Cache
// folder starts empty. Offline, every price comes from what the test puts
// into the cache; online, what the cache lacks is fetched from the site. The
// price updater never runs, so no price arrives unasked. The destructor ends
// the service and removes the files it used.
class TestPriceService
{
public:
    explicit TestPriceService(bool online = false);
    ~TestPriceService();
    TestPriceService(const TestPriceService&) = delete;
    TestPriceService& operator=(const TestPriceService&) = delete;

    KorvelInternet& service();
    // Makes the cached close of the code on the day the price.
    void close(const String& code, const Date& day, double price);
    // What the price updater's thread would do next for the views: fetches
    // the closes they asked for and tells them, then runs the GUI thread's
    // refills.
    void fetchWhatViewsWaitFor();

    FixtureWebServer server;
    FixtureQuoteSite site{server};

private:
    void emptyCacheFolder() const;

    std::string m_configFolder;
    std::string m_cacheFolder;
};

} // namespace Korvel::Test
