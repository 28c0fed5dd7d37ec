#pragma once

#include "StartupHome.h"
#include "support/FixtureQuoteSite.h"
#include "support/FixtureWebServer.h"
#include "support/RecordingMessageBoxes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Korvel::Test {

// Korvel's window started over portfolios of the given names (recordsText),
// shown and holding the keyboard's focus, its boxes recorded, for tests that
// drive it by keys through the X server. With quotes, its prices come from a
// fixture quote site that serves them.
class WindowWithTheKeys : public ::testing::Test
{
protected:
    explicit WindowWithTheKeys(std::vector<std::string> portfolioNames, std::vector<FixtureQuote> quotes = {});

    void SetUp() override;
    void TearDown() override;

    // How long a dialog and the boxes it may show are given to the keys.
    static constexpr int dialogWithinMs = 30000;

    FX::FXApp* app = nullptr;
    FixtureWebServer server;
    FixtureQuoteSite site{server};
    StartupWindow* window = nullptr;
    RecordingMessageBoxes boxes;

private:
    std::vector<std::string> m_portfolioNames;
    std::vector<FixtureQuote> m_quotes;
};

} // namespace Korvel::Test
