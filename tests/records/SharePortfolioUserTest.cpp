// The bookkeeping object itself: its daily records kept across its life, and
// the queries of the current date (30/6/2006 here).
#include "PortfolioBook.h"
#include "support/RecordsBuilders.h"

#include "foundation/Platform.h"
#include "records/CashEventType.h"
#include "records/capital/XMLDayCap.h"
#include "records/elements/XMLDividendEvent.h"
#include "records/elements/XMLDividends.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace Korvel;
using namespace Korvel::Test;

TEST_F(PortfolioBook, DailyRecordsAreSavedByTheDestructorAndLoadedByTheConstructor)
{
    user->addBuyEvent(u"ABC", day(10, 5), 1, 1, 0, u""); // erases from 10/5/2006
    user.reset();
    const String file = Platform::Instance()->dataDirectory(ui.productName()) + u"MainCapRecord.xml";
    ASSERT_TRUE(std::filesystem::exists(file.toUTF8()));

    user = std::make_unique<SharePortfolioUser>(portfolio);
    EXPECT_TRUE(user->capitalRecord().hasDayCapFor(day(9, 5)));
    EXPECT_FALSE(user->capitalRecord().hasDayCapFor(day(10, 5)));
    EXPECT_EQ(user->capitalRecord().firstDayCapDate(), firstRecordedDay);
    EXPECT_FALSE(user->capitalRecord().isDirty());
}

TEST_F(PortfolioBook, ValueAndCashOfTodaysRecordOrNothing)
{
    XMLDayCap* todays = user->capitalRecord().dayCapFor(today);
    setDayCash(todays, 1234.5, 0);
    addShareValue(todays, u"ABC", 100, 2.5);
    addShareValue(todays, u"DEF", 10, 3);
    EXPECT_DOUBLE_EQ(user->shareValueToday().value(), 280); // 100 x 2.5 + 10 x 3
    EXPECT_DOUBLE_EQ(user->cashTotalToday().value(), 1234.5);

    Date::setViewDate(day(1, 8)); // no record on that day
    EXPECT_EQ(user->shareValueToday(), std::optional<double>(0.0));
    EXPECT_EQ(user->cashTotalToday(), std::optional<double>(0.0));
}

TEST_F(PortfolioBook, NumberHeldSumsTheSplitAdjustedParcelsOfTheCode)
{
    addSplit(parcel(u"ABC", day(1, 3), 100, 4, 0), day(1, 4), 2);
    parcel(u"ABC", day(1, 5), 30, 2, 0);
    parcel(u"DEF", day(1, 5), 1000, 2, 0);
    EXPECT_DOUBLE_EQ(user->numberHeld(u"ABC"), 230); // 100 x 2 + 30
    EXPECT_DOUBLE_EQ(user->numberHeld(u"XYZ"), 0);
    Date::setViewDate(day(31, 3)); // before the split
    EXPECT_DOUBLE_EQ(user->numberHeld(u"ABC"), 130);

    // Summed exactly at 2 decimals: in doubles 0.1 + 0.2 is 0.30000000000000004.
    parcel(u"GHI", day(1, 2), 0.1, 1, 0);
    parcel(u"GHI", day(1, 2), 0.2, 1, 0);
    EXPECT_EQ(user->numberHeld(u"GHI"), 0.3);
}

TEST_F(PortfolioBook, EarliestEventIsAPurchaseOrCashDayButNeverADividendOrSaleDay)
{
    EXPECT_EQ(user->earliestEventDate(), today); // nothing recorded yet

    parcel(u"ABC", day(1, 3), 100, 2, 0);
    addSale(portfolio, u"DEF", day(15, 2), day(1, 1), 10, 1, 1); // counts by its BuyDate, not its SellDate
    cashEvent(day(1, 4), 10, CashEventType::Deposit, u"DEPOSIT");
    dividend(u"ABC", day(2, 1), 100, 0.1, 0, 0);
    // Written behind the bookkeeping's back, which keeps the first event date
    // it found until a change erases the days from it: a load finds them.
    user = std::make_unique<SharePortfolioUser>(portfolio);
    EXPECT_EQ(user->earliestEventDate(), day(15, 2));

    cashEvent(day(3, 2), 10, CashEventType::Deposit, u"DEPOSIT");
    user = std::make_unique<SharePortfolioUser>(portfolio);
    EXPECT_EQ(user->earliestEventDate(), day(3, 2));
}
