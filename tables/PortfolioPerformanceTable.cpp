#include "tables/PortfolioPerformanceTable.h"

#include "foundation/MainMutex.h"
#include "records/SharePortfolioUser.h"
#include "records/elements/XMLHeldShare.h"
#include "records/elements/XMLHeldShares.h"
#include "records/elements/XMLSharePortfolio.h"

namespace Korvel {

FXIMPLEMENT_ABSTRACT(PortfolioPerformanceTable, Table, nullptr, 0)

namespace {

using Self = PortfolioPerformanceTable;

struct PerformanceColumn
{
    const char16_t* header;
    CellFunction function;
    SortKind sortKind;
    bool shownByDefault;
    bool indexOnly;
};

const PerformanceColumn performanceColumns[] = {
    {u"Total Capital", Self::cellTotalCapital, SortKind::LenientNumber, true, false},
    {u"Index", Self::cellIndex, SortKind::Number, true, true},
    {u"1 Month", Self::cell1Month, SortKind::Percentage, true, false},
    {u"Brokerage %", Self::cellBrokeragePercent, SortKind::Percentage, true, false},
    {u"1 Month Index", Self::cell1MonthIndex, SortKind::Percentage, true, true},
    {u"3 Months", Self::cell3Months, SortKind::Percentage, true, false},
    {u"3 Months Index", Self::cell3MonthsIndex, SortKind::Percentage, true, true},
    {u"6 Months", Self::cell6Months, SortKind::Percentage, true, false},
    {u"6 Months Index", Self::cell6MonthsIndex, SortKind::Percentage, true, true},
    {u"9 Months", Self::cell9Months, SortKind::Percentage, true, false},
    {u"9 Months Index", Self::cell9MonthsIndex, SortKind::Percentage, true, true},
    {u"12 Months", Self::cell12Months, SortKind::Percentage, true, false},
    {u"12 Months Index", Self::cell12MonthsIndex, SortKind::Percentage, true, true},
    {u"3 Years Ann.", Self::cell3YearsAnnualised, SortKind::Percentage, false, false},
    {u"3 Years Index Ann.", Self::cell3YearsIndexAnnualised, SortKind::Percentage, false, true},
    {u"5 Years Ann.", Self::cell5YearsAnnualised, SortKind::Percentage, false, false},
    {u"5 Years Index Ann.", Self::cell5YearsIndexAnnualised, SortKind::Percentage, false, true},
    {u"Fin Year", Self::cellFinYear, SortKind::Percentage, true, false},
    {u"Fin Year Index", Self::cellFinYearIndex, SortKind::Percentage, true, true},
    {u"Cal Year", Self::cellCalYear, SortKind::Percentage, true, false},
    {u"Cal Year Index", Self::cellCalYearIndex, SortKind::Percentage, true, true},
    {u"External Flow", Self::cellExternalFlow, SortKind::LenientNumber, true, false},
};

} // namespace

PortfolioPerformanceTable::PortfolioPerformanceTable(const std::vector<SharePortfolioUser*>& shownPortfolios,
                                                     bool withoutIndex, const String& tableName,
                                                     FX::FXComposite* parent, Watcher* tableWatcher)
    : Table(tableName, parent, true, tableWatcher, SortKind::DatesLaterFirst), portfolios(shownPortfolios),
      noIndex(withoutIndex)
{
    MainMutex::Lock lock(mainMutex());
    refresh();
}

void PortfolioPerformanceTable::refresh()
{
    clearAll();
    addColumns();
    // Only now: no row points at a period any more.
    periods.clear();
    m_records.forget();
    addPeriods();
    rebuild();
}

void PortfolioPerformanceTable::addColumns()
{
    for (const PerformanceColumn& definition : performanceColumns) {
        if (definition.indexOnly && noIndex) continue;
        addColumn(std::make_unique<Column>(String(definition.header), definition.function, definition.sortKind,
                                           definition.shownByDefault, Column::right, false));
    }
}

// Months back from the current one while some portfolio has a record of the
// month's end, or one waiting on closes; the current month ends on the
// current date.
void PortfolioPerformanceTable::addPeriods()
{
    Date cursor;
    for (;;) {
        const Date from = PerformancePeriod::monthEnd(cursor, 1);
        Date to = PerformancePeriod::monthEnd(cursor, 0);
        if (to > cursor) to = cursor;
        bool found = false;
        for (const SharePortfolioUser* portfolio : portfolios)
            found = found || m_records.hasRecord(*portfolio, to) || m_records.awaitsRecord(*portfolio, to);
        if (!found) return;
        periods.push_back(PerformancePeriod{from, to, &portfolios, &m_records});
        addRow(std::make_unique<Row>(to.toString(6), &periods.back()));
        cursor = from;
    }
}

void PortfolioPerformanceTable::showRowMenu(const TableClick&) {}

bool PortfolioPerformanceTable::holdsCode(const String& code) const
{
    for (const SharePortfolioUser* portfolio : portfolios) {
        const XMLHeldShares* held = portfolio->portfolio()->heldShares();
        for (unsigned i = 0; i < held->heldShareCount(); ++i)
            if (held->heldShare(i)->code()->value() == code) return true;
    }
    return false;
}

bool PortfolioPerformanceTable::comparesWith(const String& code) const
{
    for (const SharePortfolioUser* portfolio : portfolios) {
        const XMLSharePortfolio* records = portfolio->portfolio();
        if (records->hasComparisonIndex() && records->comparisonIndex()->value() == code) return true;
    }
    return false;
}

// The index's closes stand in every period's row; a holding's in the current one.
void PortfolioPerformanceTable::historyArrived(const String& code)
{
    if (holdsCode(code) || comparesWith(code)) requestRefill(name, code);
}

void PortfolioPerformanceTable::currentPriceChanged(const String& code, double)
{
    if (!code.empty() && holdsCode(code)) requestRefill(name, code);
}

// The end of a pass reaches the GUI thread as a refill for the empty code,
// which no share has: it only tells the watcher.
void PortfolioPerformanceTable::pricesUpdated()
{
    requestRefill(name, String());
}

// The index's closes stand in every month's row; a held share's prices
// change the capital of today, which only the current month's row reads,
// wherever the rows' order shows it.
void PortfolioPerformanceTable::addRowsReading(const String& code, std::set<Row*>& reading) const
{
    if (code.empty() || periods.empty()) return;
    const bool index = comparesWith(code);
    if (!index && !holdsCode(code)) return;
    for (const auto& entry : rows)
        if (index || entry.second->data == &periods.front()) reading.insert(entry.second.get());
}

// The summaries beside the table show the portfolios' and their index's
// figures of today and of the week.
bool PortfolioPerformanceTable::watcherFollows(const String& code) const
{
    return code.empty() || holdsCode(code) || comparesWith(code);
}

void PortfolioPerformanceTable::pricesChanged()
{
    m_records.forgetPrices();
}

} // namespace Korvel
