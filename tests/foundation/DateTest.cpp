/*
 * Checks dates as day numbers, as text in each format and as calendar arithmetic, first with
 * tables of chosen cases and then with random days compared with the C library. Two settings reach
 * beyond a single object: the view date, which replaces today, and the LC_TIME locale, which
 * shapes format 6. ViewDate and TimeLocale hold them for a scope, so a later test does not inherit
 * them. Failures are compared by their full message, obtained through the two failure helpers.
 */
#include "Utf8String.h"

#include "foundation/Date.h"
#include "foundation/Exception.h"

#include "support/FailureText.h"
#include "support/Precondition.h"
#include "support/ScopedLocale.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <ctime>
#include <map>
#include <random>
#include <string>

using namespace Korvel;
using Korvel::Test::str;

namespace Korvel {
// Failures show dates as day/month/year.
void PrintTo(const Date& date, std::ostream* out)
{
    *out << date.toString(0).toUTF8();
}
} // namespace Korvel

namespace {

// Unix time 0 (1 January 1970) is Julian day 2440588.
constexpr long unixEpochDay = 2440588;

// Calendar fields of a day number worked out by the C library, independently
// of the date code under test.
struct CivilDay
{
    // month runs from 1 to 12, and weekday from 0 for Sunday to 6 for Saturday.
    int year, month, day, weekday;
};

// Counts days from the Unix epoch and turns them into seconds. For 2451545 that is 10957 days or
// 946684800 seconds, which gives 1 January 2000, weekday 6. Days before 1970 become negative
// seconds.
CivilDay civilFromCLibrary(long julianDay)
{
    const time_t seconds = time_t(julianDay - unixEpochDay) * 86400;
    struct tm fields;
    // UTC, because a local time zone could move midnight into the neighbouring day.
    gmtime_r(&seconds, &fields);
    // The C library counts years from 1900 and months from 0.
    return {fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday, fields.tm_wday};
}

// Local time, to match the year from which two-digit years are placed in a century.
int currentLocalYear()
{
    const time_t now = time(nullptr);
    struct tm fields;
    localtime_r(&now, &fields);
    return fields.tm_year + 1900;
}

// Gives the message of the exception that reading the text raises.
String fromStringFailure(const String& text, int format)
{
    return Korvel::Test::messageOf([&] { Date date(text, format); });
}

String toStringFailure(const Date& date, int format)
{
    return Korvel::Test::messageOf([&] { date.toString(format); });
}

// Sets a view date for the life of the object.
class ViewDate
{
public:
    explicit ViewDate(const Date& date) { Date::setViewDate(date); }
    // Clears the view date and does not bring back an earlier one, so these objects must not be
    // nested: the end of an inner one would also end the outer one's effect.
    ~ViewDate() { Date::resetViewDate(); }
};

// Pins LC_TIME; the locale's short date picture follows it.
class TimeLocale : public Korvel::Test::ScopedLocale
{
public:
    explicit TimeLocale(const char* name) : ScopedLocale(LC_TIME, name) {}
};

} // namespace

TEST(Date, DayNumbersAreStandardJulianDays)
{
    EXPECT_EQ(Date(2000, 1, 1).julianDay(), 2451545u);
    EXPECT_EQ(Date(1970, 1, 1).julianDay(), 2440588u);
    // The first day of the Gregorian calendar.
    EXPECT_EQ(Date(1582, 10, 15).julianDay(), 2299161u);
    // Years run through 0, so -4713 is 4714 BC. The Gregorian rules are carried back to day 0.
    EXPECT_EQ(Date(-4713, 11, 24).julianDay(), 0u);
    EXPECT_EQ(Date(2000, 1, 1).dayOfWeek(), 6); // a Saturday
    const Date copy = Date(2007, 3, 5);
    // The unsigned argument selects the constructor that takes a day number.
    Date assigned(0u);
    assigned = copy;
    EXPECT_EQ(assigned, copy);
}

// Days and months are written without leading zeros. Formats 0 and 1 give the same text, and
// format 5 shortens the year to two digits.
TEST(Date, WritesEachFormat)
{
    const Date march5(2007, 3, 5);
    const struct { int format; const char* expected; } cases[] = {
        {0, "5/3/2007"}, {1, "5/3/2007"}, {2, "3/5/2007"}, {3, "2007/3/5"}, {5, "5-Mar-07"},
    };
    for (const auto& c : cases) EXPECT_EQ(march5.toString(c.format), str(c.expected)) << c.format;
    EXPECT_EQ(Date(1850, 1, 1).toString(0), str("1/1/1850"));
    // Year 7 is written as it is, with no century added.
    EXPECT_EQ(Date(7, 2, 1).toString(0), str("1/2/7"));
    EXPECT_EQ(Date(2006, 12, 13).toString(5), str("13-Dec-06"));
}

TEST(Date, ReadsEachFormat)
{
    // Which century "06" falls in depends on the current year, so the expected year is worked out
    // and not fixed.
    const int year06 = JulianDate::ShortYearToFullYear(6);
    // Only format 5 expands a short year: "1/2/07" in format 0 means the year 7, while "13-Dec-06"
    // goes through the two-digit rule.
    const struct { const char* text; int format; Date expected; } cases[] = {
        {"5/3/2007", 0, Date(2007, 3, 5)},
        {"5/3/2007", 1, Date(2007, 3, 5)},
        {"3/5/2007", 2, Date(2007, 3, 5)},
        {"2007/3/5", 3, Date(2007, 3, 5)},
        {" 5/ 3/ 2007", 0, Date(2007, 3, 5)},     // spaces before numbers are skipped
        {" 2007/ 3/ 5", 3, Date(2007, 3, 5)},
        {"05/03/2007", 0, Date(2007, 3, 5)},
        {"1/2/2007/9", 0, Date(2007, 2, 1)},      // a third separator ends the year's number
        {"1/2/2007 noon", 0, Date(2007, 2, 1)},
        {"1,0/1/2007", 0, Date(2007, 1, 10)},     // commas count for nothing, as in every number
        {"1/2/07", 0, Date(7, 2, 1)},             // years are read in full
        {"1/1/1850", 0, Date(1850, 1, 1)},
        {"29/2/2008", 0, Date(2008, 2, 29)},
        {"13-Dec-06", 5, Date(year06, 12, 13)},
        {"13-dec-06", 5, Date(year06, 12, 13)},
        {"13-DEC-06", 5, Date(year06, 12, 13)},
        {"1-Jan-2007", 5, Date(2007, 1, 1)},      // a year in full stays as it is
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Date(str(c.text), c.format), c.expected) << c.text << " in format " << c.format;
    }
}

TEST(Date, ReportsEveryFailureWithItsText)
{
    // Separators are looked for before the format is judged: "abc" in format 4 lacks a separator,
    // while "1/2/3" in the same format gets as far as "bad format". Format 5 accepts only '-', and
    // its month must be the three-letter name, so "Decem" is unknown.
    const struct { const char* text; int format; const char* message; } cases[] = {
        {"5-3-2007", 0, "Date::fromString - no separator: 5-3-2007"},
        {"5/3", 0, "Date::fromString - no separator2: 5/3"},
        {"", 2, "Date::fromString - no separator: "},
        {"13/Dec/06", 5, "Date::fromString - no separator: 13/Dec/06"},
        {"13-Dec", 5, "Date::fromString - no separator2: 13-Dec"},
        {"13-Xyz-06", 5, "Date::fromString - DATE_DISPLAY_MIDDATE1 unknown month: 13-Xyz-06"},
        {"13-Decem-06", 5, "Date::fromString - DATE_DISPLAY_MIDDATE1 unknown month: 13-Decem-06"},
        {"1/2/3", 4, "Date::fromString - bad format: 1/2/3"},
        {"abc", 4, "Date::fromString - no separator: abc"},
        {"1/2/3", 7, "Date::fromString - bad format: 1/2/3"},
        {"1/2/3", -1, "Date::fromString - bad format: 1/2/3"},
    };
    for (const auto& c : cases) EXPECT_EQ(fromStringFailure(str(c.text), c.format), str(c.message)) << c.text;

    // 4 lies between valid formats but is not one itself. Here the message does not include the
    // date.
    for (int format : {4, 7, -1, 100}) {
        EXPECT_EQ(toStringFailure(Date(2007, 3, 5), format), str("Date::toString - unknown format")) << format;
    }
}

TEST(Date, OutOfRangeNumbersCarryOverWithoutFailing)
{
    // Surplus months move the year and surplus days run on from the month's start. For 31 February
    // 2007, 28 days fill February and 3 remain, giving 3 March. Month 0 is the previous December,
    // and -11 is twelve months before January.
    const struct { int year, month, day; Date expected; } cases[] = {
        {2007, 2, 31, Date(2007, 3, 3)},
        {2007, 13, 1, Date(2008, 1, 1)},
        {2007, 0, 5, Date(2006, 12, 5)},
        {2007, 3, 0, Date(2007, 2, 28)},
        {2007, -11, 1, Date(2006, 1, 1)},
        {2008, 1, 60, Date(2008, 2, 29)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Date(c.year, c.month, c.day), c.expected) << c.year << "-" << c.month << "-" << c.day;
    }
    // Pieces without digits read as 0, and nothing aborts on what follows.
    EXPECT_EQ(Date(str("a/b/c"), 0), Date(0, 0, 0));
    // Beyond the range of day numbers the first or last day is taken.
    EXPECT_EQ(Date(INT_MAX, INT_MAX, INT_MAX).julianDay(), 0xFFFFFFFFu);
    // Day numbers are unsigned, so the low end stops at 0 instead of wrapping round.
    EXPECT_EQ(Date(INT_MIN, INT_MIN, INT_MIN).julianDay(), 0u);
    // A year too large for an int still ends at the last day.
    EXPECT_EQ(Date(str("1/1/99999999999"), 0).julianDay(), 0xFFFFFFFFu);
    // The largest day number must also be writable, since clamping can produce it.
    EXPECT_NO_THROW(Date(0xFFFFFFFFu).toString(0));
}

// A text names a day only as it is written: a field out of range, or a
// number with anything but white space around it, names none, though
// fromString reads it.
TEST(Date, NamesACalendarDayOnlyWhenWrittenExactly)
{
    // "31-Nov-26" is the typical trap: fromString would carry it over to 1 December, but no such
    // day exists. Spaces at the ends are allowed, while a sign, a fraction, an extra part or a
    // missing day is not. The format matters too, as "12/31/2026" is a day only with the month
    // first.
    const struct { const char* text; int format; bool names; } cases[] = {
        {"30-Nov-26", 5, true},     {"1-Dec-26", 5, true},     {"01-dec-2026", 5, true},
        {"31-Nov-26", 5, false},    {"0-Dec-26", 5, false},    {"45-Nov-26", 5, false},
        {"1.5-Dec-26", 5, false},   {"1-Dec-26x", 5, false},   {"N/A", 5, false},
        {"1-Dec-26-1", 5, false},   {" 1-Dec-26 ", 5, true},   {"+1-Dec-26", 5, false},
        {"1-Dex-26", 5, false},     {"-Dec-26", 5, false},     {"29-Feb-24", 5, true},
        {"29-Feb-25", 5, false},    {"1/12/2026", 0, true},    {"31/11/2026", 0, false},
        {"1/1.5/2026", 0, false},   {"1/12/2026 ", 0, true},  {"12/31/2026", 2, true},
        {"2026/2/30", 3, false},
    };
    for (const auto& c : cases) EXPECT_EQ(Date::namesCalendarDay(str(c.text), c.format), c.names) << c.text;
}

TEST(Date, MonthLengthsCountLeapYears)
{
    // 1900 divides by 100 but not by 400 and so has 28 days in February; 2000 divides by 400 and
    // has 29.
    const struct { int year, month, days; } cases[] = {
        {2000, 2, 29}, {2008, 2, 29}, {1900, 2, 28}, {2007, 2, 28}, {2007, 4, 30}, {2007, 12, 31},
    };
    for (const auto& c : cases) EXPECT_EQ(Date(c.year, c.month, 1).daysThisMonth(), c.days) << c.year;
    // A leap day must survive being written and read back.
    EXPECT_EQ(Date(Date(2008, 2, 29).toString(0), 0), Date(2008, 2, 29));
}

TEST(Date, AddsDaysAndMonths)
{
    // The day is kept unless the target month is too short, when its last day is taken. Going back
    // 25 months from January 2007 crosses two whole years and one month more, to December 2004.
    const struct { Date from; int months; Date expected; } monthCases[] = {
        {Date(2007, 3, 31), -1, Date(2007, 2, 28)}, // clamps to the month's last day
        {Date(2008, 3, 31), -1, Date(2008, 2, 29)},
        {Date(2007, 1, 31), 1, Date(2007, 2, 28)},
        {Date(2007, 1, 30), 3, Date(2007, 4, 30)},
        {Date(2007, 11, 15), 3, Date(2008, 2, 15)},
        {Date(2007, 12, 31), -12, Date(2006, 12, 31)},
        {Date(2007, 1, 15), -25, Date(2004, 12, 15)},
        {Date(2007, 5, 31), 0, Date(2007, 5, 31)},
    };
    for (const auto& c : monthCases) {
        // addMonths changes the date in place, so a copy is moved and the original stays available
        // for the failure text.
        Date moved = c.from;
        moved.addMonths(c.months);
        EXPECT_EQ(moved, c.expected) << c.from.toString(0).toUTF8() << " + " << c.months;
    }
    Date date(2007, 3, 1);
    date.addDays(-1);
    EXPECT_EQ(date, Date(2007, 2, 28));
    // 365 days lead to 28 February 2008, and one more to the leap day.
    date.addDays(366);
    EXPECT_EQ(date, Date(2008, 2, 29));
    // The difference is signed: positive when the argument is the earlier date.
    EXPECT_EQ(Date(2007, 3, 5).daysSince(Date(2007, 2, 28)), 5);
    EXPECT_EQ(Date(2007, 2, 28).daysSince(Date(2007, 3, 5)), -5);
}

TEST(Date, NamesMonths)
{
    EXPECT_EQ(JulianDate::monthName(1), str("January"));
    EXPECT_EQ(JulianDate::monthName(12), str("December"));
    EXPECT_EQ(JulianDate::shortMonthName(9), str("Sep"));
    // A month outside 1 to 12 gives an empty name and does not fail.
    EXPECT_EQ(JulianDate::shortMonthName(0), String());
    EXPECT_EQ(JulianDate::monthName(13), String());
    // Case is ignored, but the text must be the whole three-letter name: "Sept", "De" and " Dec"
    // all give -1.
    const struct { const char* name; int month; } cases[] = {
        {"Jan", 1}, {"feb", 2}, {"MAR", 3}, {"sEp", 9}, {"Dec", 12},
        {"Sept", -1}, {"De", -1}, {"", -1}, {"Xyz", -1}, {" Dec", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(JulianDate::monthFromShortName(c.name), c.month) << c.name;
}

TEST(Date, TwoDigitYearsFallWithinEightyYearsBeforeAndNineteenAfter)
{
    // In 2024 the window runs from 1944 to 2043, so 43 is 2043 while 44 falls back to 1944. In
    // 2081 it reaches into the next century and 0 becomes 2100. Values outside 0 to 99 are
    // returned unchanged.
    const struct { int shortYear, currentYear, expected; } cases[] = {
        {6, 2024, 2006},  {43, 2024, 2043}, {44, 2024, 1944}, {99, 2024, 1999},
        {0, 2024, 2000},  {24, 2024, 2024}, {7, 2007, 2007},  {26, 2007, 2026},
        {27, 2007, 1927}, {0, 2081, 2100},  {1, 2081, 2001},  {2007, 2024, 2007},
        {-1, 2024, -1},   {100, 2024, 100},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JulianDate::ShortYearToFullYear(c.shortYear, c.currentYear), c.expected)
            << c.shortYear << " in " << c.currentYear;
    }
    // Without a second argument the current local year is used. The three checks take its own year
    // and both sides of the upper edge, where 20 years ahead becomes 80 years back.
    const int thisYear = currentLocalYear();
    EXPECT_EQ(JulianDate::ShortYearToFullYear(thisYear % 100), thisYear);
    EXPECT_EQ(JulianDate::ShortYearToFullYear((thisYear + 19) % 100), thisYear + 19);
    EXPECT_EQ(JulianDate::ShortYearToFullYear((thisYear + 20) % 100), thisYear - 80);
}

TEST(Date, ViewDateOverridesTodayUntilReset)
{
    const Date june1(2006, 6, 1);
    const int realYear = currentLocalYear();
    {
        // Ends with the enclosing block, so the checks after it see the real date again.
        ViewDate view(june1);
        EXPECT_TRUE(Date::isViewDateSet());
        // A default date is today, which here means the view date.
        EXPECT_EQ(Date(), june1);
        EXPECT_EQ(Date::viewDate(), june1);
        EXPECT_EQ(Date::todayString(0), str("1/6/2006"));
        // systemToday does not follow the view date.
        EXPECT_NE(Date::systemToday(), june1);
        EXPECT_EQ(Date::systemToday().year(), realYear);
    }
    EXPECT_FALSE(Date::isViewDateSet());
    EXPECT_EQ(Date(), Date::systemToday());
    EXPECT_EQ(Date::viewDate(), Date::systemToday()); // the day of the reset
}

TEST(Date, FridaysAndWeekendsAroundDecember2006)
{
    // lastFriday is strictly earlier than today, so Friday the 15th gives the 8th.
    // previousWeekFriday belongs to the week before the one starting on Monday, so it stays at the
    // 8th through Sunday the 17th and moves to the 15th on Monday.
    const struct { int day; int previousWeekFriday; int lastFriday; bool weekend; } cases[] = {
        {11, 8, 8, false},   // Monday
        {15, 8, 8, false},   // Friday
        {16, 8, 15, true},   // Saturday
        {17, 8, 15, true},   // Sunday
        {18, 15, 15, false}, // Monday after
    };
    for (const auto& c : cases) {
        ViewDate view(Date(2006, 12, c.day));
        EXPECT_EQ(Date::previousWeekFriday(), Date(2006, 12, c.previousWeekFriday)) << c.day;
        EXPECT_EQ(Date::lastFriday(), Date(2006, 12, c.lastFriday)) << c.day;
        EXPECT_EQ(Date().isWeekend(), c.weekend) << c.day;
    }
}

TEST(Date, OrdersByDayNumber)
{
    const Date early(2006, 12, 31), late(2007, 1, 1);
    EXPECT_TRUE(early < late && late > early && early <= late && late >= early && early != late);
    EXPECT_TRUE(early <= early && early >= early && early == Date(2006, 12, 31));
    EXPECT_FALSE(late < early || early > late || late <= early);
    // The later date is inserted first, so finding the earlier one in front shows that the map
    // sorts by the date's own ordering.
    std::map<Date, int> byDate{{late, 2}, {early, 1}};
    EXPECT_EQ(byDate.begin()->first, early);
}

// Random days across four centuries, each checked in every format against the
// C library's calendar, read back, and used as "today" for the Friday rules.
TEST(Date, RandomDaysAgreeWithTheCLibrary)
{
    // A fixed seed makes a failing day turn up again on the next run.
    std::mt19937 random(20070305);
    // Both ends are included.
    std::uniform_int_distribution<long> days(Date(1700, 1, 1).julianDay(), Date(2199, 12, 31).julianDay());
    const int thisYear = currentLocalYear();
    for (int i = 0; i < 4000; ++i) {
        const long number = days(random);
        const CivilDay expected = civilFromCLibrary(number);
        const Date date((FX::FXuint)number);
        const std::string d = std::to_string(expected.day), m = std::to_string(expected.month),
                          y = std::to_string(expected.year);
        SCOPED_TRACE(y + "-" + m + "-" + d);

        // Assertions, and not expectations, so the first wrong day ends the test instead of
        // filling the output with thousands of failures.
        ASSERT_EQ(date.year(), expected.year);
        ASSERT_EQ(date.month(), expected.month);
        ASSERT_EQ(date.day(), expected.day);
        ASSERT_EQ(date.dayOfWeek(), expected.weekday);
        ASSERT_EQ(Date(expected.year, expected.month, expected.day), date);

        const std::string dayMonthYear = d + "/" + m + "/" + y;
        // Pads to two digits, so 1807 becomes "07".
        const std::string yy = (expected.year % 100 < 10 ? "0" : "") + std::to_string(expected.year % 100);
        const std::string middle = d + "-" + JulianDate::shortMonthName(expected.month).toUTF8() + "-" + yy;
        const struct { int format; std::string text; } forms[] = {
            {0, dayMonthYear}, {1, dayMonthYear}, {2, m + "/" + d + "/" + y}, {3, y + "/" + m + "/" + d}, {5, middle},
        };
        for (const auto& form : forms) {
            ASSERT_EQ(date.toString(form.format), String(form.text)) << "format " << form.format;
            // Format 5 drops the century, so its text leads back to the same day only for years
            // inside the two-digit window. Other years are checked for writing alone.
            const bool yearRecoverable = form.format != 5 || (expected.year >= thisYear - 80 && expected.year <= thisYear + 19);
            if (yearRecoverable) {
                ASSERT_EQ(Date(String(form.text), form.format), date) << "format " << form.format;
            }
        }

        // Lives until the end of this turn, so the next day starts without a view date.
        ViewDate view(date);
        // lastFriday: the nearest earlier day that is a Friday.
        long friday = number - 1;
        while (civilFromCLibrary(friday).weekday != 5) --friday;
        ASSERT_EQ(Date::lastFriday().julianDay(), FX::FXuint(friday));
        // previousWeekFriday: the Friday three days before this week's Monday.
        const long monday = number - (expected.weekday + 6) % 7;
        // (weekday + 6) % 7 is the number of days since Monday: 0 for Monday and 6 for Sunday. For
        // Sunday 17 December 2006 that leads to Monday the 11th, and three days less to Friday the
        // 8th.
        ASSERT_EQ(Date::previousWeekFriday().julianDay(), FX::FXuint(monday - 3));
        ASSERT_EQ(date.isWeekend(), expected.weekday == 0 || expected.weekday == 6);
    }
}

TEST(Date, LocaleFormatGoesThroughThePlatform)
{
    {
        // The inner block gives this locale up before the next one is pinned.
        TimeLocale c("C.UTF-8"); // the C locale's short date is %m/%d/%y
        ASSERT_TRUE(c.active());
        EXPECT_EQ(Date(2007, 3, 5).toString(6), str("03/05/07"));
        EXPECT_EQ(Date(str("03/05/07"), 6), Date(2007, 3, 5));
        // Reading is strict about the padding: the same day without its leading zeros is refused.
        EXPECT_EQ(fromStringFailure(str("3/5/07"), 6), str("Date::fromString - not in local format: 3/5/07"));
        // The locale format does not accept a day in 1600, which is why the random days below
        // start with 1601.
        EXPECT_EQ(toStringFailure(Date(1600, 1, 1), 6), str("LinuxPlatform::shortDateFormat - invalid date: 1/1/1600"));
    }
    TimeLocale us("en_US.UTF-8"); // %m/%d/%Y
    // The system may lack this locale, and without it the expected texts below would not apply.
    REQUIRE_PRECONDITION(us.active()) << "en_US.UTF-8 is not installed";
    std::mt19937 random(1104);
    // The year is written in full here, so the two-digit window does not narrow the range and each
    // day can be read back.
    std::uniform_int_distribution<long> days(Date(1601, 1, 1).julianDay(), Date(9999, 12, 31).julianDay());
    for (int i = 0; i < 2000; ++i) {
        const Date date((FX::FXuint)days(random));
        const CivilDay expected = civilFromCLibrary(long(date.julianDay()));
        char text[40]; // room for any int the compiler cannot rule out
        // The expected text comes from the C library's fields, padded as the locale's picture
        // demands, and not from the code under test.
        std::snprintf(text, sizeof text, "%02d/%02d/%04d", expected.month, expected.day, expected.year);
        ASSERT_EQ(date.toString(6), str(text));
        ASSERT_EQ(Date(str(text), 6), date) << text;
    }
}
