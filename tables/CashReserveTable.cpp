/*
 * Shows a portfolio's cash events as table rows and passes edits and deletions on to the
 * portfolio. A reload brings the daily capital records up to date, then adds one row for each
 * event, with the event itself as the row's data. The static cell functions read that data when a
 * cell is wanted, and the balance comes from the capital records instead of being summed here.
 * Changes go through the portfolio item's recordChange, so the handlers do not touch the rows
 * themselves.
 */
#include "tables/CashReserveTable.h"

#include "gui/Handler.h"
#include "dialogs/entry/EditFloatDialog.h"
#include "records/SharePortfolioUser.h"
#include "records/SharePortfolioUserRules.h"
#include "records/capital/XMLDayCap.h"
#include "records/elements/XMLCashEvent.h"
#include "records/elements/XMLCashReserve.h"
#include "records/elements/XMLSharePortfolio.h"
#include "tables/CapitalRecordsRefresh.h"
#include "tables/PortfolioCommands.h"
#include "tables/RecordTableSupport.h"

namespace Korvel {

FXDEFMAP(CashReserveTable) CashReserveTableMap[] = {
    FXMAPFUNC(FX::SEL_COMMAND, CashReserveTable::ID_DELETE, CashReserveTable::onDelete),
    FXMAPFUNC(FX::SEL_COMMAND, CashReserveTable::ID_EDIT, CashReserveTable::onEdit),
};

// The abstract form registers the class with FOX without a way to create it by name, which suits a
// class whose constructor needs a portfolio.
FXIMPLEMENT_ABSTRACT(CashReserveTable, Table, CashReserveTableMap, ARRAYNUMBER(CashReserveTableMap))

namespace {

const char* const cashReserveTableClass = "CashReserveTable";

// The cast is unchecked: it holds because refresh() gives each row an XMLCashEvent as its data. A
// row added with other data would break the cell functions.
const XMLCashEvent& cashEventOf(const Row* row)
{
    return *static_cast<const XMLCashEvent*>(row->data);
}

// Serves both amount columns: an event fills the one that matches its direction and leaves the
// other as empty text, not 0.
CellResult amountIf(const XMLCashEvent& event, bool credit)
{
    if (event.isCredit() != credit) return CellResult(String());
    return CellResult(PortfolioRules::cashValueText(&event).toDouble(), CellResultType::Currency);
}

} // namespace

CashReserveTable::CashReserveTable(SharePortfolioUser* portfolio, PortfolioCommands* item, FX::FXComposite* parent,
                                   Table::Watcher* tableWatcher)
    : Table(String(u"Cash Reserve Table"), parent, true, tableWatcher, SortKind::DatesEarlierFirst),
      user(portfolio), portfolioItem(item)
{
    // The initialiser list has already set user, which refresh() dereferences.
    refresh();
}

void CashReserveTable::refresh()
{
    // Columns are added again on each reload, so clearing has to come first or they would pile up.
    clearAll();
    addColumns(*this, {
                           {u"Description", cellDescription, SortKind::Text, true, Column::left},
                           {u"Credits", cellCredits, SortKind::LenientNumber, true, Column::right},
                           {u"Debits", cellDebits, SortKind::LenientNumber, true, Column::right},
                           {u"Balance", cellBalance, SortKind::LenientNumber, true, Column::right},
                       });

    // Must run before the rows are shown, because cellBalance reads the daily records this brings
    // up to date.
    CapitalRecordsRefresh::run(*user);

    XMLCashReserve* reserve = user->portfolio()->cashReserve();
    for (unsigned i = 0; i < reserve->cashEventCount(); ++i) {
        XMLCashEvent* event = reserve->cashEvent(i);
        addDatedRow(*this, event->date(), event, event->identity());
    }
    rebuild();

    // The scrolling is left to layout(), as the table may not have its size yet; recalc() asks for
    // that layout.
    m_showLatestPending = true;
    recalc();
}

void CashReserveTable::layout()
{
    Table::layout();
    if (!m_showLatestPending) return;
    // Cleared before scrolling, so one reload scrolls once and later layouts, such as after a
    // resize, leave the user's position alone.
    m_showLatestPending = false;
    // An empty ledger has no last row, and getNumRows() - 1 would be -1.
    if (getNumRows() > 0 && getNumColumns() > 0) makePositionVisible(getNumRows() - 1, 0);
}

// Does nothing, as does sortByColumn, so the date order from refresh() stays whatever header is
// clicked.
void CashReserveTable::sortByRowKey()
{
}

void CashReserveTable::sortByColumn(const TableClick&)
{
}

void CashReserveTable::showRowMenu(const TableClick& click)
{
    if (!click.row) return;
    const String day = cashEventOf(click.row).date()->dateValue().toString(6);
    showEditDeleteMenu(*this, click, String(u"Edit cash transaction from ") + day + u"...", ID_EDIT,
                       String(u"Delete from records!..."), ID_DELETE);
}

long CashReserveTable::onDelete(FX::FXObject*, FX::FXSelector, void*)
{
    return runHandler(cashReserveTableClass, "onDelete", this, [&] {
        auto* event = static_cast<XMLCashEvent*>(chosenRecord(*this, cashReserveTableClass, "onDelete"));
        // Declining leaves the lambda before recordChange, so nothing is changed and no view is
        // rebuilt.
        if (!MainWindow::question(
                String(u"Are you sure you want to delete a record of this cash event? \nThis will affect your Total "
                       u"Capital!")))
            return;
        portfolioItem->recordChange([&] { user->deleteCashEvent(event); });
    });
}

long CashReserveTable::onEdit(FX::FXObject*, FX::FXSelector, void*)
{
    return runHandler(cashReserveTableClass, "onEdit", this, [&] {
        auto* event = static_cast<XMLCashEvent*>(chosenRecord(*this, cashReserveTableClass, "onEdit"));
        // Taken before the change, since editCashEvent needs the event's old day as well as the
        // new one.
        const Date oldDate = event->date()->dateValue();
        {
            // A debit's amount is what leaves the reserve: a negative one would credit it.
            EditFloatDialog dialog(this, String(u"Edit cash transaction"),
                                   PortfolioRules::cashValueText(event).toDouble(), event->description()->value(),
                                   oldDate, event->isCredit() ? GetFloatPanel::Amount::Signed
                                                              : GetFloatPanel::Amount::Outgoing);
            // Cancelling ends the handler with the record untouched. The entry below refers into
            // the dialog's panel, so the change has to be made while the dialog still exists.
            if (!dialog.execute(FX::PLACEMENT_CURSOR)) return;
            const GetFloatPanel& entry = *dialog.panel;
            portfolioItem->recordChange([&] {
                user->editCashEvent(event, oldDate, entry.date, entry.amount, String(entry.descriptionText.text()));
            });
        }
    });
}

CellResult CashReserveTable::cellDescription(Row* row)
{
    return CellResult(cashEventOf(row).description()->value());
}

CellResult CashReserveTable::cellCredits(Row* row)
{
    return amountIf(cashEventOf(row), true);
}

CellResult CashReserveTable::cellDebits(Row* row)
{
    return amountIf(cashEventOf(row), false);
}

// The cash at the end of the event's day, after every event of that day.
CellResult CashReserveTable::cellBalance(Row* row)
{
    // Cell functions are static, so the table, and through it the portfolio, is reached from the
    // row.
    const SharePortfolioCapitalRecordUser& days = static_cast<CashReserveTable*>(row->table)->user->capitalRecord();
    const Date date = cashEventOf(row).date()->dateValue();
    // A day left unwritten for closes on their way has a balance not known
    // yet; a day without a record for any other reason (after today, before
    // the first event) has none.
    if (days.awaitsDay(date) && !(Date::systemToday() < date)) return emptyCell();
    // Tested before dayCapFor, which is asked only for a day that has a record.
    if (!days.hasDayCapFor(date)) return CellResult(0.0, CellResultType::Currency);
    // If a day opens with 1000 and has a deposit of 500 and a fee of 20, both rows show 1480.
    return CellResult(days.dayCapFor(date)->cashTotal()->doubleValue(), CellResultType::Currency);
}

} // namespace Korvel
