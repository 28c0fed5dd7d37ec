#pragma once

#include "foundation/Date.h"

#include <optional>
#include <vector>

namespace Korvel {

class PerformanceRecords;
class SharePortfolioUser;

// One month of a performance table and the figures of its portfolios over it.
// The period runs from the last day of the month before (from) to the last
// day of its month (to), or to the current date in the current month.
//
// Returns leave out the money paid in and taken out (the external flows), so
// they measure how the investments did, not how much was added:
//   return = (E - S - F) / S x 100
// with S the capital at the span's start, E at its end and F the flows of the
// days after the start up to and including the end. S is the capital a move
// up to the end is measured from (SharePortfolioUser::capitalMeasuredFrom):
// a code whose price at either end is the portfolio's trade standing in for
// a close moves nothing, as in the gains of the day and of the week. A portfolio takes part in
// a span only when its daily records hold both ends. While a portfolio's
// record of a day the figure needs waits on closes, the figure is not known:
// the other portfolios' never stand for the whole. Flows and brokerage
// count the days after from up to and including to, so a day at a month's end
// counts in one period only.
//
// Figures come from the daily capital records and the portfolio records
// through the table's PerformanceRecords; callers hold the main mutex.
struct PerformancePeriod
{
    Date from;
    Date to;
    // The table's portfolios; not owned.
    const std::vector<SharePortfolioUser*>* portfolios = nullptr;
    // The table's reading of the portfolios' records, shared by its periods.
    PerformanceRecords* records = nullptr;

    // The capital at to, summed over the portfolios with a record of that
    // day; none while one waits on closes for it.
    std::optional<double> totalCapital() const;
    // The return over the months that end at to; none when the capital at the
    // start is zero at four decimals (also when no portfolio holds both ends).
    std::optional<double> returnOverMonths(int months) const;
    // The brokerage of the purchases and sales of the period as a share of
    // the capital at from; none when that capital is zero at four decimals.
    std::optional<double> brokeragePercent() const;
    // The cash paid in less the cash taken out within the period; counted
    // from each portfolio's first record when from has none.
    double externalFlow() const;

    // The comparison index counts only for a period of exactly one portfolio
    // with exactly one comparison index.
    // The index's price of the day; none without an index or a price for it.
    std::optional<double> indexPrice(const Date& day) const;
    // The index's change over the months that end at to; needs no capital record.
    std::optional<double> indexReturnOverMonths(int months) const;
    // Whether the period's one portfolio has a daily record of the day; false
    // with none or several.
    bool indexPortfolioHasRecord(const Date& day) const;
    // Whether a portfolio's record of the day waits on closes.
    bool awaitsRecord(const Date& day) const;

    // The last day of the month that lies monthsBack months before day's
    // month (0: day's own month).
    static Date monthEnd(const Date& day, int monthsBack);
    // The months from the last day before a year's first month up to the end
    // of the month toMonth, for a year that starts in firstMonth (1 to 12 both):
    // July to July 1, July to June 12, January to any month that month.
    static int monthsSinceYearStart(int firstMonth, int toMonth);
    // Whether the amount is written 0.0000 (or -0.0000) at four decimals.
    static bool isZeroAtFourDecimals(double amount);
};

} // namespace Korvel
