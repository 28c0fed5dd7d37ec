#pragma once

#include "internet/prices/PriceUpdater.h"
#include "tables/PerformancePeriod.h"
#include "tables/PerformanceRecords.h"
#include "tables/PriceObservation.h"
#include "gui/table/Table.h"

#include <list>
#include <vector>

namespace Korvel {

class SharePortfolioUser;

// The performance of one or more portfolios month by month: one row per
// calendar month, newest on top, from the current month back to the first
// month end at which none of the portfolios has a daily capital record, or
// one waiting on closes (whose figures the row leaves empty until it is
// built). Each row shows the capital at the month's end, the returns over 1
// to 12 months, 3 and 5 years (annualised), the financial and the calendar
// year, the brokerage of the month as a share of capital and the money paid
// in or taken out (PerformancePeriod says how each is reckoned).
//
// A portfolio's own table (noIndex false) adds ten columns of its comparison
// index: its price at the month's end and its change over the same spans.
// They are empty unless the table has exactly one portfolio and that
// portfolio exactly one comparison index. The table of all portfolios
// together ("TotalCapPortfoliosTable") has no index columns.
//
// The table follows the prices: a new current price of a share one of its
// portfolios holds refills the current month's row, a close of the
// comparison index every row, and the end of a pass of price updates tells
// the watcher.
// Both arrive on the price updater's thread with the main mutex held; the
// refill itself runs on the GUI thread (Table::requestRefill).
class PortfolioPerformanceTable : public Table, public PriceUpdater::PricesObserver
{
    FXDECLARE(PortfolioPerformanceTable)

public:
    // Observes the price updater and shows the portfolios' months. The
    // portfolios are not owned and must outlive the table.
    PortfolioPerformanceTable(const std::vector<SharePortfolioUser*>& portfolios, bool noIndex, const String& name,
                              FX::FXComposite* parent, Watcher* watcher);

    // The columns, and one row per month from the current one back.
    void refresh() override;
    // The table has no row menu.
    void showRowMenu(const TableClick& click) override;

    void currentPriceChanged(const String& code, double price) override;
    void historyArrived(const String& code) override;
    void pricesUpdated() override;

    // Whether any of the portfolios holds a share of the code.
    bool holdsCode(const String& code) const;
    // Whether a portfolio of the table compares itself with the index code.
    bool comparesWith(const String& code) const;

    // The portfolios' return over the months that end at the row's end.
    static CellResult returnOverMonths(Row* row, int months);
    // The comparison index's change over the same span.
    static CellResult indexReturnOverMonths(Row* row, int months);
    template <int months>
    static CellResult returnCell(Row* row)
    {
        return returnOverMonths(row, months);
    }
    template <int months>
    static CellResult indexReturnCell(Row* row)
    {
        return indexReturnOverMonths(row, months);
    }

    // The cell functions, one per column.
    static CellResult cellTotalCapital(Row* row);
    static CellResult cellIndex(Row* row);
    static constexpr CellFunction cell1Month = &returnCell<1>;
    static CellResult cellBrokeragePercent(Row* row);
    static constexpr CellFunction cell1MonthIndex = &indexReturnCell<1>;
    static constexpr CellFunction cell3Months = &returnCell<3>;
    static constexpr CellFunction cell3MonthsIndex = &indexReturnCell<3>;
    static constexpr CellFunction cell6Months = &returnCell<6>;
    static constexpr CellFunction cell6MonthsIndex = &indexReturnCell<6>;
    static constexpr CellFunction cell9Months = &returnCell<9>;
    static constexpr CellFunction cell9MonthsIndex = &indexReturnCell<9>;
    static constexpr CellFunction cell12Months = &returnCell<12>;
    static constexpr CellFunction cell12MonthsIndex = &indexReturnCell<12>;
    static CellResult cell3YearsAnnualised(Row* row);
    static CellResult cell3YearsIndexAnnualised(Row* row);
    static CellResult cell5YearsAnnualised(Row* row);
    static CellResult cell5YearsIndexAnnualised(Row* row);
    static CellResult cellFinYear(Row* row);
    static CellResult cellFinYearIndex(Row* row);
    static CellResult cellCalYear(Row* row);
    static CellResult cellCalYearIndex(Row* row);
    static CellResult cellExternalFlow(Row* row);

    // The yearly rate that compounds to the percent over the years:
    // ((1 + percent / 100)^(1 / years) - 1) x 100; 33.1 over 3 years is 10.0.
    // Below -100 % there is none: the result is NaN.
    static double annualise(double percent, unsigned years);

    // One per row, newest first; the rows point at them, so they keep their
    // places until the next refresh.
    std::list<PerformancePeriod> periods;
    std::vector<SharePortfolioUser*> portfolios;
    bool noIndex = false;

protected:
    void addRowsReading(const String& code, std::set<Row*>& rows) const override;
    bool watcherFollows(const String& code) const override;
    void pricesChanged() override;

private:
    PortfolioPerformanceTable(const PortfolioPerformanceTable&) = delete;
    PortfolioPerformanceTable& operator=(const PortfolioPerformanceTable&) = delete;

    void addColumns();
    void addPeriods();

    // Read afresh by every refresh; the prices also by every refill.
    PerformanceRecords m_records;
    PriceObservation m_priceObservation{this};
};

} // namespace Korvel
