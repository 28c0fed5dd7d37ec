// A portfolio's holdings table first shown, by the keys a user presses, while
// the price updater's first pass after a start runs: once the pass has ended
// every row shows the site's price, and the totals under the table follow the
// rows. The site holds its answer for one code until the table is shown, so
// the codes before it have their prices when the table is made and the rest
// come after.
#include "SiteWindowFixture.h"

#include "foundation/Platform.h"
#include "records/elements/XMLPortfolios.h"
#include "support/GuiApplication.h"
#include "support/OnDesktop.h"
#include "support/RecordsBuilders.h"
#include "tables/SharesHeldTable.h"
#include "tree/portfolio/SharesHeldTreeItem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

// After the test library: X's macros (None, Bool) would break its headers.
#include "support/RealInput.h"

#include <X11/keysym.h>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

constexpr int passPortfolioCount = 5;
constexpr int passHoldingsPerPortfolio = 50;
// The pass waits for the site's answer for this holding's code while the
// table is shown.
constexpr int heldHolding = 33;

std::string passHoldingCode(int holding)
{
    return SiteWindowFixture::holdingCode('C', 0, holding);
}

// Above every close the site's history gives (at most 46.99), so a row at the
// cached close cannot pass for one at the site's price.
double sitePriceOf(int holding)
{
    return 60.25 + holding;
}

double numberOf(int holding)
{
    return 100 + holding;
}

// The window, counting the ends of the price updater's passes (heard on the
// updater's thread).
class PassCountingWindow : public StartupWindow
{
public:
    explicit PassCountingWindow(FX::FXApp* app) : StartupWindow(app) { ownPortfolioItems = true; }

    void pricesUpdated() override
    {
        StartupWindow::pricesUpdated();
        ++pricePasses;
    }

    std::atomic<int> pricePasses{0};
};

class PricePassWindow : public SiteWindowFixture
{
protected:
    void serveQuotes() override
    {
        for (int h = 0; h < passHoldingsPerPortfolio; ++h)
            site.addQuote({passHoldingCode(h), "Holding", "ASX", String::fromDouble(sitePriceOf(h), 2).toUTF8()});
        site.holdQuoteOf(passHoldingCode(heldHolding), gate);
    }

    // Every portfolio holds the same fifty codes, one parcel each, bought a
    // fortnight ago, so the start-up's daily records are short.
    std::string portfoliosText() const override
    {
        XMLPortfolios portfolios;
        addNumberedPortfolios(portfolios, passPortfolioCount, passHoldingsPerPortfolio, daysAgo(14), 1e7,
                              [](int, int h) { return Parcel{passHoldingCode(h), numberOf(h), 1.5 + h}; });
        return encoded(portfolios);
    }

    StartupWindow* newWindow() override { return new PassCountingWindow(app); }

    PassCountingWindow& passCountingWindow() const { return static_cast<PassCountingWindow&>(*window); }

    bool quoteAsked(const std::string& code) const
    {
        for (const FixtureRequest& request : server.requests())
            if (request.path == FixtureQuoteSite::QuotePath && queryValue(request.query, "s") == code) return true;
        return false;
    }
};

class HoldingsShownDuringPass : public OnDesktop<PricePassWindow>
{
protected:
    // The codes whose Price Now does not read the site's price.
    std::vector<std::string> rowsOffTheSitesPrice(SharesHeldTable& table) const
    {
        std::vector<std::string> off;
        const Column* priceNow = table.getColumn(SharesHeldTable::cellPriceNow);
        for (int h = 0; h < passHoldingsPerPortfolio; ++h) {
            const Row* row = table.getRow(String(passHoldingCode(h)));
            const std::string shown = row ? table.cellText(row, priceNow).toUTF8() : "no row";
            if (shown != String::fromDouble(sitePriceOf(h), 2).toUTF8())
                off.push_back(passHoldingCode(h) + " " + shown);
        }
        return off;
    }

    // The texts of every label of the panel, the totals under the table among them.
    static void collectLabels(FX::FXWindow* parent, std::vector<std::string>& texts)
    {
        for (FX::FXWindow* child = parent->getFirst(); child; child = child->getNext()) {
            if (auto* label = dynamic_cast<FX::FXLabel*>(child)) texts.push_back(label->getText().text());
            collectLabels(child, texts);
        }
    }
};

} // namespace

TEST_F(HoldingsShownDuringPass, EveryRowShowsTheSitesPriceOnceThePassHasEndedAndTheTotalsFollow)
{
    ASSERT_TRUE(processEventsUntil([this] { return quoteAsked(passHoldingCode(heldHolding)); }, 120000))
        << "the first pass never reached " << passHoldingCode(heldHolding);

    // Down, Right, Down: from Total Investment Capital to the first portfolio's Shares Held.
    for (unsigned long key : {XK_Down, XK_Right, XK_Down}) pressKey(key);
    auto* item = dynamic_cast<SharesHeldTreeItem*>(window->m_portfolioTree->getCurrentItem());
    ASSERT_TRUE(item && item->getText() == "Shares Held" && item->getParent()->getText() == "Portfolio 0")
        << "the keys reached " << window->m_portfolioTree->getCurrentItem()->getText().text();
    ASSERT_TRUE(processEventsUntil([item] { return item->table() != nullptr; }, 60000))
        << "the Shares Held item never made its table";
    SharesHeldTable& table = *item->table();
    ASSERT_EQ(rowsOffTheSitesPrice(table).size(), size_t(passHoldingsPerPortfolio - heldHolding))
        << "the table was not made in the middle of the pass";

    // A pass that ran while the start-up waited for the site ended before this one.
    const int passesBefore = passCountingWindow().pricePasses;
    gate->open();
    ASSERT_TRUE(processEventsUntil([&] { return passCountingWindow().pricePasses > passesBefore; }, 120000))
        << "the pass never ended once the site had answered " << passHoldingCode(heldHolding);
    double currentValue = 0;
    for (int h = 0; h < passHoldingsPerPortfolio; ++h) currentValue += numberOf(h) * sitePriceOf(h);
    const std::string total = Platform::Instance()->currencyFormat(currentValue).toUTF8();
    std::vector<std::string> labels;
    const auto totalShown = [&] {
        labels.clear();
        collectLabels(item->madePanel(), labels);
        return std::find(labels.begin(), labels.end(), total) != labels.end();
    };
    // What the GUI thread still has to show of the pass: the last rows and the totals.
    processEventsUntil([&] { return rowsOffTheSitesPrice(table).empty() && totalShown(); }, 60000);
    EXPECT_EQ(rowsOffTheSitesPrice(table), std::vector<std::string>()) << "rows left at the cached close";
    EXPECT_TRUE(totalShown()) << "no total reads the Current Value of every row at the site's price, " << total
                              << "; the labels: " << ::testing::PrintToString(labels);
    EXPECT_TRUE(boxes.shown().empty());
}
