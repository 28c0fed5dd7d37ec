// Shares Held and a holding's purchases while the portfolio's own trade
// stands in for a price the market did not give (the quote site's pages
// answer 500, or the program is offline): the holding is valued at the
// trade, as offline, but no move of the market is measured from it, whether
// it stands in for today's price or for the close a move is measured from.
// The row reads no move (0) in each of Day Move, Day Gain, Day %, Week % and
// Month %, raises no band notice, and the totals take the other rows' moves
// alone.
#include "tables/HoldingsTablesTest.h"

#include "foundation/MainMutex.h"
#include "gui/table/Column.h"
#include "internet/prices/KorvelInternet.h"
#include "support/NamedCase.h"
#include "tables/PriceRules.h"
#include "tables/ShareHeldTable.h"
#include "tables/SharesHeldTable.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Korvel;
using namespace Korvel::Test;
using Strings = std::vector<std::string>;

namespace {

const Strings moveCells{"Day Move", "Day Gain", "Day %", "Week %", "Month %"};

// The moves of a row that measures none.
const Strings noMove{shownAs(0, CellResultType::Price), shownAs(0, CellResultType::Currency), "0.00%", "0.00%",
                     "0.00%"};

// OK.AX, 60 bought at 2.80 and 40 at 3.00, whose history pages the site
// answers with 500, and of which the price updater has no price today, as
// after its quote failed; BHP.AX, 100 bought at 20.00, whose closes are held
// and whose price today is 30.21, 0.21 above the day before's close.
class StandInMoves : public HoldingsTablesTest
{
protected:
    void SetUp() override
    {
        HoldingsTablesTest::SetUp();
        Date::resetViewDate();
        priceService.reset();
        priceService = std::make_unique<TestPriceService>(online()); // the updater not run
        priceService->server.status(FixtureQuoteSite::HistoryPath, 500, "Internal Server Error");
        purchase("OK.AX", Date(Date().julianDay() - 400), 60, 2.80);
        purchase("OK.AX", Date(Date().julianDay() - 100), 40, 3.00);
        band("OK.AX", "5.0000", "20.0000"); // the trade is below it
        purchase("BHP.AX", Date(Date().julianDay() - 400), 100, 20.00);
        shareVal(Date(), "OK.AX", 100, 3.00);
        shareVal(Date(), "BHP.AX", 100, 30.21);
        closes("BHP.AX", 30.00, 29.00, 28.00);
    }

    virtual bool online() const { return true; }

    // The closes of the day before, the Friday of last week and the month's
    // last day before; where two of them are one day (a Saturday, the 1st),
    // that of the day before.
    void closes(const char* code, double dayBefore, double friday, double monthEnd)
    {
        close(code, PriceRules::lastDayOfMonthBefore(), monthEnd);
        close(code, Date::previousWeekFriday(), friday);
        close(code, PriceRules::daysBack(1), dayBefore);
    }

    void setCurrentPrice(const char* code, double price)
    {
        MainMutex::Lock lock(mainMutex());
        prices().updater.setCurrentPrice(String(code), price);
    }

    // The table shown, then what it asked for fetched once, and the rows
    // filled again, as the price updater's answers have them filled: a
    // figure that waited on a close it needs none for would be empty still.
    template <class Show>
    auto shownOnceTheSiteAnswered(Show show)
    {
        auto* shown = [&] {
            MainMutex::Lock lock(mainMutex());
            return show();
        }();
        setCurrentPrice("BHP.AX", 30.21);
        priceService->fetchWhatViewsWaitFor();
        MainMutex::Lock lock(mainMutex());
        shown->refillForCode(String(u"OK.AX"));
        shown->refillForCode(String(u"BHP.AX"));
        return shown;
    }

    Strings texts(const std::string& key, const Strings& headers) const
    {
        Strings texts;
        for (const std::string& header : headers) texts.push_back(cellText(key, header));
        return texts;
    }

    struct Totals
    {
        std::optional<double> dayGain;
        std::optional<double> dayPercent;
    };
    Totals totals(SharesHeldTable* table)
    {
        MainMutex::Lock lock(mainMutex());
        return {table->knownTotal(SharesHeldTable::cellDayGain), table->gainPercentSince(PriceRules::daysBack(1))};
    }
};

// Today's price is not had: its close failed, or the program is offline.
// The closes a move is measured from are held (13.06 the day before), or
// not: a trade standing in for today's price needs none of them.
struct TodayCase : NamedCase
{
    bool online;
    bool closesHeld;
};

class StandInToday : public StandInMoves, public ::testing::WithParamInterface<TodayCase>
{
protected:
    bool online() const override { return GetParam().online; }
};

} // namespace

TEST_P(StandInToday, ATradeStandingInForTodaysPriceMeasuresNoMove)
{
    if (GetParam().closesHeld) closes("OK.AX", 13.06, 13.00, 12.50);
    SharesHeldTable* table = shownOnceTheSiteAnswered([this] { return showHoldings(); });
    EXPECT_EQ(texts("OK.AX", {"Price Now", "Current Value"}), (Strings{"3.00", shownAs(300, CellResultType::Currency)}))
        << "valued at the nearest trade, as offline";
    EXPECT_EQ(texts("OK.AX", moveCells), noMove) << "not a move from the trade, nor a wait for the closes";
    EXPECT_EQ(texts("BHP.AX", moveCells)[0], shownAs(30.21 - 30.00, CellResultType::Price));
    const Totals held = totals(table);
    EXPECT_NEAR(held.dayGain.value_or(0), 21.0, 1e-9); // BHP.AX's 100 x 0.21 alone
    // (3021 + 300 - (3000 + 300)) / (3000 + 300): OK.AX worth then what it is now
    EXPECT_NEAR(held.dayPercent.value_or(0), 21.0 / 3300 * 100, 1e-9);
    EXPECT_TRUE(window->notices.empty()) << "the trade below the band raised its notice";
    EXPECT_TRUE(rowHasBaseColours(table->getRow(String(u"OK.AX"))->index));

    ShareHeldTable* purchases = shownOnceTheSiteAnswered([this] { return showPurchases("OK.AX"); });
    for (const int daysAgo : {400, 100})
        EXPECT_EQ(texts(Korvel::Test::shown(Date(Date().julianDay() - daysAgo)), moveCells), noMove)
            << "the purchase of " << daysAgo << " days ago";
    const Totals bought = totals(purchases);
    EXPECT_EQ(bought.dayGain, std::optional<double>(0.0));
    EXPECT_EQ(bought.dayPercent, std::optional<double>(0.0));
}

INSTANTIATE_TEST_SUITE_P(Prices, StandInToday,
                         ::testing::Values(TodayCase{{"TheCloseFailed"}, true, true},
                                           TodayCase{{"TheCloseFailedNoneHeld"}, true, false},
                                           TodayCase{{"Offline"}, false, true}),
                         caseName);

TEST_F(StandInMoves, ATradeStandingInForTheCloseAMoveIsMeasuredFromMeasuresNoMove)
{
    SharesHeldTable* table = shownOnceTheSiteAnswered([this] {
        prices().updater.addCode(String(u"OK.AX"));
        prices().updater.setCurrentPrice(String(u"OK.AX"), 13.20);
        return showHoldings();
    });
    EXPECT_EQ(texts("OK.AX", {"Price Now", "Current Value"}),
              (Strings{"13.20", shownAs(1320, CellResultType::Currency)}));
    EXPECT_EQ(texts("OK.AX", moveCells), noMove) << "no move, and none not known beside it";
    const Totals held = totals(table);
    EXPECT_NEAR(held.dayGain.value_or(0), 21.0, 1e-9);
    // (3021 + 1320 - (3000 + 1320)) / (3000 + 1320), not from OK.AX's trade at 3.00
    EXPECT_NEAR(held.dayPercent.value_or(0), 21.0 / 4320 * 100, 1e-9);

    ShareHeldTable* purchases = shownOnceTheSiteAnswered([this] { return showPurchases("OK.AX"); });
    EXPECT_EQ(texts(Korvel::Test::shown(Date(Date().julianDay() - 100)), moveCells), noMove);
    EXPECT_EQ(totals(purchases).dayPercent, std::optional<double>(0.0));
}

