#pragma once

#include "foundation/JulianDate.h"
#include "foundation/String.h"

#include <mutex>

namespace Korvel {

// The calendar date of the whole system: a whole day without time of day,
// written and read in the display formats by number:
//   0 and 1  day/month/year        (the form of every date in the XML files)
//   2        month/day/year
//   3        year/month/day
//   5        day-Mon-yy            ("13-Dec-06", the quote site's form)
//   6        the user's locale short date (through Platform)
// Numbers are written without padding and years in full in formats 0 to 3.
//
// Date() is "today" for the whole system: the system date, or the view date
// while the user has set one. Code that must ignore the view date uses
// systemToday().
class Date : public JulianDate
{
public:
    Date();
    explicit Date(FX::FXuint julianDay) : JulianDate(julianDay) {}
    Date(int year, int month, int day) : JulianDate(year, month, day) {}
    // Throws what fromString throws.
    Date(const String& text, int format);
    Date(const Date& other) = default;
    Date& operator=(const Date& other) = default;
    ~Date() override = default;

    // Throws Exception "Date::toString - unknown format" for a format other than 0-3, 5, 6.
    String toString(int format) const;
    // Sets this date from the text; throws Exception with the reason and the text.
    // After a failure the value of this date is unspecified.
    void fromString(const String& text, int format);
    static String todayString(int format);
    // Whether fromString reads the text as the very day it names: each number
    // plain digits with nothing but white space around them, no field out of
    // its range, to be carried into the next, and a year from 1 to 9999.
    static bool namesCalendarDay(const String& text, int format);

    bool operator==(const Date& other) const { return julianDay() == other.julianDay(); }
    bool operator!=(const Date& other) const { return julianDay() != other.julianDay(); }
    bool operator<(const Date& other) const { return julianDay() < other.julianDay(); }
    bool operator>(const Date& other) const { return julianDay() > other.julianDay(); }
    bool operator<=(const Date& other) const { return julianDay() <= other.julianDay(); }
    bool operator>=(const Date& other) const { return julianDay() >= other.julianDay(); }

    // The system date, whatever the view date.
    static Date systemToday();
    // The stored view date, whether or not it is in force.
    static Date viewDate();
    static bool isViewDateSet();
    static void setViewDate(const Date& date);
    // Leaves the view date: Date() follows the system clock again.
    static void resetViewDate();

    bool isWeekend() const;
    // The Friday of the week (Monday to Sunday) before the one Date() lies in.
    static Date previousWeekFriday();
    // The latest Friday strictly before Date().
    static Date lastFriday();

private:
    struct Fields
    {
        int year;
        int month;
        int day;
    };
    void readSeparatedFields(const String& text, int format);
    // The fields of a text in a format of separated numbers, unchecked; throws
    // as fromString does.
    static Fields separatedFields(const String& text, int format);

    // The view date is process-wide. Its day and its flag change together under
    // s_viewDateLock, so no thread ever sees the day of one view date with the flag
    // of another; the application's main lock is not needed for that.
    static Date s_viewDate;
    static bool s_viewDateSet;
    static std::mutex s_viewDateLock;
};

// Whether a record's date lies in the future: after the real system date,
// whatever view date is set. A check of many records reads the clock once and
// passes the day it read; the clock and the time zone cost more than the
// comparison.
inline bool isInTheFuture(const Date& date, const Date& today = Date::systemToday())
{
    return date > today;
}

} // namespace Korvel
