// The performance tables measure a period's return as the gains of the day
// and of the week do: a code whose price at either end of the span is the
// portfolio's trade standing in for a close the site did not give moves by
// nothing, whether still held, partly sold or sold out by the span's end
// (support/StandInDays), in the table of the portfolio and in the Total's.
#include "PerformanceTableFixture.h"

#include "support/NamedCase.h"
#include "support/StandInDays.h"

#include <gtest/gtest.h>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

class StandInPeriods : public PerformanceTableTest, public ::testing::WithParamInterface<StandInCase>
{
};

} // namespace

// The current period runs from the month's last day before to the current
// date: the case's earlier day is that month end.
TEST_P(StandInPeriods, ThePeriodMeasuresNoMoveFromATradeStandingIn)
{
    const StandInCase& row = GetParam();
    Date::setViewDate(standInToday());
    SharePortfolioUser* portfolio = addPortfolio("Main");
    writeStandInDays(*portfolio, row, {PerformancePeriod::monthEnd(standInToday(), 1)});
    for (PortfolioPerformanceTable* table : {totalTable(), portfolioTable(portfolio)}) {
        const CellResult& month = cell(table, standInToday(), "1 Month");
        ASSERT_EQ(month.type, CellResultType::Percent);
        EXPECT_NEAR(month.value, row.change, 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(Days, StandInPeriods, ::testing::ValuesIn(standInCases()), caseName);
