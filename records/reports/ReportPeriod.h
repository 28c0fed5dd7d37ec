#pragma once

#include "foundation/Date.h"
#include "foundation/String.h"

namespace Korvel {

// The days a report covers, from and to both included, and the name it is
// shown under. Each period of the Reports menu is the last one completed
// before the day given (today, or the view date while one is set): the
// month, the quarter and the year before the one the day lies in. Financial
// quarters and years start on the day and month of the financial year's
// start.
struct ReportPeriod
{
    String title;
    Date from;
    Date to;

    static ReportPeriod lastMonth(const Date& day);
    static ReportPeriod lastCalendarQuarter(const Date& day);
    static ReportPeriod lastCalendarYear(const Date& day);
    static ReportPeriod lastFinancialQuarter(const Date& day, const Date& yearStart);
    static ReportPeriod lastFinancialYear(const Date& day, const Date& yearStart);
    // Throws Exception when to lies before from.
    static ReportPeriod custom(const Date& from, const Date& to);

    // The day before from: the figures at the period's start are those at its end.
    Date dayBefore() const;
};

} // namespace Korvel
