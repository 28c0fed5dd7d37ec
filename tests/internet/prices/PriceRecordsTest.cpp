// The day-ordered records of one code, against std::map as the oracle.
#include "internet/prices/PriceRecords.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

using namespace Korvel;

TEST(PriceRecords, BehavesAsAnOrderedMapOfDays)
{
    std::mt19937 random(20060103);
    std::uniform_int_distribution<int> dayOffset(0, 400);
    std::uniform_int_distribution<int> operation(0, 9);
    const unsigned first = Date(2006, 1, 1).julianDay();

    PriceRecords records;
    std::map<unsigned, double> oracle;
    for (int step = 0; step < 20000; ++step) {
        const Date day(first + unsigned(dayOffset(random)));
        const double close = step;
        switch (operation(random)) {
        case 0:
        case 1:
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
    EXPECT_EQ(records.begin()->first, Date(2006, 1, 3));
    EXPECT_EQ(records[Date(2006, 1, 5)].volume, 100) << "an existing day is found, not made";
}
