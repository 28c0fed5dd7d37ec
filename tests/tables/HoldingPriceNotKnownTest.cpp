// Shares Held shown after a reconnect, before the price updater's first pass,
// or while the site fails every page: a close on its way is not known, and
// the row shows it so; no trade stands in for it, no cell reckons from 0. One
// the site failed for cannot be had: the trade values the holding, as
// offline, but no move is measured from it (Day Move, Day Gain and the
// percentages 0). Neither raises or
// uses up a band notice; once the closes and the price come (after an outage,
// at the user's Refresh Prices), the row is what a prompt site gives.
#include "tables/HoldingsTablesTest.h"

#include "foundation/MainMutex.h"
#include "internet/prices/KorvelInternet.h"
#include "gui/table/Column.h"
#include "tables/PriceRules.h"
#include "tables/SharesHeldTable.h"

#include <gtest/gtest.h>

using namespace Korvel;
using namespace Korvel::Test;
using Strings = std::vector<std::string>;

namespace {

const Strings priceCells{"Price Now",  "Current Value", "Day Move", "Day Gain",      "Day %",
                         "Week %",     "Month %",       "Gain %",   "Gross Gain $",  "% in Min/Max"};

class HoldingPriceNotKnown : public HoldingsTablesTest
{
protected:
    void SetUp() override
    {
        HoldingsTablesTest::SetUp();
        Date::resetViewDate();
        priceService.reset();
        priceService = std::make_unique<TestPriceService>(true); // online, the updater not run yet
        purchase("BHP.AX", Date(2006, 1, 5), 100, 21.58);
        band("BHP.AX", "34.5300", "60.0000");
        purchase("GFT", Date(2006, 1, 5), 100, 0.0); // a gift: no trade of its own gives it a price
        shareVal(Date(), "BHP.AX", 100, 21.58);
        shareVal(Date(), "GFT", 100, 0.0);
    }

    Strings shown(const std::string& code, const Strings& headers) const
    {
        Strings texts;
        for (const std::string& header : headers) texts.push_back(cellText(code, header));
        return texts;
    }

    // The close the day's move is measured from, as the site gave it.
    double closeBefore()
    {
        MainMutex::Lock lock(mainMutex());
        return prices().getCachedPrice(String(u"BHP.AX"), PriceRules::daysBack(1), 0);
    }

    // As a handler does: the table shown, a code's rows refilled, with the main mutex held.
    SharesHeldTable* showHeld()
    {
        MainMutex::Lock lock(mainMutex());
        return showHoldings();
    }
    void refill(SharesHeldTable* table)
    {
        MainMutex::Lock lock(mainMutex());
        table->refillForCode(String(u"BHP.AX"));
    }

    void setCurrentPrice(const char* code, double price)
    {
        MainMutex::Lock lock(mainMutex());
        prices().updater.setCurrentPrice(String(code), price);
    }
};

} // namespace

TEST_F(HoldingPriceNotKnown, ACloseOnItsWayShowsEmptyAndRaisesNoNoticeUntilThePriceComes)
{
    SharesHeldTable* table = showHeld();
    EXPECT_EQ(shown("BHP.AX", priceCells), Strings(priceCells.size(), "")) << "not the trade's 21.58";
    EXPECT_EQ(cellText("GFT", "Price Now"), "") << "not known, rather than failed";
    EXPECT_TRUE(rowHasBaseColours(table->getRow(String(u"BHP.AX"))->index));
    EXPECT_TRUE(window->notices.empty());

    priceService->fetchWhatViewsWaitFor();
    setCurrentPrice("BHP.AX", 30.21);
    refill(table);
    const double before = closeBefore();
    EXPECT_EQ(cellText("BHP.AX", "Price Now"), "30.21");
    EXPECT_EQ(cellText("BHP.AX", "Day Move"), shownAs(30.21 - before, CellResultType::Price));
    ASSERT_EQ(window->notices.size(), 1u);
    EXPECT_EQ(window->notices[0].text.toUTF8(),
              "BHP.AX has dropped below " + currencyText(34.53) + " and is now at " + currencyText(30.21));
    EXPECT_EQ(rowColour(table->getRow(String(u"BHP.AX"))->index), belowBandColour());
}

TEST_F(HoldingPriceNotKnown, AfterAnOutageTheUsersRefreshAsksForTheFailedClosesAgain)
{
    priceService->server.refuseConnection(FixtureQuoteSite::HistoryPath); // no history request reaches the site
    SharesHeldTable* table = showHeld();
    // Every page fails: today's close. While the trade stands in for it no
    // move is measured, and no close a move is measured from is asked for.
    priceService->fetchWhatViewsWaitFor();
    refill(table);
    EXPECT_EQ(shown("BHP.AX", priceCells),
              (Strings{"21.58", "2158.00", "0.00", "0.00", "0.00%", "0.00%", "0.00%", "0.00%", "0.00", "-50%"}))
        << "valued at the trade's 21.58, no move measured from it";
    EXPECT_TRUE(window->notices.empty()) << "a trade standing in for the close is below the band";
    EXPECT_TRUE(rowHasBaseColours(table->getRow(String(u"BHP.AX"))->index));

    // The next cycle's price comes while the history pages still fail: the
    // close the day's move is measured from lies in today's window, which
    // failed, so it cannot be had either, and is not asked for again.
    setCurrentPrice("BHP.AX", 40.25);
    refill(table);
    const Strings dayCells{"Price Now", "Day Move", "Day Gain", "Day %"};
    EXPECT_EQ(shown("BHP.AX", dayCells), (Strings{"40.25", "0.00", "0.00", "0.00%"}))
        << "no move measured from the trade";
    priceService->fetchWhatViewsWaitFor();
    refill(table);
    EXPECT_EQ(shown("BHP.AX", dayCells), (Strings{"40.25", "0.00", "0.00", "0.00%"}));

    // The site is back; the closes stay failed for the day until the user's refresh.
    priceService->site.serve();

    {
        MainMutex::Lock lock(mainMutex());
        EXPECT_TRUE(prices().askFailedWindowsAgain()); // what Refresh Prices does first
    }
    refill(table);
    priceService->fetchWhatViewsWaitFor();
    refill(table);
    const double before = closeBefore();
    EXPECT_EQ(shown("BHP.AX", dayCells),
              (Strings{"40.25", shownAs(40.25 - before, CellResultType::Price),
                       shownAs((40.25 - before) * 100, CellResultType::Currency),
                       shownAs((40.25 - before) / before * 100, CellResultType::Percent)}));
}

// The totals under the table: one over a row whose price is on its way is not
// known, whatever the other rows hold; a price that cannot be had (offline:
// the gift has no trade to stand in) is known to be absent and counts as none.
TEST_F(HoldingPriceNotKnown, ATotalOverAPriceNotKnownIsNotKnownAndOneOverAnAbsentPriceIsKnown)
{
    const auto totals = [this](SharesHeldTable* table) {
        MainMutex::Lock lock(mainMutex());
        return std::vector<std::optional<double>>{
            table->knownTotal(SharesHeldTable::cellCurrentValue), table->knownTotal(SharesHeldTable::cellDayGain),
            table->knownTotal(SharesHeldTable::cellPurchaseValue),
            table->gainPercentSince(PriceRules::daysBack(1))};
    };
    SharesHeldTable* table = showHeld();
    const std::vector<std::optional<double>> waiting = totals(table);
    EXPECT_EQ(waiting[0], std::nullopt) << "the current value of one row stood for the whole";
    EXPECT_EQ(waiting[1], std::nullopt) << "an empty Day Gain not known was counted as 0";
    EXPECT_EQ(waiting[2], std::optional<double>(2158.0)) << "the purchase values are known";
    EXPECT_EQ(waiting[3], std::nullopt) << "the rows not known were left out of the Day %";

    setCurrentPrice("BHP.AX", 30.21);
    setCurrentPrice("GFT", 1.5);
    const auto updaterTurn = [&] {
        priceService->fetchWhatViewsWaitFor();
        MainMutex::Lock lock(mainMutex());
        table->refillForCode(String(u"BHP.AX"));
        table->refillForCode(String(u"GFT"));
    };
    // A cell asks for its day before's close once its price is known: the
    // updater's next turn brings it.
    updaterTurn();
    updaterTurn();
    const std::vector<std::optional<double>> arrived = totals(table);
    for (const std::optional<double>& total : arrived) EXPECT_TRUE(total.has_value());
    EXPECT_DOUBLE_EQ(arrived[0].value_or(0.0), 3021.0 + 150.0);

    // The price cache cleared: the current prices stand, and the day before's
    // closes are on their way again.
    {
        MainMutex::Lock lock(mainMutex());
        prices().clearCache();
        table->refillForCode(String(u"BHP.AX"));
        table->refillForCode(String(u"GFT"));
    }
    const std::vector<std::optional<double>> cleared = totals(table);
    EXPECT_EQ(cleared[0], arrived[0]);
    EXPECT_EQ(cleared[1], std::nullopt) << "a Day Gain without the day before's close was counted as 0";
    EXPECT_EQ(cleared[3], std::nullopt);

    priceService.reset();
    priceService = std::make_unique<TestPriceService>(false);
    table = showHeld();
    EXPECT_EQ(cellText("GFT", "Price Now"), "failed");
    EXPECT_EQ(cellText("GFT", "Day Gain"), "");
    const std::vector<std::optional<double>> offline = totals(table);
    for (const std::optional<double>& total : offline) EXPECT_TRUE(total.has_value()) << "offline is not not known";
}

// The watcher may hear of a refill (another code's, the end of a pass)
// between a close's arrival and the refill of its row: the row still shows
// what it was filled with while the close was not known, so no total is
// made of it until it has been filled again.
TEST_F(HoldingPriceNotKnown, NoTotalIsMadeOfARowNotRefilledSinceItsCloseCame)
{
    SharesHeldTable* table = showHeld();
    setCurrentPrice("BHP.AX", 30.21);
    setCurrentPrice("GFT", 1.5);
    const auto refillBoth = [table] {
        MainMutex::Lock lock(mainMutex());
        table->refillForCode(String(u"BHP.AX"));
        table->refillForCode(String(u"GFT"));
    };
    refillBoth();
    ASSERT_EQ(cellText("BHP.AX", "Price Now"), "30.21");
    ASSERT_EQ(cellText("BHP.AX", "Day Gain"), "") << "the day before's close was held already";

    // The closes come, as the updater stores them; the rows' refills have not run yet.
    close("BHP.AX", PriceRules::daysBack(1), 29.84);
    close("GFT", PriceRules::daysBack(1), 1.25);
    {
        MainMutex::Lock lock(mainMutex());
        EXPECT_EQ(table->knownTotal(SharesHeldTable::cellDayGain), std::nullopt)
            << "the rows' empty Day Gains, filled before their closes came, were counted as 0";
    }
    refillBoth();
    EXPECT_EQ(cellText("BHP.AX", "Day Gain"), shownAs((30.21 - 29.84) * 100, CellResultType::Currency));
    MainMutex::Lock lock(mainMutex());
    EXPECT_NEAR(table->knownTotal(SharesHeldTable::cellDayGain).value_or(0.0), (30.21 - 29.84) * 100 + 25.0, 1e-9);
}
