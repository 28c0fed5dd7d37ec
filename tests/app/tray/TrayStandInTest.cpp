// The tray's growth of all capital measures the market's move alone: a code
// whose price on either day is the portfolio's trade standing in for a close
// the site did not give moves by nothing (support/StandInDays).
#include "app/tray/TrayFigures.h"
#include "app/tray/TrayToolTip.h"
#include "records/SharePortfolioUser.h"
#include "records/elements/XMLPortfolios.h"
#include "support/RecordsBuilders.h"
#include "support/StandInDays.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

class TrayStandIn : public ::testing::TestWithParam<StandInCase>
{
protected:
    void SetUp() override
    {
        Date::setViewDate(standInToday());
        user = std::make_unique<SharePortfolioUser>(addPortfolio(root, u"Main"));
    }
    void TearDown() override
    {
        user.reset();
        Date::resetViewDate();
    }

    XMLPortfolios root;
    std::unique_ptr<SharePortfolioUser> user;
};

} // namespace

TEST_P(TrayStandIn, TheGrowthOfAllCapitalTakesNoMoveFromATradeStandingIn)
{
    const StandInCase& row = GetParam();
    writeStandInDays(*user, row);
    EXPECT_EQ(trayToolTip({trayFiguresOf(*user)}, String(u"Total Capital")).toUTF8(),
              "Total Capital today: " + String::fromPercent(row.change).toUTF8());
}

INSTANTIATE_TEST_SUITE_P(Days, TrayStandIn, ::testing::ValuesIn(standInCases()), caseName);
