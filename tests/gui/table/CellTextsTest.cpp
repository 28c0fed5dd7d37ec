// The texts each kind of cell shows, at the edges that matter to a reader of
// figures: signs, zero, halves, long numbers and the locale's dates.
#include "foundation/Date.h"
#include "foundation/Exception.h"
#include "support/ScopedLocale.h"
#include "gui/table/Column.h"
#include "support/TableTestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <random>
#include <string>
#include <vector>

using namespace Korvel;
using namespace Korvel::Test;

// Numbers are rounded half up from their first 17 significant digits, so a
// value stored just below a half (2.675 is 2.67499999999999982) rounds down.
TEST(CellTexts, NumbersShowTheSameDigitsAtEveryEdge)
{
    struct Case
    {
        double value;
        CellResultType type;
        const char* shown;
    };
    // Price is rounded to four decimals and shows two when the last two are zeros: 9.99995 becomes
    // 10.0000 and shows as 10.00. WholePercent cuts towards zero, so 99.999 gives 99% and -1.5
    // gives -1%. A value that rounds to zero keeps its minus as Price or Number, but loses it as
    // Currency: -0.001 is "-0.00", -0.004 is "0.00". The -1e19 row lies beyond a 64-bit integer
    // and must still show each digit.
    const Case cases[] = {
        {0.0, CellResultType::Price, "0.00"},
        {-0.0, CellResultType::Price, "-0.00"},
        {0.00005, CellResultType::Price, "0.0001"},
        {-0.00004, CellResultType::Price, "-0.00"},
        {1.23455, CellResultType::Price, "1.2346"},
        {9.99995, CellResultType::Price, "10.00"},
        {-12.3401, CellResultType::Price, "-12.3401"},
        {123456789.5, CellResultType::Price, "123456789.50"},
        {1e17, CellResultType::Price, "100000000000000000.00"},
        {0.0, CellResultType::Number, "0.00"},
        {0.125, CellResultType::Number, "0.13"},
        {-0.125, CellResultType::Number, "-0.13"},
        {2.675, CellResultType::Number, "2.67"},
        {-0.001, CellResultType::Number, "-0.00"},
        {999.995, CellResultType::Number, "1000.00"},
        {-1234567.891, CellResultType::Number, "-1234567.89"},
        {1e21, CellResultType::Number, "1000000000000000000000.00"},
        {0.0, CellResultType::Percent, "0.00%"},
        {0.005, CellResultType::Percent, "0.01%"},
        {-0.005, CellResultType::Percent, "-0.01%"},
        {-99.999, CellResultType::Percent, "-100.00%"},
        {12345.678, CellResultType::Percent, "12345.68%"},
        {0.0, CellResultType::WholePercent, "0%"},
        {-0.0, CellResultType::WholePercent, "0%"},
        {0.5, CellResultType::WholePercent, "0%"},
        {-1.5, CellResultType::WholePercent, "-1%"},
        {99.999, CellResultType::WholePercent, "99%"},
        {-123456.7, CellResultType::WholePercent, "-123456%"},
        {-1e19, CellResultType::WholePercent, "-10000000000000000000%"},
        {0.0, CellResultType::Currency, "0.00"},
        {-0.004, CellResultType::Currency, "0.00"},
        {0.005, CellResultType::Currency, "0.01"},
        {-1234567.891, CellResultType::Currency, "-1234567.89"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(displayText(CellResult(c.value, c.type)), str(c.shown)) << c.value << " as " << int(c.type);
}

TEST(CellTexts, CountsShowEveryDigit)
{
    // The smallest long is written as a subtraction because 9223372036854775808 alone does not fit
    // a long, and the minus sign would be applied only afterwards.
    const struct { long count; const char* shown; } cases[] = {
        {0, "0"}, {-1, "-1"}, {1000000, "1000000"},
        {9223372036854775807L, "9223372036854775807"}, {-9223372036854775807L - 1, "-9223372036854775808"},
    };
    for (const auto& c : cases) EXPECT_EQ(displayText(CellResult(c.count)), str(c.shown)) << c.shown;
}

namespace {

// The 5th of March shows a swap of day and month, since both orders would be valid dates, and its
// leading zeros show the padding. The Japanese texts are split into several literals because a hex
// escape takes in all hex digits that follow: "\xB4" joined to "03" would be read as one overlong
// escape.
const struct { const char* locale; const char* march5th2007; const char* december31st1999; } localeDates[] = {
    {"C.UTF-8", "03/05/07", "12/31/99"},
    {"en_US.UTF-8", "03/05/2007", "12/31/1999"},
    {"en_GB.UTF-8", "05/03/07", "31/12/99"},
    {"de_DE.UTF-8", "05.03.2007", "31.12.1999"},
    {"hu_HU.UTF-8", "2007-03-05", "1999-12-31"},
    {"ja_JP.UTF-8", "2007\xE5\xB9\xB4" "03\xE6\x9C\x88" "05\xE6\x97\xA5",
     "1999\xE5\xB9\xB4" "12\xE6\x9C\x88" "31\xE6\x97\xA5"}, // 2007年03月05日
};

// Gives the text the table's fill would write for one cell. appendDisplayText adds to the string
// it is handed, so the caller has to empty it between cells.
std::string writtenByTheFill(const CellResult& result)
{
    // Filled and then cleared, the string is empty but has been used before, like a buffer passed
    // on from cell to cell.
    std::string written = "left over from the cell before";
    written.clear();
    appendDisplayText(result, written);
    return written;
}

} // namespace

TEST(CellTexts, DatesShowInTheLocalesShortForm)
{
    for (const auto& c : localeDates) {
        ScopedLocale time(LC_TIME, c.locale);
        // A locale that could not be set is passed over, so the test checks just those the machine
        // offers.
        if (!time.active()) continue;
        EXPECT_EQ(displayText(CellResult(Date(2007, 3, 5))), str(c.march5th2007)) << c.locale;
        EXPECT_EQ(displayText(CellResult(Date(1999, 12, 31))), str(c.december31st1999)) << c.locale;
    }
}

// The fill's dates follow the locale as it changes on the same thread, each
// written by the picture of the locale in force.
TEST(CellTexts, TheFillWritesDatesInTheLocaleInForce)
{
    // The second round goes from the last locale back to the first, so a date picture kept from an
    // earlier locale would show as a wrong text.
    for (int round = 0; round < 2; ++round) {
        for (const auto& c : localeDates) {
            ScopedLocale time(LC_TIME, c.locale);
            if (!time.active()) continue;
            EXPECT_EQ(writtenByTheFill(CellResult(Date(2007, 3, 5))), c.march5th2007) << c.locale;
            EXPECT_EQ(writtenByTheFill(CellResult(Date(1999, 12, 31))), c.december31st1999) << c.locale;
        }
    }
}

// A table's fill writes each cell as UTF-8 by a shorter road; it must give
// the very text the cell shows everywhere else.
TEST(CellTexts, TheFillWritesTheTextEachCellShows)
{
    // Both texts compared below are made under the same locales, so the comparison holds whether
    // or not these two could be set.
    ScopedLocale money(LC_MONETARY, "de_CH.UTF-8");
    ScopedLocale time(LC_TIME, "de_DE.UTF-8");
    // Picked by hand for what the random figures cannot give: text of several bytes a character,
    // an empty cell, a date, a value that is not a number, and a whole percent of some three
    // hundred digits.
    std::vector<CellResult> results = {
        CellResult(str("caf\xC3\xA9 \xE2\x82\xAC")), CellResult(String()), CellResult(-7L), CellResult(Date(2007, 3, 5)),
        CellResult(std::nan(""), CellResultType::Price), CellResult(-1e300, CellResultType::WholePercent),
    };
    // The fixed seed gives the same figures on each run, so a failure can be repeated.
    std::mt19937_64 random(20261215);
    // Draws the exponent, not the value, so that small and large figures get an equal share. An
    // even draw of values up to 1e19 would hardly ever give one below a million.
    std::uniform_real_distribution<double> magnitude(-6.0, 19.0);
    for (int i = 0; i < 2000; ++i) {
        const double value = (i % 2 ? -1.0 : 1.0) * std::pow(10.0, magnitude(random));
        for (CellResultType type : {CellResultType::Currency, CellResultType::Price, CellResultType::Percent,
                                    CellResultType::WholePercent, CellResultType::Number})
            results.emplace_back(value, type);
        results.emplace_back(long(value));
    }
    // ASSERT stops at the first difference, where a fault common to one type would otherwise print
    // thousands of lines.
    for (const CellResult& result : results)
        ASSERT_EQ(writtenByTheFill(result), displayText(result).toUTF8()) << int(result.type) << " " << result.value;
    CellResult strange(1.0, CellResultType::Price);
    // Changed after construction, the result carries a type the fill has no text for: it must
    // throw, not write a guess.
    strange.type = CellResultType(9);
    std::string written;
    EXPECT_THROW(appendDisplayText(strange, written), Exception);
}
