#pragma once

#include "SiteWindowFixture.h"
#include "foundation/String.h"

#include <string>

namespace Korvel {
class SharePortfolioUser;
class XMLPortfolios;
}

namespace Korvel::Test {

// The fixture window over "Growth", which holds one code, bought three weeks
// ago and quoted at today's close, and compares with an index
// (addOneHoldingPortfolio); the portfolios a test adds stand beside it. The
// tray's format a test chose (Options) goes back to the default at the end.
class GrowthSiteWindow : public SiteWindowFixture
{
protected:
    static const String growthName;
    static const String growthCode;
    static const String growthIndex;

    void TearDown() override;
    void serveQuotes() override;
    std::string portfoliosText() const override;
    // The portfolios beside Growth in the records; none by default.
    virtual void addPortfoliosBeside(XMLPortfolios& portfolios) const;

    // Growth's bookkeeping in the window.
    SharePortfolioUser& growth() const;
};

} // namespace Korvel::Test
