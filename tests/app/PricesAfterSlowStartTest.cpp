// A start-up that waits on a slow site: the price updater's first cycle, due
// a few seconds after the price service is made, runs while the start-up
// awaits its pages of history with the main mutex released, before the views
// have added their codes. Once the start-up has ended, every held and
// watched code is asked for its current price at once, not a period later.
#include "StartupHome.h"

#include "foundation/Settings.h"
#include "records/elements/XMLPortfolios.h"
#include "support/FixtureQuoteSite.h"
#include "support/FixtureWebServer.h"
#include "support/Gate.h"
#include "support/GuiApplication.h"
#include "support/RecordingMessageBoxes.h"
#include "support/RecordsBuilders.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

const std::vector<std::string> slowStartHeldCodes = {"H01.AX", "H02.AX", "H03.AX"};
const std::string watchedCode = "W01.AX";
const String slowStartWatchlist(u"Miners");

// Bought a fortnight ago, so that the start-up fetches their history.
std::string slowStartPortfoliosText()
{
    const Date bought(Date::systemToday().julianDay() - 14);
    XMLPortfolios portfolios;
    XMLSharePortfolio* portfolio = addPortfolio(portfolios, String(u"Growth"));
    addCash(portfolio, bought, 1e6, 4, String(u"DEPOSIT"));
    for (const std::string& code : slowStartHeldCodes) addParcel(portfolio, String(code), bought, 100, 1.5, 9.95);
    return encoded(portfolios);
}

// The window, which opens the gate once the price updater's first pass has
// ended (heard on the updater's thread).
class FirstPassWindow : public StartupWindow
{
public:
    FirstPassWindow(FX::FXApp* app, std::shared_ptr<Gate> firstPassEnded)
        : StartupWindow(app), m_firstPassEnded(std::move(firstPassEnded))
    {
        ownPortfolioItems = true;
    }

    void pricesUpdated() override
    {
        StartupWindow::pricesUpdated();
        m_firstPassEnded->open();
    }

private:
    const std::shared_ptr<Gate> m_firstPassEnded;
};

class PricesAfterSlowStart : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app = application();
        for (const std::string& code : slowStartHeldCodes) site.addQuote({code, "Holding", "ASX", "20.25"});
        site.addQuote({watchedCode, "Watched", "ASX", "7.50"});
        // Each page of history waits for the end of the updater's first pass,
        // so that the pass runs while the start-up waits for its first page.
        server.handle(FixtureQuoteSite::HistoryPath, [pages = historyPages, gate = firstPassEnded](
                                                         const FixtureRequest& request) {
            ++*pages;
            gate->waitOpen();
            const auto range = FixtureQuoteSite::historyRange(request);
            FixtureResponse response;
            response.headers = {{"Content-Type", "text/html"}};
            response.body = FixtureQuoteSite::historyPage({queryValue(request.query, "s"), "", "ASX", ""},
                                                          range.first, range.second, 66);
            return response;
        });
        prepareStartupHome(app, site);
        Settings settings = Settings::application();
        settings.write(Settings::watchlistExists(slowStartWatchlist), 1);
        settings.write(Settings::watchlistCode(slowStartWatchlist, String(watchedCode)), 1);
        writeFile(recordsPath(), slowStartPortfoliosText());
    }
    void TearDown() override
    {
        firstPassEnded->open();
        delete window;
        processPendingEvents();
        Settings::application().removeSection(Settings::watchlistSection(slowStartWatchlist));
    }

    // The codes whose current price the site has not been asked for.
    std::vector<std::string> codesNotAsked() const
    {
        std::vector<std::string> notAsked;
        const std::vector<FixtureRequest> requests = server.requests();
        std::vector<std::string> codes = slowStartHeldCodes;
        codes.push_back(watchedCode);
        for (const std::string& code : codes) {
            bool asked = false;
            for (const FixtureRequest& request : requests)
                asked = asked || (request.path == FixtureQuoteSite::QuotePath && queryValue(request.query, "s") == code);
            if (!asked) notAsked.push_back(code);
        }
        return notAsked;
    }

    FX::FXApp* app = nullptr;
    FixtureWebServer server;
    FixtureQuoteSite site{server};
    const std::shared_ptr<Gate> firstPassEnded = std::make_shared<Gate>();
    const std::shared_ptr<std::atomic<int>> historyPages = std::make_shared<std::atomic<int>>(0);
    FirstPassWindow* window = nullptr;
    RecordingMessageBoxes boxes;
};

} // namespace

TEST_F(PricesAfterSlowStart, EveryHeldAndWatchedCodeIsAskedOnceTheStartUpHasEnded)
{
    window = new FirstPassWindow(app, firstPassEnded);
    window->create();
    ASSERT_GT(historyPages->load(), 0) << "the start-up asked the site for no history";
    ASSERT_FALSE(firstPassEnded->gaveWay()) << "the updater's first pass never ran while the start-up waited";

    processEventsUntil([this] { return codesNotAsked().empty(); }, 120000);
    EXPECT_EQ(codesNotAsked(), std::vector<std::string>())
        << "no current price was asked for these codes in the two minutes after the start-up";
    EXPECT_TRUE(boxes.shown().empty());
}
