#pragma once

#include "foundation/Date.h"
#include "foundation/String.h"
#include "internet/prices/KorvelInternet.h"
#include "support/FixtureQuoteSite.h"
#include "support/FixtureWebServer.h"

#include <string>

namespace Korvel::Test {

// The price service for the lifetime of the object, offline, with an empty
// Cache folder: every price comes from what a test puts in the cache, or from
// a portfolio's own trades. Its locator files point at a fixture quote site
// and go again at the end, with the service and the cache, so that no later
// test finds a service it did not ask for. The caller holds the main mutex.
class OfflinePriceService
{
public:
    explicit OfflinePriceService(const String& productName);
    ~OfflinePriceService();
    OfflinePriceService(const OfflinePriceService&) = delete;
    OfflinePriceService& operator=(const OfflinePriceService&) = delete;

    KorvelInternet& service() { return *KorvelInternet::Instance(); }
    // The code's close on every day from..to, inclusive.
    void setCloses(const String& code, const Date& from, const Date& to, double price);

private:
    void emptyCacheFolder() const;

    FixtureWebServer m_server;
    FixtureQuoteSite m_site{m_server};
    std::string m_configFolder;
    std::string m_cacheFolder;
};

} // namespace Korvel::Test
