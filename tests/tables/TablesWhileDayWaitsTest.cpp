// The holdings, purchases and cash reserve tables while the daily records
// wait on closes on their way (a booking made while the cache lacks them):
// a waiting day hides nothing. Every holding is listed from the parcels held,
// with the cells of a price not known empty, and a balance of a day not built
// yet is not known, never 0. Once the closes have come the tables read as the
// days built from them give.
#include "tables/HoldingsTablesTest.h"

#include "foundation/MainMutex.h"
#include "records/CashEventType.h"
#include "records/capital/SharePortfolioCapitalRecordUser.h"
#include "tables/CashReserveTable.h"
#include "tables/ShareHeldTable.h"
#include "tables/SharesHeldTable.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Korvel;
using namespace Korvel::Test;
using Strings = std::vector<std::string>;

namespace {

Date waitingDaysBack(int days)
{
    return Date(Date::systemToday().julianDay() - days);
}

std::string numberText(double number)
{
    return displayText(CellResult(number, CellResultType::Number)).toUTF8();
}

std::string moneyText(double amount)
{
    return displayText(CellResult(amount, CellResultType::Currency)).toUTF8();
}

Strings sorted(Strings texts)
{
    std::sort(texts.begin(), texts.end());
    return texts;
}

// Online, the price updater's thread stopped: the closes the build lacks stay
// on their way until the test fetches them. The deposit's day needs no close
// and is built; the days from the first purchase on wait.
class TablesWhileDayWaits : public HoldingsTablesTest
{
protected:
    void SetUp() override
    {
        HoldingsTablesTest::SetUp();
        Date::resetViewDate();
        priceService.reset();
        priceService = std::make_unique<TestPriceService>(true);
        cash(waitingDaysBack(12), 10000, CashEventType::Deposit, String(u"DEPOSIT"));
        recordedPurchase("BHP.AX", waitingDaysBack(8), 100, 21.58, 9.95);
        recordedPurchase("IBM", waitingDaysBack(6), 10, 120, 9.95);
        recordedPurchase("IBM", waitingDaysBack(3), 5, 125, 9.95);
        MainMutex::Lock lock(mainMutex());
        user->refreshCapitalRecords();
        ASSERT_TRUE(user->capitalRecord().awaitsDay(Date())) << "today did not wait on its closes";
    }

    // What the window does when the updater's answers come: the closes
    // fetched and the days that waited on them built from the prices held.
    void closesArrive()
    {
        SharePortfolioCapitalRecordUser& days = user->capitalRecord();
        for (int turn = 0; turn < 20 && days.awaitsCloses(); ++turn) {
            priceService->fetchWhatViewsWaitFor();
            MainMutex::Lock lock(mainMutex());
            user->refreshCapitalRecords();
        }
        ASSERT_FALSE(days.awaitsCloses()) << "the closes the days waited on never came";
        MainMutex::Lock lock(mainMutex());
        table()->refresh();
    }

    Strings column(const std::string& header) const
    {
        Strings texts;
        for (const std::string& key : rowHeaderTexts(*table())) texts.push_back(cellText(key, header));
        return texts;
    }

    template <class MakeTable>
    void showLocked(MakeTable make)
    {
        MainMutex::Lock lock(mainMutex());
        make();
    }
};

} // namespace

TEST_F(TablesWhileDayWaits, SharesHeldListsEveryHoldingWithThePricesNotKnownEmpty)
{
    showLocked([this] { showHoldings(); });
    EXPECT_EQ(rowHeaderTexts(*table()), (Strings{"BHP.AX", "IBM"})) << "the holdings vanished while their day waits";
    EXPECT_EQ(column("Number"), (Strings{numberText(100), numberText(15)}));
    EXPECT_EQ(column("Purchase Value"), (Strings{moneyText(2158), moneyText(1825)}));
    for (const char* header : {"Price Now", "Current Value", "Day Gain", "Gain %", "Portfolio %"})
        EXPECT_EQ(column(header), (Strings{"", ""})) << header << " reckoned from a figure not known";

    closesArrive();
    EXPECT_EQ(rowHeaderTexts(*table()), (Strings{"BHP.AX", "IBM"}));
    EXPECT_EQ(column("Number"), (Strings{numberText(100), numberText(15)})) << "not the numbers of the day built";
    EXPECT_NE(column("Portfolio %"), (Strings{"", ""}));
}

TEST_F(TablesWhileDayWaits, ThePurchasesTableListsEveryPurchase)
{
    showLocked([this] { showPurchases("IBM"); });
    const Strings purchases = sorted({shown(waitingDaysBack(3)), shown(waitingDaysBack(6))});
    EXPECT_EQ(sorted(rowHeaderTexts(*table())), purchases) << "the purchases vanished while their day waits";
    EXPECT_EQ(cellText(shown(waitingDaysBack(3)), "Number"), numberText(5));
    EXPECT_EQ(cellText(shown(waitingDaysBack(6)), "Number"), numberText(10));
    EXPECT_EQ(column("Price Now"), (Strings{"", ""}));

    closesArrive();
    EXPECT_EQ(sorted(rowHeaderTexts(*table())), purchases);
}

// A day without a record for another reason (after today) still reads 0.
TEST_F(TablesWhileDayWaits, TheCashReserveBalanceOfADayNotBuiltYetIsNotKnown)
{
    cash(Date(Date::systemToday().julianDay() + 10), 40, CashEventType::Deposit, String(u"promised"));
    showLocked([this] { show<CashReserveTable>(); });
    const auto balances = [this] {
        Strings texts;
        for (const Strings& row : shownRows()) texts.push_back(row.back());
        return texts;
    };
    EXPECT_EQ(balances(), (Strings{moneyText(10000), "", "", "", moneyText(0)}))
        << "a day waiting on closes read as a balance";

    closesArrive();
    const double afterBhp = 10000 - 2167.95;
    const double afterIbm = afterBhp - 1209.95;
    EXPECT_EQ(balances(), (Strings{moneyText(10000), moneyText(afterBhp), moneyText(afterIbm),
                                   moneyText(afterIbm - 634.95), moneyText(0)}));
}
