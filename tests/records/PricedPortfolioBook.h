#pragma once

// A PortfolioBook whose valuation prices come from the real price service:
// its locator files point at a fixture quote site, its Cache folder starts
// empty, and the test holds the main mutex as every caller of the service does.
// Tests fill the cache with the prices they need and take the service offline,
// so that every price comes from the cache or from the portfolio's own trades.
#include "PortfolioBook.h"

#include "foundation/MainMutex.h"
#include "internet/prices/KorvelInternet.h"
#include "support/FixtureQuoteSite.h"
#include "support/FixtureWebServer.h"

#include <initializer_list>

namespace Korvel::Test {

class PricedPortfolioBook : public PortfolioBook
{
public:
    void SetUp() override;
    void TearDown() override;

    KorvelInternet& service() { return *KorvelInternet::Instance(); }
    // The service, offline, with the closes given in its cache.
    struct Close
    {
        Date day;
        double price;
    };
    KorvelInternet& offlineServiceWith(const String& code, std::initializer_list<Close> closes);

    FixtureWebServer server;
    FixtureQuoteSite site{server};

private:
    MainMutex::Lock m_lock{mainMutex()};
};

} // namespace Korvel::Test
