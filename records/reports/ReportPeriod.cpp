#include "records/reports/ReportPeriod.h"

#include "foundation/Exception.h"
#include "records/country/CountryOptions.h"

namespace Korvel {

namespace {

// Any year's 1 January: calendar periods are those of a year starting then.
const Date calendarYearStart(2000, 1, 1);

// Years starting on the day and month of yearStart divide into spans of the
// given months, each counted from the year's start; the span before the one
// that holds the day.
ReportPeriod spanBefore(const char16_t* title, const Date& yearStart, const Date& day, int months)
{
    const Date yearBegin = financialYearStart(yearStart, day);
    Date current = yearBegin;
    int index = 0;
    for (int i = 1; i * months < 12; ++i) {
        Date next = yearBegin;
        next.addMonths(i * months);
        if (next > day) break;
        current = next;
        index = i;
    }
    Date previous = yearBegin;
    if (index == 0) {
        Date lastDayBefore = yearBegin;
        lastDayBefore.addDays(-1);
        previous = financialYearStart(yearStart, lastDayBefore);
        previous.addMonths(12 - months);
    } else {
        previous.addMonths((index - 1) * months);
    }
    Date to = current;
    to.addDays(-1);
    return ReportPeriod{String(title), previous, to};
}

} // namespace

ReportPeriod ReportPeriod::lastMonth(const Date& day)
{
    return spanBefore(u"Last month", calendarYearStart, day, 1);
}

ReportPeriod ReportPeriod::lastCalendarQuarter(const Date& day)
{
    return spanBefore(u"Last calendar quarter", calendarYearStart, day, 3);
}

ReportPeriod ReportPeriod::lastCalendarYear(const Date& day)
{
    return spanBefore(u"Last calendar year", calendarYearStart, day, 12);
}

ReportPeriod ReportPeriod::lastFinancialQuarter(const Date& day, const Date& yearStart)
{
    return spanBefore(u"Last financial quarter", yearStart, day, 3);
}

ReportPeriod ReportPeriod::lastFinancialYear(const Date& day, const Date& yearStart)
{
    return spanBefore(u"Last financial year", yearStart, day, 12);
}

ReportPeriod ReportPeriod::custom(const Date& from, const Date& to)
{
    if (to < from)
        throw Exception(String(u"ReportPeriod::custom - the period ends before it starts: ") + from.toString(0) +
                        u" to " + to.toString(0));
    return ReportPeriod{String(u"Custom period"), from, to};
}

Date ReportPeriod::dayBefore() const
{
    Date day = from;
    day.addDays(-1);
    return day;
}

} // namespace Korvel
