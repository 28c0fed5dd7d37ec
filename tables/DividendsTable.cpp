/*
 * Shows one portfolio's dividend events as table rows and turns the row menu's commands into
 * changes to its records. A row holds only a pointer to its event, and the static cell functions
 * work each figure out from that event when asked. Deleting and editing take the chosen event,
 * copy what will be needed later into locals, and make the change and the save request inside the
 * portfolio item's recordChange. Only then do they warn, if the bookkeeping found no cash deposit
 * or reinvested parcel to go with the dividend.
 */
#include "tables/DividendsTable.h"

#include "gui/Handler.h"
#include "foundation/UserInteraction.h"
#include "foundation/xml/XMLReferenceNames.h"
#include "dialogs/entry/EditDividendsDialog.h"
#include "dialogs/entry/EntryChecks.h"
#include "records/SharePortfolioUser.h"
#include "records/SharePortfolioUserRules.h"
#include "records/country/CountryOptions.h"
#include "records/elements/XMLDividendEvent.h"
#include "records/elements/XMLDividends.h"
#include "records/elements/XMLSharePortfolio.h"
#include "tables/CapitalRecordsRefresh.h"
#include "tables/PortfolioCommands.h"
#include "tables/RecordTableSupport.h"

#include <algorithm>

namespace Korvel {

// showRowMenu hands these two ids to the menu, and this map brings the user's choice back to the
// matching handler.
FXDEFMAP(DividendsTable) DividendsTableMap[] = {
    FXMAPFUNC(FX::SEL_COMMAND, DividendsTable::ID_DELETE, DividendsTable::onDelete),
    FXMAPFUNC(FX::SEL_COMMAND, DividendsTable::ID_EDIT, DividendsTable::onEdit),
};

FXIMPLEMENT_ABSTRACT(DividendsTable, Table, DividendsTableMap, ARRAYNUMBER(DividendsTableMap))

namespace {

const char* const dividendsTableClass = "DividendsTable";

// The cast holds because refresh() gives every row it adds an XMLDividendEvent pointer as its
// data. A row carrying another kind of record must never reach the cell functions.
const XMLDividendEvent& dividendEventOf(const Row* row)
{
    return *static_cast<const XMLDividendEvent*>(row->data);
}

// Paid in cash: no reinvested shares at four decimals.
bool paidInCash(const XMLDividendEvent& event)
{
    // The "Received As" cell, the old cash value of an edit and the wording of the delete warning
    // all rest on this one test, so they agree on which dividends were cash. A residue such as
    // 0.00004 shares still counts as cash.
    return isZeroAtFourDecimals(event.drpShares()->doubleValue());
}

// The text of an optional child; empty unless the event has exactly one.
String optionalChildText(const XMLDividendEvent& event, const String& referenceName)
{
    if (event.subElementCount(referenceName) != 1) return String();
    return event.subElement(referenceName, 0)->value();
}

// A missing or repeated element counts as no tax, so both the cell and the edit dialog start from
// 0.
double withholdingTaxOf(const XMLDividendEvent& event)
{
    if (event.subElementCount(withholdingTaxRef) != 1) return 0.0;
    return event.subElement(withholdingTaxRef, 0)->doubleValue();
}

// Plain double arithmetic for the cells: 1000 shares at 0.25 give 250. The amount used to match a
// cash credit in onEdit is not taken from here but from PortfolioRules::dividendAmount.
double dividendValueOf(const XMLDividendEvent& event)
{
    return event.numHeld()->doubleValue() * event.rate()->doubleValue();
}

// Columns are recognised by the address of their cell function, not by their title, so titles can
// be reworded freely. A new column about franking has to be added here to disappear outside
// Australia.
bool isFrankingColumn(CellFunction function)
{
    return function == DividendsTable::cellPercentFranked || function == DividendsTable::cellFrankingCredit;
}

} // namespace

// Both pointers are set before the body runs, which refresh() relies on. Called from a
// constructor, refresh() is this class's own version, even if a derived class overrides it.
DividendsTable::DividendsTable(SharePortfolioUser* portfolio, PortfolioCommands* item, FX::FXComposite* parent,
                               Table::Watcher* tableWatcher)
    : Table(String(u"Dividends Table"), parent, true, tableWatcher, SortKind::DatesEarlierFirst), user(portfolio),
      portfolioItem(item)
{
    refresh();
}

// Columns are built anew each time as well as rows, so a changed country of residence takes effect
// at the next refresh.
void DividendsTable::refresh()
{
    clearAll();
    // The flag after the sort kind says whether the column is shown at first; the last two start
    // hidden.
    std::vector<ColumnDefinition> shown{
        {u"Code", cellCode, SortKind::Text, true, Column::left},
        {u"On Num Held", cellNumHeld, SortKind::Number, true, Column::right},
        {u"Rate", cellRate, SortKind::Number, true, Column::right},
        {u"Value", cellValue, SortKind::LenientNumber, true, Column::right},
        {u"% Franked", cellPercentFranked, SortKind::Percentage, true, Column::right},
        {u"Franking Credit", cellFrankingCredit, SortKind::LenientNumber, true, Column::right},
        {u"Received As", cellReceivedAs, SortKind::Text, true, Column::centred},
        {u"Foreign Source", cellForeignSource, SortKind::Text, false, Column::centred},
        {u"Withholding Tax", cellWithholdingTax, SortKind::LenientNumber, false, Column::right},
    };
    // Franking credits exist only in Australia's tax system.
    if (!isAustralia())
        shown.erase(std::remove_if(shown.begin(), shown.end(),
                                   [](const ColumnDefinition& column) { return isFrankingColumn(column.function); }),
                    shown.end());
    addColumns(*this, shown);

    // Comes before the loop takes any event pointers, so the rows are built from the records as
    // this call leaves them.
    CapitalRecordsRefresh::run(*user);

    XMLDividends* dividends = user->portfolio()->dividends();
    for (unsigned i = 0; i < dividends->dividendEventCount(); ++i) {
        XMLDividendEvent* event = dividends->dividendEvent(i);
        // The row keeps the event's address, not a copy. Once an event is removed from the
        // records, its row must not be used again before the table is refilled.
        addDatedRow(*this, event->receiveDate(), event, event->identity());
    }
    rebuild();
}

void DividendsTable::showRowMenu(const TableClick& click)
{
    // A click beside the rows has no dividend to act on, so no menu opens.
    if (!click.row) return;
    const XMLDividendEvent& event = dividendEventOf(click.row);
    showEditDeleteMenu(*this, click,
                       String(u"Edit dividend for ") + event.code()->value() + u" on " +
                           event.receiveDate()->dateValue().toString(6) + u"...",
                       ID_EDIT, String(u"Delete from records!..."), ID_DELETE);
}

long DividendsTable::onDelete(FX::FXObject*, FX::FXSelector, void*)
{
    return runHandler(dividendsTableClass, "onDelete", this, [&] {
        auto* event = static_cast<XMLDividendEvent*>(chosenRecord(*this, dividendsTableClass, "onDelete"));
        // The date as the records hold it, day/month/year.
        if (!MainWindow::question(String(u"Delete dividend of ") + event->code()->value() + u" on " +
                                  event->receiveDate()->value() + u"?"))
            return;
        // Read before the change, because the event must not be touched once deleteDividend has
        // been given it; the warning below needs only this flag.
        const bool cash = paidInCash(*event);
        bool pairFound = false;
        // The save is requested within the same change, after the deletion, so it covers the new
        // state. The lambda writes pairFound by reference for the check that follows.
        portfolioItem->recordChange([&] {
            pairFound = user->deleteDividend(event);
            UserInteraction::current().requestSave();
        });
        if (!pairFound)
            MainWindow::warning(
                String(cash ? u"Please find and delete the corresponding cash deposit from this transaction."
                            : u"Please find and delete the corresponding reinvested shares from this dividend."),
                this);
    });
}

// The old figures are copied before the dialog opens, since editDividend receives the new figures
// for this same event and needs the old ones beside them to find the matching cash credit or
// parcel.
long DividendsTable::onEdit(FX::FXObject*, FX::FXSelector, void*)
{
    return runHandler(dividendsTableClass, "onEdit", this, [&] {
        auto* event = static_cast<XMLDividendEvent*>(chosenRecord(*this, dividendsTableClass, "onEdit"));
        // What identifies the cash credit or the reinvested parcel as the dividend made it.
        const double oldDrpShares = event->drpShares()->doubleValue();
        const double oldDrpRate = event->drpRate()->doubleValue();
        const Date oldDate = event->receiveDate()->dateValue();
        // Only a cash dividend has an amount to match: 1000 shares at 0.25 give 250. For a
        // reinvested one this stays 0, and the old shares, price and date describe the parcel
        // instead.
        const double oldCashValue =
            paidInCash(*event)
                ? PortfolioRules::dividendAmount(
                      PortfolioRules::readNumber(event->numHeld(), PortfolioRules::NumberDecimals),
                      PortfolioRules::readNumber(event->rate(), PortfolioRules::RateDecimals))
                      .toDouble()
                : 0.0;

        // Declared outside the block so that it outlives the dialog, which is destroyed at the
        // block's end, before a warning box can appear.
        bool found = false;
        {
            // A negative stored percentage is raised to 0 first, because converting -1 to an
            // unsigned number would give 4294967295.
            EditDividendsDialog dialog(this, event->code()->value(), event->numHeld()->doubleValue(),
                                       event->rate()->doubleValue(),
                                       FX::FXuint(std::max(0L, event->percentFranked()->longValue())), oldDate,
                                       oldDrpShares, oldDrpRate, optionalChildText(*event, foreignDividendRef),
                                       withholdingTaxOf(*event));
            // Cancelling leaves the whole handler, so nothing is changed, saved or warned about.
            if (!dialog.execute(FX::PLACEMENT_CURSOR)) return;
            // The entry is a reference into the dialog, so the record change has to happen while
            // the dialog still exists.
            const ReceiveDividendsPanel& entry = *dialog.panel;
            // Text left in the country box is ignored unless the dividend is marked foreign; an
            // empty country is passed on then.
            const String country = entry.foreign ? String(entry.country.text()) : String();
            portfolioItem->recordChange([&] {
                found = user->editDividend(event, entry.sharesHeld, entry.rate, long(entry.percentFranked),
                                           entry.date, entry.drpShares, entry.drpPrice, country,
                                           entry.withholdingTax, oldCashValue, oldDrpShares, oldDrpRate, oldDate);
                // Saved before any box: a change that moves no cash saves nothing on its own.
                UserInteraction::current().requestSave();
            });
        }
        // The wording follows the old shares, not the newly entered ones, since the counterpart
        // that was not found is the one the dividend had before the edit.
        if (!found)
            MainWindow::warning(
                String(tenThousandths(oldDrpShares) > 0
                           ? u"Please find and edit the corresponding reinvested held shares from this transaction."
                           : u"Please find and edit the corresponding cash deposit from this transaction."),
                this);
    });
}

CellResult DividendsTable::cellCode(Row* row)
{
    return CellResult(dividendEventOf(row).code()->value());
}

CellResult DividendsTable::cellNumHeld(Row* row)
{
    return CellResult(dividendEventOf(row).numHeld()->doubleValue(), CellResultType::Number);
}

// Passes on the stored text rather than a number, so the rate appears with the digits it was
// recorded with, while the column still sorts as a number.
CellResult DividendsTable::cellRate(Row* row)
{
    return CellResult(dividendEventOf(row).rate()->value());
}

CellResult DividendsTable::cellValue(Row* row)
{
    return CellResult(dividendValueOf(dividendEventOf(row)), CellResultType::Currency);
}

CellResult DividendsTable::cellPercentFranked(Row* row)
{
    return CellResult(dividendEventOf(row).percentFranked()->value().toDouble(), CellResultType::Percent);
}

// A value of 700 that is fully franked gives 700 x 3 / 7 = 300, and one franked to 50 % gives 150.
// The percentage is read as a whole number.
CellResult DividendsTable::cellFrankingCredit(Row* row)
{
    const XMLDividendEvent& event = dividendEventOf(row);
    return CellResult(PortfolioRules::frankingCredit(dividendValueOf(event), event.percentFranked()->longValue()),
                      CellResultType::Currency);
}

// A cash dividend reads "Cash". One with 12.5 reinvested shares and a stored price of 8.40 reads
// "12.50 shares at 8.40".
CellResult DividendsTable::cellReceivedAs(Row* row)
{
    const XMLDividendEvent& event = dividendEventOf(row);
    if (paidInCash(event)) return CellResult(String(u"Cash"));
    return CellResult(String::fromDouble(event.drpShares()->doubleValue(), 2) + u" shares at " +
                      event.drpRate()->value());
}

CellResult DividendsTable::cellForeignSource(Row* row)
{
    return CellResult(optionalChildText(dividendEventOf(row), foreignDividendRef));
}

CellResult DividendsTable::cellWithholdingTax(Row* row)
{
    return CellResult(withholdingTaxOf(dividendEventOf(row)), CellResultType::Currency);
}

} // namespace Korvel
