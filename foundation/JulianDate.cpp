/*
 * Converts between Gregorian dates and the day number held in the toolkit's base class, which is
 * the only state a date has. Fields go in through setDate and greg2jul, which carry and clamp
 * them, and come out through jul2greg, which reverses the same March-based arithmetic. Day and
 * month moves work on the number or the fields in 64 bits and store the result again. The clock
 * pointer is shared by the whole process and affects just the calls that ask for today.
 */
#include "foundation/JulianDate.h"

#include <atomic>
#include <cstdint>
#include <ctime>

namespace Korvel {

namespace {

// Julian day number of 1 March of year 0 (proleptic Gregorian), the origin of
// the era arithmetic below: counting from March puts the leap day last.
constexpr std::int64_t marchFirstOfYearZero = 1721120;
// 400 years of 365 days plus 97 leap days (100 - 4 + 1).
constexpr std::int64_t daysPer400Years = 146097;
constexpr std::int64_t lastDayNumber = 0xFFFFFFFFll;

const char* const longMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
const char* const shortMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Rounds down where C++ division rounds towards zero: -1 / 400 gives -1, not 0. With a positive
// divisor the remainder left over is then never negative, which the era and month arithmetic
// relies on.
std::int64_t floorDivide(std::int64_t value, std::int64_t divisor)
{
    std::int64_t quotient = value / divisor;
    return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

// Day number of the given day of a month; month must be 1-12, the day may run
// past either end of the month.
std::int64_t dayNumberOf(std::int64_t year, int month, std::int64_t day)
{
    // January and February count as the last months of the year before. 1 January 2000 becomes
    // year 1999, era 4, year 399 of it, month 10 and day 306, so 1721120 + 4 * 146097 + 146037 =
    // 2451545.
    if (month <= 2) --year;
    const std::int64_t era = floorDivide(year, 400);
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t monthFromMarch = month > 2 ? month - 3 : month + 9;
    // Days before the month, counted from March: 0, 31, 61, 92 and so on.
    const std::int64_t dayOfYear = (153 * monthFromMarch + 2) / 5;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return marchFirstOfYearZero + era * daysPer400Years + dayOfEra + (day - 1);
}

bool isLeapYear(std::int64_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Null means the system's clock. Relaxed order is enough, as no other data is published with the
// pointer.
std::atomic<JulianDate::Clock> clockInUse{nullptr};

char upperAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

} // namespace

// Today on the local calendar. localtime_r reads the time zone once per
// process, where the toolkit's localtime looks at the zone file again on every
// call: a rebuild of the daily records asks for today many thousand times.
JulianDate::JulianDate() : FX::FXDate(FX::FXuint(0))
{
    const Clock clock = clockInUse.load(std::memory_order_relaxed);
    const std::time_t now = clock ? clock() : std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    setDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

JulianDate::JulianDate(int year, int month, int day) : FX::FXDate(FX::FXuint(0))
{
    setDate(year, month, day);
}

void JulianDate::jul2greg(FX::FXuint julianDay, int& year, int& month, int& day)
{
    const std::int64_t sinceOrigin = std::int64_t(julianDay) - marchFirstOfYearZero;
    const std::int64_t era = floorDivide(sinceOrigin, daysPer400Years);
    const std::int64_t dayOfEra = sinceOrigin - era * daysPer400Years;
    // Takes the leap days out before dividing by 365. The last term matters on the era's final
    // day, 146096: 146096 - 100 + 4 - 1 = 145999 gives year 399, where 146000 would give 400.
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    day = int(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    month = int(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    year = int(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

FX::FXuint JulianDate::greg2jul(int year, int month, int day)
{
    // Month 0 of 2024 is month count 24287, which splits into year 2023 and month 12.
    const std::int64_t monthsFromYearZero = std::int64_t(year) * 12 + (std::int64_t(month) - 1);
    const std::int64_t fullYear = floorDivide(monthsFromYearZero, 12);
    const int monthOfYear = int(monthsFromYearZero - fullYear * 12) + 1;
    std::int64_t number = dayNumberOf(fullYear, monthOfYear, day);
    // Clamped while still 64 bits wide; the conversion to FXuint would wrap instead.
    if (number < 0) number = 0;
    if (number > lastDayNumber) number = lastDayNumber;
    return FX::FXuint(number);
}

int JulianDate::daysInMonth(int year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return (month == 2 && isLeapYear(year)) ? 29 : days[month - 1];
}

// Each of these getters repeats the whole conversion, so code that needs several fields does
// better with one jul2greg call.
int JulianDate::day() const
{
    int y, m, d;
    jul2greg(julianDay(), y, m, d);
    return d;
}

int JulianDate::month() const
{
    int y, m, d;
    jul2greg(julianDay(), y, m, d);
    return m;
}

int JulianDate::year() const
{
    int y, m, d;
    jul2greg(julianDay(), y, m, d);
    return y;
}

// Widened first, so that adding 1 to the largest day number does not wrap to 0.
int JulianDate::dayOfWeek() const
{
    // Day number 0 was a Monday.
    return int((std::int64_t(julianDay()) + 1) % 7);
}

int JulianDate::daysThisMonth() const
{
    int y, m, d;
    jul2greg(julianDay(), y, m, d);
    return daysInMonth(y, m);
}

void JulianDate::addDays(int n)
{
    std::int64_t number = std::int64_t(julianDay()) + n;
    if (number < 0) number = 0;
    if (number > lastDayNumber) number = lastDayNumber;
    setJulian(FX::FXuint(number));
}

void JulianDate::addMonths(int n)
{
    int y, m, d;
    jul2greg(julianDay(), y, m, d);
    const std::int64_t monthsFromYearZero = std::int64_t(y) * 12 + (m - 1) + n;
    const std::int64_t targetYear = floorDivide(monthsFromYearZero, 12);
    const int targetMonth = int(monthsFromYearZero - targetYear * 12) + 1;
    // Without this cap setDate would carry the surplus days: 31 January 2024 plus one month would
    // be 2 March, not 29 February.
    const int lastDay = daysInMonth(int(targetYear), targetMonth);
    setDate(int(targetYear), targetMonth, d > lastDay ? lastDay : d);
}

long JulianDate::daysSince(const JulianDate& other) const
{
    return long(julianDay()) - long(other.julianDay());
}

void JulianDate::setDate(int year, int month, int day)
{
    setJulian(greg2jul(year, month, day));
}

String JulianDate::monthName(int month)
{
    return (month >= 1 && month <= 12) ? String(longMonthNames[month - 1]) : String();
}

String JulianDate::shortMonthName(int month)
{
    return (month >= 1 && month <= 12) ? String(shortMonthNames[month - 1]) : String();
}

int JulianDate::monthFromShortName(const std::string& name)
{
    // The length check also keeps the indexing below within the name.
    if (name.size() != 3) return -1;
    for (int month = 1; month <= 12; ++month) {
        const char* candidate = shortMonthNames[month - 1];
        bool same = true;
        for (size_t i = 0; i < 3 && same; ++i) same = upperAscii(name[i]) == upperAscii(candidate[i]);
        if (same) return month;
    }
    return -1;
}

int JulianDate::ShortYearToFullYear(int year)
{
    return ShortYearToFullYear(year, JulianDate().year());
}

int JulianDate::ShortYearToFullYear(int year, int currentYear)
{
    if (year < 0 || year > 99) return year;
    // The window runs from currentYear - 80 to currentYear + 19: exactly one year
    // in it ends in the given two digits.
    const int windowStart = currentYear - 80;
    // The second modulo keeps the digits in 0-99 when the window starts before year 0.
    const int startDigits = int(((windowStart % 100) + 100) % 100);
    // For 2024 the window starts at 1944: 44 has offset 0 and stays 1944, while 30 has offset 86
    // and becomes 2030.
    const int offset = ((year - startDigits) % 100 + 100) % 100;
    return windowStart + offset;
}

void JulianDate::setClock(Clock clock)
{
    clockInUse.store(clock, std::memory_order_relaxed);
}

} // namespace Korvel
