// The windows of a code's history meet: whatever day a reader asks for next,
// the cache is left with no day between two pages that neither page asked for.
#include "PriceServiceFixture.h"

#include "foundation/Exception.h"
#include "internet/prices/SiteAskingScope.h"

#include <gtest/gtest.h>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

Date shifted(const Date& day, int days)
{
    Date moved(day);
    moved.addDays(days);
    return moved;
}

long weekdaysIn(const KorvelInternet::HistoryWindow& window)
{
    long weekdays = 0;
    for (Date day = window.start; day <= window.end; day.addDays(1))
        if (!day.isWeekend()) ++weekdays;
    return weekdays;
}

class HistoryWindowsMeet : public PriceServiceFixture
{
private:
    // The pages come as the updater's would, for whoever waits for them.
    const SiteAskingScope m_askingSite;
};

} // namespace

// A code only watched, on Friday 18 December 2026: the watchlist asks for
// today's close and for those of the days before three and six months back.
// The Friday three months back (18 September) lies between today's window and
// the next: it must be the site's close, not a day missing from the cache.
TEST_F(HistoryWindowsMeet, TheWindowsOfAWatchedCodesDaysLeaveNoDayUnasked)
{
    const Date today(2026, 12, 18);
    Date::setViewDate(today);
    for (const Date& asked : {today, Date(2026, 9, 17), Date(2026, 6, 17)}) {
        try {
            service().historicalPrice(bhp, asked, true);
        } catch (const Exception& e) {
            ADD_FAILURE() << asked.toString(6).toUTF8() << ": " << e.message.toUTF8();
        }
    }
    for (Date day(2026, 6, 17); day <= today; day.addDays(1)) {
        if (day.isWeekend()) continue;
        ASSERT_TRUE(service().isCached(bhp, day)) << day.toString(6).toUTF8() << " was never asked for";
        EXPECT_DOUBLE_EQ(service().getCachedPrice(bhp, day, 0), FixtureQuoteSite::closeOn("BHP.AX", day))
            << day.toString(6).toUTF8();
    }
}

// An "up to" window for a day of the last few is today's window, and that
// reaches back the span before today, as every other "up to" window does
// before its date, unless a page cannot list that many weekdays: a window
// that starts later than it must leaves a gap before it that the window
// asked next does not close.
TEST_F(HistoryWindowsMeet, AnUpToWindowNearTodayIsTodaysAndReachesBackAsFarAsAPageHolds)
{
    const long maxEntries = 66;
    const int spanDays = 92; // 66 x 7 / 5
    for (Date today(2026, 12, 14); today <= Date(2026, 12, 20); today.addDays(1)) {
        Date::setViewDate(today);
        SCOPED_TRACE(today.toString(6).toUTF8());
        const KorvelInternet::HistoryWindow todays = service().historyWindow(today, true);
        EXPECT_EQ(todays.end, today);
        EXPECT_LE(weekdaysIn(todays), maxEntries);
        if (todays.start != shifted(today, -spanDays)) {
            EXPECT_EQ(weekdaysIn(todays), maxEntries)
                << "starts " << todays.start.toString(6).toUTF8() << " with room on the page before it";
        }
        for (int back = 1; back < 5; ++back) {
            const KorvelInternet::HistoryWindow window = service().historyWindow(shifted(today, -back), true);
            EXPECT_TRUE(window.start == todays.start && window.end == todays.end) << back << " days back";
        }
    }
}
