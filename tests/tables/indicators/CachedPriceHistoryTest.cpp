// The program's history for the indicator cells: the price cache as it
// stands, never a request.
#include "foundation/MainMutex.h"
#include "internet/prices/KorvelInternet.h"
#include "support/TestPriceService.h"
#include "tables/indicators/CachedPriceHistory.h"

#include <gtest/gtest.h>

using namespace Korvel;
using namespace Korvel::Test;

TEST(CachedPriceHistory, GivesTheCachedDaysOfTheRangeAndFetchesNothing)
{
    // The view date is shared by the whole program, so it is pinned here and reset at the end. The
    // inner scope ends first, which destroys the lock and then the price service while the date is
    // still pinned.
    Date::setViewDate(Date(2006, 6, 14));
    {
        TestPriceService prices(true);
        MainMutex::Lock lock(mainMutex());
        // One history page up to Friday 9 June fills the cache around it.
        prices.service().historicalPrice(String(u"BHP.AX"), Date(2006, 6, 9), true);
        // Counted after the priming call, so its own requests do not matter: from here on the
        // number must stay the same.
        const size_t requests = prices.server.requests().size();

        const CachedPriceHistory history;
        const PriceHistory days = history.pricesBetween(String(u"BHP.AX"), Date(2006, 6, 5), Date(2006, 6, 14));
        EXPECT_EQ(prices.server.requests().size(), requests) << "nothing fetched for the days after 9 June";
        ASSERT_FALSE(days.empty());
        EXPECT_EQ(days.front().date, Date(2006, 6, 5));
        // The range runs to 14 June, yet the list stops at the last cached day; no empty entries
        // stand in for 10 to 14 June.
        EXPECT_EQ(days.back().date, Date(2006, 6, 9)) << "uncached days are left out";
        for (const PriceDay& day : days) {
            EXPECT_DOUBLE_EQ(day.close, FixtureQuoteSite::closeOn("BHP.AX", day.date)) << day.date.toString(0).toUTF8();
            EXPECT_DOUBLE_EQ(day.high, FixtureQuoteSite::highOn("BHP.AX", day.date));
            EXPECT_DOUBLE_EQ(day.low, FixtureQuoteSite::lowOn("BHP.AX", day.date));
        }
        // A code with nothing cached gives an empty list, again without a request, although this
        // service was made as an online one.
        EXPECT_TRUE(history.pricesBetween(String(u"NEVER.AX"), Date(2006, 6, 5), Date(2006, 6, 14)).empty());
        EXPECT_EQ(prices.server.requests().size(), requests);
    }
    Date::resetViewDate();
}
