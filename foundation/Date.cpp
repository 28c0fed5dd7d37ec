#include "foundation/Date.h"

#include "foundation/Exception.h"
#include "foundation/Platform.h"

namespace Korvel {

namespace {

constexpr int localShortDateFormat = 6;
constexpr int middleDateFormat = 5;

String twoDigits(int value)
{
    const int lastTwo = (value % 100 + 100) % 100;
    return String(1, char16_t(u'0' + lastTwo / 10)) + char16_t(u'0' + lastTwo % 10);
}

} // namespace

bool Date::s_viewDateSet = false;
std::mutex Date::s_viewDateLock;
Date Date::s_viewDate = Date::systemToday();

// The clock is read only when no view date stands in for it.
Date::Date() : JulianDate(FX::FXuint(0))
{
    {
        std::lock_guard<std::mutex> guard(s_viewDateLock);
        if (s_viewDateSet) {
            setJulian(s_viewDate.julianDay());
            return;
        }
    }
    setJulian(JulianDate().julianDay());
}

// Starts from day 0, not today: reading the clock and the time zone would cost
// more than the parse, and every date of a loaded file comes through here.
Date::Date(const String& text, int format) : JulianDate(FX::FXuint(0))
{
    fromString(text, format);
}

String Date::toString(int format) const
{
    if (format == localShortDateFormat) return Platform::Instance()->shortDateFormat(*this);
    int y, m, d;
    jul2greg(julianDay(), y, m, d);
    const String day = String::fromLong(d);
    const String month = String::fromLong(m);
    const String year = String::fromLong(y);
    switch (format) {
    case 0:
    case 1:
        return day + u"/" + month + u"/" + year;
    case 2:
        return month + u"/" + day + u"/" + year;
    case 3:
        return year + u"/" + month + u"/" + day;
    case middleDateFormat:
        // Written in the layout format 5 reads, so that it round-trips.
        return day + u"-" + shortMonthName(m) + u"-" + twoDigits(y);
    default:
        throw Exception(String(u"Date::toString - unknown format"));
    }
}

void Date::fromString(const String& text, int format)
{
    if (format == localShortDateFormat) {
        if (!Platform::Instance()->parseShortDate(text, *this))
            throw Exception(u"Date::fromString - not in local format: " + text);
        return;
    }
    readSeparatedFields(text, format);
}

namespace {

// The number of text[begin, end) as String::toLong reads it. Plain digits, the
// dates of every file, are read in place.
long fieldNumber(const String& text, size_t begin, size_t end)
{
    if (end > begin && end - begin <= 9) {
        long value = 0;
        size_t i = begin;
        for (; i < end && text[i] >= u'0' && text[i] <= u'9'; ++i) value = value * 10 + (text[i] - u'0');
        if (i == end) return value;
    }
    return text.substr(begin, end - begin).toLong();
}

} // namespace

// Every format but 6: three numbers between two separators. The checks come in
// a fixed order, so a text without a separator reports that even for a format
// that does not exist.
void Date::readSeparatedFields(const String& text, int format)
{
    const Fields fields = separatedFields(text, format);
    setDate(fields.year, fields.month, fields.day);
}

Date::Fields Date::separatedFields(const String& text, int format)
{
    const char16_t separator = format == middleDateFormat ? u'-' : u'/';
    const size_t first = text.find(separator);
    if (first == String::npos) throw Exception(u"Date::fromString - no separator: " + text);
    const size_t second = text.find(separator, first + 1);
    if (second == String::npos) throw Exception(u"Date::fromString - no separator2: " + text);
    const int number1 = int(fieldNumber(text, 0, first));
    const int number3 = int(fieldNumber(text, second + 1, text.size()));

    if (format == 0 || format == 1) return {number3, int(fieldNumber(text, first + 1, second)), number1};
    if (format == 2) return {number3, number1, int(fieldNumber(text, first + 1, second))};
    if (format == 3) return {number1, int(fieldNumber(text, first + 1, second)), number3};
    if (format == middleDateFormat) {
        const int month = monthFromShortName(text.substr(first + 1, second - first - 1).toNarrow());
        if (month == -1) throw Exception(u"Date::fromString - DATE_DISPLAY_MIDDATE1 unknown month: " + text);
        return {ShortYearToFullYear(number3), month, number1};
    }
    throw Exception(u"Date::fromString - bad format: " + text);
}

namespace {

// The white space the number reader skips around a number (String::toLong).
bool isSpaceAround(char16_t unit)
{
    if (unit > u' ' && unit < 0x85) return false;
    return unit == u' ' || (unit >= u'\t' && unit <= u'\r') || unit == 0x85 || unit == 0xA0 || unit == 0x1680 ||
           (unit >= 0x2000 && unit <= 0x200A) || unit == 0x2028 || unit == 0x2029 || unit == 0x202F ||
           unit == 0x205F || unit == 0x3000;
}

// Whether text[begin, end) is a number the reader takes whole: plain digits,
// with nothing but white space around them. String::toLong would read "1.5"
// or "26x" as the number they start with.
bool isPlainNumber(const String& text, size_t begin, size_t end)
{
    while (begin < end && isSpaceAround(text[begin])) ++begin;
    while (end > begin && isSpaceAround(text[end - 1])) --end;
    if (end <= begin || end - begin > 9) return false;
    for (size_t i = begin; i < end; ++i)
        if (text[i] < u'0' || text[i] > u'9') return false;
    return true;
}

// Whether the numbers between the separators of a text that separatedFields
// reads are written exactly: the month of format 5 is its name, checked there.
bool hasPlainNumbers(const String& text, int format)
{
    const char16_t separator = format == middleDateFormat ? u'-' : u'/';
    const size_t first = text.find(separator);
    const size_t second = first == String::npos ? String::npos : text.find(separator, first + 1);
    if (second == String::npos || text.find(separator, second + 1) != String::npos) return false;
    return isPlainNumber(text, 0, first) && isPlainNumber(text, second + 1, text.size()) &&
           (format == middleDateFormat || isPlainNumber(text, first + 1, second));
}

} // namespace

bool Date::namesCalendarDay(const String& text, int format)
{
    if (format == localShortDateFormat) {
        Date read;
        return Platform::Instance()->parseShortDate(text, read);
    }
    if (!hasPlainNumbers(text, format)) return false;
    try {
        const Fields fields = separatedFields(text, format);
        return fields.year >= 1 && fields.year <= 9999 && fields.month >= 1 && fields.month <= 12 &&
               fields.day >= 1 && fields.day <= daysInMonth(fields.year, fields.month);
    } catch (const Exception&) {
        return false;
    }
}

String Date::todayString(int format)
{
    return Date().toString(format);
}

Date Date::systemToday()
{
    return Date(JulianDate().julianDay());
}

Date Date::viewDate()
{
    std::lock_guard<std::mutex> guard(s_viewDateLock);
    return s_viewDate;
}

bool Date::isViewDateSet()
{
    std::lock_guard<std::mutex> guard(s_viewDateLock);
    return s_viewDateSet;
}

void Date::setViewDate(const Date& date)
{
    std::lock_guard<std::mutex> guard(s_viewDateLock);
    s_viewDate = date;
    s_viewDateSet = true;
}

void Date::resetViewDate()
{
    const Date today = systemToday();
    std::lock_guard<std::mutex> guard(s_viewDateLock);
    s_viewDate = today;
    s_viewDateSet = false;
}

bool Date::isWeekend() const
{
    const int weekday = dayOfWeek();
    return weekday == 0 || weekday == 6;
}

Date Date::previousWeekFriday()
{
    Date result;
    const int weekday = result.dayOfWeek();
    result.addDays(weekday == 0 ? -9 : -(2 + weekday));
    return result;
}

Date Date::lastFriday()
{
    Date result;
    const int weekday = result.dayOfWeek();
    result.addDays(weekday == 6 ? -1 : -(2 + weekday));
    return result;
}

} // namespace Korvel
