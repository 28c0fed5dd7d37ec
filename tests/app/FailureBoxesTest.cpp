// One failure shows one box per run: a holding the quote site cannot price
// fails every view's refresh of the daily records, at start-up and after each
// background price pass, for the same cause.
#include "StartupHome.h"

#include "foundation/Date.h"
#include "support/FixtureQuoteSite.h"
#include "support/FixtureWebServer.h"
#include "support/GuiApplication.h"
#include "support/RecordingMessageBoxes.h"
#include "support/RecordsBuilders.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>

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

std::string joined(const std::vector<std::string>& lines)
{
    return std::accumulate(lines.begin(), lines.end(), std::string(),
                           [](const std::string& all, const std::string& line) { return all + line + "\n---\n"; });
}

} // namespace

TEST(FailureBoxes, AHoldingTheSiteCannotPriceIsAskedAndReportedOnceOverAStartUpAndThreePricePasses)
{
    FX::FXApp* app = application();
    FixtureWebServer server;
    FixtureQuoteSite site(server);
    prepareStartupHome(app, site);
    writeFile(recordsPath(), recordsWithAnUnpricedHolding());
    RecordingMessageBoxes boxes;
    // No retry, and not delisted: the code stays, failing.
    boxes.answer(false);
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
    // The one dialogue of the first failure (retry? then delisted?) and one
    // report of it; every later failure only in the status line.
    const std::vector<std::string> lines = boxes.lines();
    EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()).size(), lines.size()) << joined(lines);
    const auto questions = std::count_if(boxes.shown().begin(), boxes.shown().end(), [](const auto& box) {
        return box.kind == MessageBoxSink::Kind::Question;
    });
    EXPECT_LE(questions, 2) << joined(lines);
    EXPECT_LE(boxes.shown().size() - size_t(questions), 1u) << joined(lines);
    delete window;
    processPendingEvents();
}
