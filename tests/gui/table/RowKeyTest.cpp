// Row keys read once when their rows are added: a dated table orders its rows
// by their days and finds each row again by its key's text.
#include "foundation/Date.h"
#include "support/FailureText.h"
#include "support/ScopedLocale.h"
#include "gui/table/TableModel.h"
#include "support/TableTestSupport.h"

#include <gtest/gtest.h>

using namespace Korvel;
using namespace Korvel::Test;

TEST(RowKey, ADatedTableOrdersItsRowsByDayAndFindsEachByItsText)
{
    Korvel::Test::ScopedLocale time(LC_TIME, "C.UTF-8");
    FX::FXRegistry registry("KorvelRowKeyTest", "Brindlemoor");
    TableModel table(str("Dated"), SortKind::DatesEarlierFirst, registry);
    std::vector<int> data(400);
    for (int i = 0; i < 400; ++i) {
        const Date day(Date(2006, 1, 1).julianDay() + unsigned((i * 163) % 400));
        table.addRow(std::make_unique<Row>(day.toString(6), &data[size_t(i)]));
    }
    Date previous(2005, 12, 31);
    for (const auto& entry : table.rows) {
        const Date day(entry.first, 6);
        EXPECT_TRUE(previous < day) << entry.first.toUTF8();
        previous = day;
    }
    const String someDay = Date(2006, 7, 4).toString(6);
    ASSERT_TRUE(table.hasRow(someDay));
    EXPECT_EQ(table.getRow(someDay)->key, someDay);
    EXPECT_FALSE(table.hasRow(Date(2008, 1, 1).toString(6)));
    EXPECT_EQ(messageOf([&] { table.hasRow(str("never")); }).substr(0, 40),
              str("Date::fromString - not in local format: "));
}
