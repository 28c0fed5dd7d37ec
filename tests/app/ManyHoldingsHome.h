#pragma once

#include "support/FixtureQuoteSite.h"
#include "support/FixtureWebServer.h"
#include "support/TestEnvironment.h"

#include <string>

namespace Korvel::Test {

// A home in which the program starts on the records of many holdings: 20
// portfolios of the same 50 codes, ten parcels a holding bought over the last
// fortnight (so the daily records of the first start are short), every price
// on a local quote site that lives as long as the home. Shared by the test of
// the start and its benchmark.
class ManyHoldingsHome
{
public:
    static constexpr int portfolioCount = 20;
    static constexpr int holdingsPerPortfolio = 50;
    static constexpr int parcelsPerHolding = 10;
    static constexpr int holdingCount = portfolioCount * holdingsPerPortfolio;

    ManyHoldingsHome();
    ManyHoldingsHome(const ManyHoldingsHome&) = delete;
    ManyHoldingsHome& operator=(const ManyHoldingsHome&) = delete;

    const std::string& path() const { return m_home.path(); }

private:
    TemporaryFolder m_home;
    FixtureWebServer m_server;
    FixtureQuoteSite m_site{m_server};
};

} // namespace Korvel::Test
