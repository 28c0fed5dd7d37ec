/*
 * Works out a month's figures by summing over the table's portfolios first and dividing
 * afterwards, so a large portfolio weighs more in a percentage than a small one. Capital, returns
 * and brokerage first check that no portfolio still waits for a record they need. The readings go
 * through the shared PerformanceRecords, so both pointers must be set before any member other than
 * the static helpers is called.
 */
#include "tables/PerformancePeriod.h"

#include "records/SharePortfolioUser.h"
#include "tables/PerformanceRecords.h"

#include <cmath>

namespace Korvel {

std::optional<double> PerformancePeriod::totalCapital() const
{
    if (awaitsRecord(to)) return std::nullopt;
    double total = 0.0;
    for (const SharePortfolioUser* portfolio : *portfolios)
        if (records->hasRecord(*portfolio, to)) total += records->capital(*portfolio, to);
    return total;
}

// With to on 31 March, 3 months start at 31 December. Capital going from 1000 to 1200 with 100
// paid in gives (1200 - 1000 - 100) / 1000 x 100 = 10 %.
std::optional<double> PerformancePeriod::returnOverMonths(int months) const
{
    const Date start = monthEnd(to, months);
    if (awaitsRecord(start) || awaitsRecord(to)) return std::nullopt;
    double endCapital = 0.0;
    double startCapital = 0.0;
    Decimal flows;
    for (const SharePortfolioUser* portfolio : *portfolios) {
        // A portfolio lacking either end is left out of all three sums; its capital or flows at
        // one end alone would pass for a gain or loss.
        if (!records->hasRecord(*portfolio, start) || !records->hasRecord(*portfolio, to)) continue;
        endCapital += records->capital(*portfolio, to);
        startCapital += records->capitalMeasuredFrom(*portfolio, start, to);
        flows = flows + records->flow(*portfolio, start, to);
    }
    if (isZeroAtFourDecimals(startCapital)) return std::nullopt;
    return (endCapital - startCapital - flows.toDouble()) / startCapital * 100.0;
}

std::optional<double> PerformancePeriod::brokeragePercent() const
{
    if (awaitsRecord(from)) return std::nullopt;
    double capital = 0.0;
    for (const SharePortfolioUser* portfolio : *portfolios)
        if (records->hasRecord(*portfolio, from)) capital += records->capital(*portfolio, from);
    if (isZeroAtFourDecimals(capital)) return std::nullopt;
    return records->brokerage(*portfolios, from, to).toDouble() / capital * 100.0;
}

double PerformancePeriod::externalFlow() const
{
    Decimal flow;
    for (const SharePortfolioUser* portfolio : *portfolios) flow = flow + records->flow(*portfolio, from, to);
    return flow.toDouble();
}

std::optional<double> PerformancePeriod::indexPrice(const Date& day) const
{
    if (portfolios->size() != 1) return std::nullopt;
    return records->indexPrice(*portfolios->front(), day);
}

// An index going from 200 to 210 gives 5 %. Either price missing leaves no figure.
std::optional<double> PerformancePeriod::indexReturnOverMonths(int months) const
{
    const std::optional<double> endPrice = indexPrice(to);
    if (!endPrice) return std::nullopt;
    const std::optional<double> startPrice = indexPrice(monthEnd(to, months));
    if (!startPrice) return std::nullopt;
    return (*endPrice - *startPrice) / *startPrice * 100.0;
}

bool PerformancePeriod::indexPortfolioHasRecord(const Date& day) const
{
    return portfolios->size() == 1 && records->hasRecord(*portfolios->front(), day);
}

bool PerformancePeriod::awaitsRecord(const Date& day) const
{
    for (const SharePortfolioUser* portfolio : *portfolios)
        if (records->awaitsRecord(*portfolio, day)) return true;
    return false;
}

Date PerformancePeriod::monthEnd(const Date& day, int monthsBack)
{
    // Months counted from year 0, so that going back crosses years by plain division.
    const long month = long(day.year()) * 12 + (day.month() - 1) - monthsBack;
    // January 2024 less one month is 24288 - 1 = 24287, which gives year 2023, remainder 11, so
    // December. Division truncates towards zero, so negative counts are shifted by 11 to round
    // down instead.
    const int year = int(month >= 0 ? month / 12 : (month - 11) / 12);
    const int monthOfYear = int(month - long(year) * 12) + 1;
    return Date(year, monthOfYear, JulianDate::daysInMonth(year, monthOfYear));
}

int PerformancePeriod::monthsSinceYearStart(int firstMonth, int toMonth)
{
    // The 13 is a year's 12 months plus the first month itself: November to February is 2 - 11 +
    // 13 = 4.
    return firstMonth <= toMonth ? toMonth - firstMonth + 1 : toMonth - firstMonth + 13;
}

bool PerformancePeriod::isZeroAtFourDecimals(double amount)
{
    // The sign is left out: a sum of amounts that cancel may come out as a
    // tiny negative residue, which is written "-0.0000".
    static const String zero = String::fromDouble(0.0, 4);
    // Comparing the written text makes 0.00004 zero and 0.0001 not.
    return String::fromDouble(std::fabs(amount), 4) == zero;
}

} // namespace Korvel
