// The portfolio's changes of a day and of a week measure the market's move
// alone: a code whose price on either day is the portfolio's trade standing
// in for a close the site did not give moves by nothing, while its purchases
// and sales on the day still count (support/StandInDays).
#include "DailyRecordsBook.h"
#include "support/StandInDays.h"

#include <gtest/gtest.h>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

class StandInReturns : public DailyRecordsBook, public ::testing::WithParamInterface<StandInCase>
{
};

} // namespace

TEST_P(StandInReturns, MeasureNoMoveFromATradeStandingIn)
{
    const StandInCase& row = GetParam();
    startPortfolio(standInToday());
    writeStandInDays(*user, row);
    EXPECT_NEAR(user->portfolioDayChange(), row.change, 1e-9);
    EXPECT_NEAR(user->portfolioWeekChange(), row.change, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Days, StandInReturns, ::testing::ValuesIn(standInCases()), caseName);
