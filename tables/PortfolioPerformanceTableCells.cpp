// The cells of the performance table: each reads its row's period.
#include "tables/PortfolioPerformanceTable.h"

#include "records/country/CountryOptions.h"

#include <cmath>

namespace Korvel {

namespace {

// The cast rests on addPeriods having given the row the address of a PerformancePeriod; a row made
// with other data must not reach these cells.
const PerformancePeriod& periodOf(const Row* row)
{
    return *static_cast<const PerformancePeriod*>(row->data);
}

// A missing figure, a NaN and an infinity all give an empty cell, so the NaN that annualise yields
// for a loss beyond 100 % is never shown as a number.
CellResult percentCell(const std::optional<double>& percent)
{
    return percent && std::isfinite(*percent) ? CellResult(*percent, CellResultType::Percent) : emptyCell();
}

CellResult currencyCell(double amount)
{
    return CellResult(amount, CellResultType::Currency);
}

CellResult currencyCell(const std::optional<double>& amount)
{
    return amount ? currencyCell(*amount) : emptyCell();
}

// A return's cell with its value as a yearly rate; an empty return stays empty.
CellResult annualised(const CellResult& total, unsigned years)
{
    // The type tells a figure from an empty cell, so a return of 0 % is still turned into a rate.
    if (total.type != CellResultType::Percent) return total;
    return percentCell(PortfolioPerformanceTable::annualise(total.value, years));
}

// The months since the last day before the financial year's first month; only
// the month of the year's start counts.
int finYearMonths(const Row* row)
{
    // One start serves the rows of every year, since the year's number plays no part in the count.
    const int firstMonth = CountryOptions::Instance()->currentFinYearStart().month();
    return PerformancePeriod::monthsSinceYearStart(firstMonth, periodOf(row).to.month());
}

int calYearMonths(const Row* row)
{
    // The month's number is itself the count of months since 31 December: a row ending in March
    // asks for 3.
    return periodOf(row).to.month();
}

} // namespace

double PortfolioPerformanceTable::annualise(double percent, unsigned years)
{
    // Losses work the same way: -27.1 over 3 years leaves 0.729, whose cube root is 0.9, so the
    // rate is -10.0.
    return (std::pow(1.0 + percent / 100.0, 1.0 / double(years)) - 1.0) * 100.0;
}

CellResult PortfolioPerformanceTable::returnOverMonths(Row* row, int months)
{
    return percentCell(periodOf(row).returnOverMonths(months));
}

CellResult PortfolioPerformanceTable::cellTotalCapital(Row* row)
{
    return currencyCell(periodOf(row).totalCapital());
}

CellResult PortfolioPerformanceTable::cellBrokeragePercent(Row* row)
{
    return percentCell(periodOf(row).brokeragePercent());
}

CellResult PortfolioPerformanceTable::cellExternalFlow(Row* row)
{
    const double flow = periodOf(row).externalFlow();
    // A flow that vanishes at four decimals leaves the cell empty instead of showing a zero
    // amount.
    return PerformancePeriod::isZeroAtFourDecimals(flow) ? emptyCell() : currencyCell(flow);
}

CellResult PortfolioPerformanceTable::cell3YearsAnnualised(Row* row)
{
    // The 36 months and the 3 years state one span, for the return and for its root; change both
    // or neither.
    return annualised(returnOverMonths(row, 36), 3);
}

CellResult PortfolioPerformanceTable::cell5YearsAnnualised(Row* row)
{
    return annualised(returnOverMonths(row, 60), 5);
}

CellResult PortfolioPerformanceTable::cellFinYear(Row* row)
{
    return returnOverMonths(row, finYearMonths(row));
}

CellResult PortfolioPerformanceTable::cellCalYear(Row* row)
{
    return returnOverMonths(row, calYearMonths(row));
}

// ---------------------------------------------------------------- the comparison index

CellResult PortfolioPerformanceTable::indexReturnOverMonths(Row* row, int months)
{
    return percentCell(periodOf(row).indexReturnOverMonths(months));
}

CellResult PortfolioPerformanceTable::cellIndex(Row* row)
{
    const std::optional<double> price = periodOf(row).indexPrice(periodOf(row).to);
    // Plain text with two decimals, without the currency type that the capital and the flow carry.
    return price ? CellResult(String::fromDouble(*price, 2)) : emptyCell();
}

// The index's long-term figure only where the portfolio's own records reach back as far.
CellResult PortfolioPerformanceTable::cell3YearsIndexAnnualised(Row* row)
{
    // A row ending on 10 June 2024 asks for the record of 30 June 2021: the span is counted in
    // month ends, also for the current month.
    if (!periodOf(row).indexPortfolioHasRecord(PerformancePeriod::monthEnd(periodOf(row).to, 36))) return emptyCell();
    return annualised(indexReturnOverMonths(row, 36), 3);
}

CellResult PortfolioPerformanceTable::cell5YearsIndexAnnualised(Row* row)
{
    if (!periodOf(row).indexPortfolioHasRecord(PerformancePeriod::monthEnd(periodOf(row).to, 60))) return emptyCell();
    return annualised(indexReturnOverMonths(row, 60), 5);
}

CellResult PortfolioPerformanceTable::cellFinYearIndex(Row* row)
{
    return indexReturnOverMonths(row, finYearMonths(row));
}

CellResult PortfolioPerformanceTable::cellCalYearIndex(Row* row)
{
    return indexReturnOverMonths(row, calYearMonths(row));
}

} // namespace Korvel
