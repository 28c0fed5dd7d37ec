#pragma once

#include "SiteWindowFixture.h"
#include "support/FixtureQuoteSite.h"

#include <string>
#include <vector>

namespace Korvel::Test {

// The fixture window (SiteWindowFixture) over portfolios of the given names
// (recordsText), shown and holding the keyboard's focus, for tests that drive
// it by keys through the X server; the site quotes the quotes given.
class WindowWithTheKeys : public SiteWindowFixture
{
protected:
    explicit WindowWithTheKeys(std::vector<std::string> portfolioNames, std::vector<FixtureQuote> quotes = {});

    void serveQuotes() override;
    std::string portfoliosText() const override;

    // How long a dialog and the boxes it may show are given to the keys.
    static constexpr int dialogWithinMs = 30000;

private:
    std::vector<std::string> m_portfolioNames;
    std::vector<FixtureQuote> m_quotes;
};

} // namespace Korvel::Test
