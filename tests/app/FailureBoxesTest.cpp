// One failure shows one box per run: a holding the quote site cannot price
// fails every view's refresh of the daily records, at start-up and after each
// background price pass, for the same cause. Neither is the user's request:
// the first failure asks whether to retry, and the rest is told in a notice.
#include "StartupHome.h"

#include "foundation/Date.h"
#include "foundation/Settings.h"
#include "support/FixtureQuoteSite.h"
#include "support/FixtureWebServer.h"
#include "support/GuiApplication.h"
#include "support/RecordsBuilders.h"
#include "support/TestEnvironment.h"
#include "support/TimerAnsweredBoxes.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

// One portfolio holding a code the site knows and one it has no quote for,
// both bought two months ago, so the daily records since need their prices.
std::string recordsWithAnUnpricedHolding()
{
    XMLPortfolios portfolios;
    XMLSharePortfolio* growth = addPortfolio(portfolios, u"Growth");
    const Date bought(Date::systemToday().julianDay() - 60);
    addParcel(growth, u"BHP.AX", bought, 100, 10.0, 20.0);
    addParcel(growth, u"NOPE.AX", bought, 50, 4.0, 20.0);
    return encoded(portfolios);
}

std::string joinedLines(const std::vector<std::string>& lines)
{
    return std::accumulate(lines.begin(), lines.end(), std::string(),
                           [](const std::string& all, const std::string& line) { return all + line + "\n---\n"; });
}

} // namespace

TEST(FailureBoxes, AHoldingTheSiteCannotPriceShowsAtMostOneBoxOverAStartUpAndThreePricePasses)
{
    FX::FXApp* app = application();
    FixtureWebServer server;
    FixtureQuoteSite site(server);
    prepareStartupHome(app, site);
    writeFile(recordsPath(), recordsWithAnUnpricedHolding());
    // Real boxes, each answered by a timer: No to the one question.
    TimerAnsweredBoxes boxes(app);
    boxes.answer(false);
    auto* window = new StartupWindow(app);
    window->ownPortfolioItems = true;
    window->create();
    processPendingEvents();
    for (int pass = 0; pass < 3; ++pass) {
        {
            MainMutex::Lock lock(mainMutex());
            window->pricesUpdated();
        }
        processEventsUntil([] { return false; }, 300);
    }
    EXPECT_LE(boxes.lines().size(), 1u) << joinedLines(boxes.lines());
    // What would have been the next question is told once, in a notice.
    EXPECT_EQ(Settings::application().read(Settings::warning(u"NOPE.AXNoData")), 1);
    delete window;
    processPendingEvents();
}
