#pragma once

#include "StartupHome.h"
#include "foundation/Date.h"
#include "support/FixtureQuoteSite.h"
#include "support/FixtureWebServer.h"
#include "support/Gate.h"
#include "support/PassCounter.h"
#include "support/RecordingMessageBoxes.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Korvel {
class XMLPortfolios;
class XMLSharePortfolio;
}

namespace Korvel::Test {

// Korvel's window started for real over the test's portfolios, its prices
// from a fixture quote site that the test may hold (gate) or fail, the ends
// of the price updater's passes counted, its boxes recorded. What a test
// varies comes through the hooks: what the site quotes, the records, the
// window made, and what the set-up waits for once the window is shown.
class SiteWindowFixture : public ::testing::Test
{
public:
    static Date daysAgo(int days);
    // "C012": the letter, the portfolio's number and the holding's, two digits.
    static std::string holdingCode(char letter, int portfolio, int holding);
    // A portfolio of the name whose deposit came a month ago and which holds
    // one parcel of the code, bought three weeks ago (its history to fetch),
    // compared with the index.
    static void addOneHoldingPortfolio(XMLPortfolios& portfolios, const String& name, const String& code,
                                       const String& index);
    // One parcel of a holding.
    struct Parcel
    {
        std::string code;
        double number;
        double price;
    };
    // Adds portfolios "Portfolio 0" to "Portfolio <count - 1>", each with a
    // deposit on the day and then, bought that day, one parcel of each of
    // its holdings, parcel(p, h) of portfolio p's holding h; returns them.
    static std::vector<XMLSharePortfolio*> addNumberedPortfolios(
        XMLPortfolios& portfolios, int count, int holdingsEach, const Date& bought, double deposit,
        const std::function<Parcel(int portfolio, int holding)>& parcel);

protected:
    void SetUp() override;
    // Opens the gate first, so that nothing the window's end waits for is
    // held; a test's own steps after it come once the window has gone.
    void TearDown() override;

    // What the site quotes (and holds) before the start-up asks it.
    virtual void serveQuotes() = 0;
    // The records file the window starts over.
    virtual std::string portfoliosText() const = 0;
    // The window, made but not yet created; by default one with its own portfolio items.
    virtual StartupWindow* newWindow();
    // Between the window's creation and its showing.
    virtual void beforeShow() {}
    // What the set-up waits for once the window is shown: by default the keyboard's focus.
    virtual void awaitStart();

    // Until the price updater has had a pass and has fetched and announced
    // every close asked of it, and the window has done what it was told,
    // its paced refills included.
    bool waitForTheUpdater(int timeoutMs = 120000);

    // The site quotes the code at today's close, so that no day's close looks like a split.
    void quoteAtTodaysClose(const std::string& code);
    std::size_t historyRequests() const;
    // Ctrl+I, then 12.5 and Return in the interest's form, dated today.
    void bookInterestByKeys();
    // The tray's tool tip as the window last built it.
    std::string trayToolTip() const;
    // The index's change today from its closes, as every price held gives it.
    static std::string indexChangeToday(const String& index);

    FX::FXApp* app = nullptr;
    FixtureWebServer server;
    FixtureQuoteSite site{server};
    const std::shared_ptr<Gate> gate = std::make_shared<Gate>();
    StartupWindow* window = nullptr;
    PassCounter passCounter;
    RecordingMessageBoxes boxes;
};

} // namespace Korvel::Test
