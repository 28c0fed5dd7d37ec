// Shares Held and a holding's purchases on the day of a split: a move
// measured across a split the user confirmed is measured in the split's
// terms, the earlier close divided by its factor, so a 3:1 split with the
// market flat reads no loss in Day Move, Day Gain, Day %, Week %, Month %
// or the totals. A split the user declined changes nothing: the drop is a
// move of the market.
#include "tables/HoldingsTablesTest.h"

#include "foundation/MainMutex.h"
#include "internet/prices/KorvelInternet.h"
#include "support/NamedCase.h"
#include "tables/PriceRules.h"
#include "tables/ShareHeldTable.h"
#include "tables/SharesHeldTable.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

using namespace Korvel;
using namespace Korvel::Test;
using Strings = std::vector<std::string>;

namespace {

const Strings splitMoveCells{"Day Move", "Day Gain", "Day %", "Week %", "Month %"};

struct SplitCase : NamedCase
{
    // The user's answer: 3 new shares for one, or 1 for a split declined.
    long factor;
    // Whether the day shown is a view date, its prices the closes; else
    // today, its price the updater's.
    bool viewDate;
};

// SPL.AX, 600 bought at 30.00 long before, closes at 33.16 the day before
// (19,896.00 in all), at 33.00 the Friday of last week and at 32.50 the last
// day of the month before; on the day shown it trades at 11.06. BHP.AX, 100
// bought at 20.00, moves from 30.00 to 30.17 meanwhile.
class SplitMoves : public HoldingsTablesTest, public ::testing::WithParamInterface<SplitCase>
{
protected:
    void SetUp() override
    {
        HoldingsTablesTest::SetUp();
        if (!GetParam().viewDate) Date::resetViewDate();
        const Date today;
        purchase("SPL.AX", Date(today.julianDay() - 400), 600, 30.00);
        purchase("BHP.AX", Date(today.julianDay() - 400), 100, 20.00);
        // Where two of the days are one (a Saturday, the 1st), the day before's close.
        for (const auto& [day, spl, bhp] : {std::tuple{PriceRules::lastDayOfMonthBefore(), 32.50, 29.00},
                                            std::tuple{Date::previousWeekFriday(), 33.00, 29.50},
                                            std::tuple{PriceRules::daysBack(1), 33.16, 30.00}}) {
            closes["SPL.AX"][day] = spl;
            closes["BHP.AX"][day] = bhp;
        }
        for (const auto& [code, byDay] : closes)
            for (const auto& [day, price] : byDay) close(code.c_str(), day, price);
        close("SPL.AX", today, 11.06);
        close("BHP.AX", today, 30.17);
        {
            MainMutex::Lock lock(mainMutex());
            prices().updater.setCurrentPrice(String(u"SPL.AX"), 11.06);
            prices().updater.setCurrentPrice(String(u"BHP.AX"), 30.17);
        }
        user->applySplit(String(u"SPL.AX"), today, GetParam().factor, false);
        shareVal(PriceRules::daysBack(1), "SPL.AX", 600, 33.16);
        shareVal(PriceRules::daysBack(1), "BHP.AX", 100, 30.00);
        shareVal(today, "SPL.AX", 600.0 * double(GetParam().factor), 11.06);
        shareVal(today, "BHP.AX", 100, 30.17);
    }

    // SPL.AX's close of the day in the terms of the day shown.
    double splitClose(const Date& day) const { return closes.at("SPL.AX").at(day) / double(GetParam().factor); }

    Strings expectedMoves(double number) const
    {
        const double dayMove = 11.06 - splitClose(PriceRules::daysBack(1));
        auto percent = [&](const Date& day) {
            return shownAs((11.06 - splitClose(day)) / splitClose(day) * 100, CellResultType::Percent);
        };
        return {shownAs(dayMove, CellResultType::Price), shownAs(dayMove * number, CellResultType::Currency),
                percent(PriceRules::daysBack(1)), percent(Date::previousWeekFriday()),
                percent(PriceRules::lastDayOfMonthBefore())};
    }

    Strings texts(const std::string& key) const
    {
        Strings texts;
        for (const std::string& header : splitMoveCells) texts.push_back(cellText(key, header));
        return texts;
    }

    std::map<std::string, std::map<Date, double>> closes;
};

} // namespace

TEST_P(SplitMoves, AMoveAcrossASplitIsMeasuredInTheSplitsTerms)
{
    const double number = 600.0 * double(GetParam().factor);
    const double splValue = number * 11.06;
    const double dayGain = splValue - 600 * 33.16 + 17.0;
    SharesHeldTable* table = [this] {
        MainMutex::Lock lock(mainMutex());
        return showHoldings();
    }();
    EXPECT_EQ(cellText("SPL.AX", "Number"), shownAs(number, CellResultType::Number));
    EXPECT_EQ(texts("SPL.AX"), expectedMoves(number));
    {
        MainMutex::Lock lock(mainMutex());
        EXPECT_NEAR(table->knownTotal(SharesHeldTable::cellDayGain).value_or(0), dayGain, 1e-6);
        // (19,908.00 + 3,017.00 - (19,896.00 + 3,000.00)) / (19,896.00 + 3,000.00) when confirmed
        EXPECT_NEAR(table->gainPercentSince(PriceRules::daysBack(1)).value_or(0), dayGain / (19896.0 + 3000.0) * 100,
                    1e-9);
    }

    ShareHeldTable* purchases = [this] {
        MainMutex::Lock lock(mainMutex());
        return showPurchases("SPL.AX");
    }();
    EXPECT_EQ(texts(Korvel::Test::shown(Date(Date().julianDay() - 400))), expectedMoves(number))
        << "the purchase bought before the split";
    MainMutex::Lock lock(mainMutex());
    EXPECT_NEAR(purchases->gainPercentSince(PriceRules::daysBack(1)).value_or(0),
                (splValue - 600 * 33.16) / (600 * 33.16) * 100, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Answers, SplitMoves,
                         ::testing::Values(SplitCase{{"ConfirmedOnAViewDate"}, 3, true},
                                           SplitCase{{"ConfirmedToday"}, 3, false},
                                           SplitCase{{"DeclinedOnAViewDate"}, 1, true}),
                         caseName);
