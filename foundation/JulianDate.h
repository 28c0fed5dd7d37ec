#pragma once

#include "foundation/String.h"

#include <fxver.h>
#include <fxdefs.h>
#include <FXDate.h>

#include <ctime>
#include <string>

namespace Korvel {

// A Gregorian calendar day held as its Julian day number (1 January 2000 is
// 2451545, consecutive days have consecutive numbers), on the toolkit's date
// class, which keeps the number.
//
// The calendar arithmetic is done here in 64 bits rather than by the toolkit:
// FXDate aborts the process on a month or day out of range and miscounts day
// numbers above about 536 million, while dates read from user text may carry
// any numbers. Every day number from 0 (24 November 4714 BC) to 2^32 - 1 maps to
// a calendar date, and out-of-range fields are carried into the next unit.
class JulianDate : public FX::FXDate
{
public:
    // Today's local date from the clock.
    JulianDate();
    explicit JulianDate(FX::FXuint julianDay) : FX::FXDate(julianDay) {}
    JulianDate(int year, int month, int day);
    JulianDate(const JulianDate& other) = default;
    JulianDate& operator=(const JulianDate& other) = default;
    virtual ~JulianDate() = default;

    FX::FXuint julianDay() const { return getJulian(); }

    int day() const;
    int month() const;
    int year() const;
    // 0 for Sunday, 1 Monday, ... 6 Saturday.
    int dayOfWeek() const;
    int daysThisMonth() const;

    // Moves the date n days; n may be negative.
    void addDays(int n);
    // Moves the date n calendar months; a day beyond the end of the target month
    // becomes its last day (31 March - 1 month = 28 or 29 February).
    void addMonths(int n);
    // This day number minus the other's: positive when the other date is earlier.
    long daysSince(const JulianDate& other) const;

    // Sets the calendar date. A month outside 1-12 carries into the year, a day
    // outside the month into the neighbouring months (day 0 is the last day of the
    // month before, 31 February is 3 March in a common year). Dates outside the
    // range of day numbers become the first or last representable day.
    void setDate(int year, int month, int day);

    static void jul2greg(FX::FXuint julianDay, int& year, int& month, int& day);
    static FX::FXuint greg2jul(int year, int month, int day);
    static int daysInMonth(int year, int month);

    // "January" ... "December" and "Jan" ... "Dec" for month 1-12; empty otherwise.
    static String monthName(int month);
    static String shortMonthName(int month);
    // 1-12 for "Jan" ... "Dec" in any letter case, -1 for anything else.
    static int monthFromShortName(const std::string& name);

    // A year of 0-99 becomes the year ending in those digits that lies at most 80
    // years before and 19 years after the current year; any other year is taken
    // as already written in full.
    static int ShortYearToFullYear(int year);
    static int ShortYearToFullYear(int year, int currentYear);

    // The clock today is read from: the system's, unless a clock of its own
    // stands in for it (a test's clock set wrong, as a user's may be); null
    // puts the system's back.
    using Clock = std::time_t (*)();
    static void setClock(Clock clock);
};

} // namespace Korvel
