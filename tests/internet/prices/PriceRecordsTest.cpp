// The day-ordered records of one code, against std::map as the oracle.
#include "internet/prices/PriceRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

using namespace Korvel;

// Applies the same random erasures, insertions and lookups to both containers and compares each
// answer, then the whole contents in order.
TEST(PriceRecords, BehavesAsAnOrderedMapOfDays)
{
    // A fixed seed, so a failure comes back at the same step.
    std::mt19937 random(20060103);
    // Only 401 different days for 20000 steps, about 50 steps a day, so days are often erased,
    // added again and overwritten.
    std::uniform_int_distribution<int> dayOffset(0, 400);
    std::uniform_int_distribution<int> operation(0, 9);
    const unsigned first = Date(2006, 1, 1).julianDay();

    PriceRecords records;
    std::map<unsigned, double> oracle;
    for (int step = 0; step < 20000; ++step) {
        const Date day(first + unsigned(dayOffset(random)));
        // Different at each step, so a record left from an earlier step shows.
        const double close = step;
        switch (operation(random)) {
        case 0:
        case 1:
            // Both return how many days were removed, 0 or 1, so erasing an absent day is compared
            // too.
            EXPECT_EQ(records.erase(day), oracle.erase(day.julianDay()));
            break;
        case 2:
        case 3:
            records.insert_or_assign(day, PriceRecord(close, 0, 0, 0));
            oracle[day.julianDay()] = close;
            break;
        case 4:
            records[day].close = close;
            oracle[day.julianDay()] = close;
            break;
        default:
            ASSERT_EQ(records.contains(day), oracle.count(day.julianDay()) == 1);
            if (records.contains(day)) {
                EXPECT_EQ(records.find(day)->second.close, oracle[day.julianDay()]);
            }
            break;
        }
    }
    // Must hold before the walk below, which moves expected on once per record and would run past
    // the oracle's end if there were more records.
    ASSERT_EQ(records.size(), oracle.size());
    auto expected = oracle.begin();
    for (const auto& [day, record] : records) {
        EXPECT_EQ(day.julianDay(), expected->first);
        EXPECT_EQ(record.close, expected->second);
        ++expected;
    }
}

TEST(PriceRecords, ADayMadeByIndexingHasZeros)
{
    PriceRecords records;
    records.insert_or_assign(Date(2006, 1, 5), PriceRecord(5, 6, 4, 100));
    PriceRecord& made = records[Date(2006, 1, 3)];
    EXPECT_EQ(made.close, 0.0);
    EXPECT_EQ(made.high, 0.0);
    EXPECT_EQ(made.low, 0.0);
    EXPECT_EQ(made.volume, 0);
    // The earlier day was added last but stands first.
    EXPECT_EQ(records.begin()->first, Date(2006, 1, 3));
    EXPECT_EQ(records[Date(2006, 1, 5)].volume, 100) << "an existing day is found, not made";
}

// The search guesses a day's place from the first and last day; however the
// days are spread it must land where a plain binary search does.
TEST(PriceRecords, FindsEveryDayWhateverTheSpreadOfDays)
{
    const unsigned start = Date(2006, 1, 2).julianDay();
    struct Layout
    {
        const char* what;
        // Must ascend without duplicates: days is built in this order and std::lower_bound needs
        // it sorted.
        std::vector<unsigned> offsets;
    };
    std::vector<Layout> layouts = {{"one day", {0}}, {"two days far apart", {0, 5000}}};
    Layout everyDay{"every calendar day", {}};
    Layout tradingDays{"trading days", {}};
    Layout clusters{"two clusters with a gap of decades", {}};
    Layout growing{"gaps that grow", {}};
    for (unsigned d = 0; d < 700; ++d) {
        everyDay.offsets.push_back(d);
        if (!Date(start + d).isWeekend()) tradingDays.offsets.push_back(d);
        // Offsets 0 to 349, then 20350 to 20699: a gap of 20001 days, nearly 55 years, which
        // throws off a guess that assumes even spacing.
        clusters.offsets.push_back(d < 350 ? d : 20000 + d);
        // The step grows from 1 day at the start to 201 at the end, where the offset is 70499.
        growing.offsets.push_back(d * d / 7 + d);
    }
    layouts.insert(layouts.end(), {everyDay, tradingDays, clusters, growing});

    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.what);
        PriceRecords records;
        std::vector<unsigned> days;
        for (unsigned offset : layout.offsets) {
            records.insert_or_assign(Date(start + offset), PriceRecord(offset, 0, 0, 0));
            days.push_back(start + offset);
        }
        // Every day of the span, its neighbours, and days well outside it.
        std::vector<unsigned> asked = {start - 1000, start - 1, days.back() + 1, days.back() + 1000};
        for (unsigned day : days) asked.insert(asked.end(), {day - 1, day, day + 1});
        for (unsigned day : asked) {
            const auto expected = std::lower_bound(days.begin(), days.end(), day) - days.begin();
            // Positions are compared, not just hits: a day before the first gives 0, one after the
            // last gives the size, and one in a gap the next later day.
            ASSERT_EQ(records.lower_bound(Date(day)) - records.begin(), expected) << day;
            EXPECT_EQ(records.contains(Date(day)), std::binary_search(days.begin(), days.end(), day));
        }
    }
}
