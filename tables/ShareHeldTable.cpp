/*
 * Shows the purchases of one held share, a row each, and edits or deletes the purchase of the
 * chosen row. A refresh fills the rows and notes for each a parcel, the purchase's stored date and
 * its place among those of that date. A command keeps the parcel while its box is open and looks
 * the purchase up again before the change. The change then runs through the portfolio item's
 * recordChange, after which the handlers use locals and the main window only.
 */
#include "tables/ShareHeldTable.h"

#include "gui/Handler.h"
#include "gui/Dialog.h"
#include "foundation/Exception.h"
#include "foundation/UserInteraction.h"
#include "dialogs/entry/EditHeldSharesDialog.h"
#include "records/SharePortfolioUser.h"
#include "records/SharePortfolioUserRules.h"
#include "records/elements/XMLBuyEvent.h"
#include "records/elements/XMLHeldShare.h"
#include "tables/CapitalRecordsRefresh.h"
#include "tables/PortfolioCommands.h"
#include "tables/RecordTableSupport.h"
#include "gui/PopupMenu.h"

namespace Korvel {

FXDEFMAP(ShareHeldTable) ShareHeldTableMap[] = {
    FXMAPFUNC(FX::SEL_COMMAND, ShareHeldTable::ID_EDIT, ShareHeldTable::onEdit),
    FXMAPFUNC(FX::SEL_COMMAND, ShareHeldTable::ID_DELETE, ShareHeldTable::onDelete),
};

// Sell and buy are the holdings table's own commands.
FXIMPLEMENT_ABSTRACT(ShareHeldTable, SharesHeldTable, ShareHeldTableMap, ARRAYNUMBER(ShareHeldTableMap))

ShareHeldTable::ShareHeldTable(SharePortfolioUser* portfolio, PortfolioCommands* item, const String& heldCode,
                               FX::FXComposite* parent, Table::Watcher* tableWatcher)
    : SharesHeldTable(portfolio, item, parent, tableWatcher, WithoutRows()), code(heldCode)
{
    // The base is built without rows and the first filling waits until here, where code is set.
    refresh();
}

// Every column the cells of a purchase read is there, shown or hidden.
void ShareHeldTable::refresh()
{
    // The rows go before rowData and m_parcels are cleared, as they point into the one and are the
    // keys of the other.
    clearAll();
    addPriceColumns(u"Buy price", false);
    addColumns(*this, {
                          {u"Buy Date", cellBuyDate, SortKind::DatesEarlierFirst, true, Column::right},
                          {u"Days Held", cellDaysHeld, SortKind::Number, true, Column::right},
                      });
    rowData.clear();
    m_parcels.clear();
    CapitalRecordsRefresh::run(*user);
    unsigned index = 0;
    // Looked up after the capital records' run, so no element is held across it. A code that is no
    // longer held gives null, and the table then has columns but no rows.
    XMLHeldShare* holding = user->findHeldShare(code, index);
    if (holding && dayShown()) {
        std::map<String, unsigned> sameDate;
        for (unsigned i = 0; i < holding->buyEventCount(); ++i) {
            XMLBuyEvent* purchase = holding->buyEvent(i);
            // The row keeps this element's address, so rowData must be a container whose elements
            // stay in place as it grows.
            rowData.push_back(HoldingRowData{false, holding, purchase, user, this});
            const String shownDate = purchase->buyDate()->dateValue().toString(6);
            const Row* row = addRow(std::make_unique<Row>(shownDate, &rowData.back(), purchase->identity()));
            const String date = purchase->buyDate()->value();
            // The stored date counts here, not the shown one. Two purchases of one date get the
            // orders 0 and 1, and a third of another date gets 0 again.
            m_parcels[row] = Parcel{date, sameDate[date]++};
        }
        watchPrice(code);
    }
    rebuild();
}

// Gives the parcel by value, so the caller's copy outlasts a refresh that clears m_parcels. No
// current row and a row without a parcel fail alike.
ShareHeldTable::Parcel ShareHeldTable::chosenParcel(const char* handler) const
{
    const auto chosen = currentRow ? m_parcels.find(currentRow) : m_parcels.end();
    if (chosen == m_parcels.end())
        throw Exception(String(std::string("ShareHeldTable::") + handler + " - no row was chosen"));
    return chosen->second;
}

// Walks the holding anew and counts the purchases of the parcel's date: order 1 passes over the
// first and returns the second. This needs them in the same sequence as when the rows were made. A
// holding that is gone ends in the Exception, as a missing purchase does.
XMLBuyEvent* ShareHeldTable::purchaseOf(const Parcel& parcel, const char* handler) const
{
    unsigned index = 0;
    XMLHeldShare* holding = user->findHeldShare(code, index);
    unsigned order = 0;
    for (unsigned i = 0; holding && i < holding->buyEventCount(); ++i) {
        XMLBuyEvent* purchase = holding->buyEvent(i);
        // The count goes up only when the date matches, since && skips its right side otherwise.
        if (purchase->buyDate()->value() == parcel.date && order++ == parcel.order) return purchase;
    }
    throw Exception(String(std::string("ShareHeldTable::") + handler + " - the purchase is no longer in the records"));
}

void ShareHeldTable::showRowMenu(const TableClick& click)
{
    if (!click.row) return;
    // Set before the menu opens, as chosenParcel reads the current row when a command arrives.
    currentRow = click.row;
    PopupMenu menu(this, this);
    menu.addCommand(literalLabelText(String(u"Sell ") + code + u"..."), ID_SELL);
    menu.addCommand(literalLabelText(String(u"Buy ") + code + u"..."), ID_BUY);
    menu.addSeparator();
    menu.addCommand(literalLabelText(String(u"Edit purchase from ") + click.row->key + u"..."), ID_EDIT);
    menu.addSeparator();
    menu.addCommand(literalLabelText(String(u"Delete from records!...")), ID_DELETE);
    menu.popup(click.rootX, click.rootY);
}

// Every row is a purchase of the one code.
void ShareHeldTable::addRowsReading(const String& priceCode, std::set<Row*>& reading) const
{
    if (priceCode != code) return;
    for (const auto& entry : rows) reading.insert(entry.second.get());
}

// The edit and the deletion may take the holding, and with it this table,
// away: their boxes, the failure's among them, belong to the main window.
long ShareHeldTable::onEdit(FX::FXObject*, FX::FXSelector, void*)
{
    return runHandler(getClassName(), "onEdit", MainWindow::Instance(), [&] {
        using namespace PortfolioRules;
        // The parcel, not the element, is carried through the dialog, whose event loop may let the
        // records change.
        const Parcel parcel = chosenParcel("onEdit");
        const XMLBuyEvent* shown = purchaseOf(parcel, "onEdit");
        const Date oldDate = shown->buyDate()->dateValue();
        // Old and new cost are both reckoned from decimals of the same precision, so the
        // comparison below is exact and not upset by the rounding of doubles.
        const Decimal oldCost = purchaseCost(readNumber(shown->numHeld(), NumberDecimals),
                                             readNumber(shown->buyPrice(), PriceDecimals),
                                             readNumber(shown->brokerage(), MoneyDecimals));
        // The dialog, which this table owns, is gone before the change.
        double number = 0.0, price = 0.0, brokerage = 0.0;
        String comment;
        Date date;
        {
            EditHeldSharesDialog dialog(this, code, shown->numHeld()->doubleValue(),
                                        shown->buyPrice()->doubleValue(), shown->brokerage()->doubleValue(),
                                        commentOf(shown), oldDate);
            // Cancelling leaves before recordChange, so nothing is saved or rebuilt.
            if (!dialog.execute(FX::PLACEMENT_CURSOR)) return;
            const BuySharesPanel& entered = *dialog.panel;
            number = entered.number;
            price = entered.price;
            brokerage = entered.brokerage;
            comment = String(entered.comment.text());
            date = entered.date;
        }
        const Decimal newCost = purchaseCost(Decimal::of(number, NumberDecimals), Decimal::of(price, PriceDecimals),
                                             Decimal::of(brokerage, MoneyDecimals));
        // An unchanged cost leaves the cash debit as it is.
        const double debitToRewrite = newCost == oldCost ? 0.0 : oldCost.toDouble();
        // Found afresh now that the dialog has closed; shown is not used again.
        XMLBuyEvent* purchase = purchaseOf(parcel, "onEdit");
        bool found = false;
        // The refresh inside this call may destroy the table. The change itself still runs before
        // it and may use user; what follows reads only the local found.
        portfolioItem->recordChange([&] {
            found = user->editBuyEvent(purchase, number, price, brokerage, comment, date, debitToRewrite, oldDate);
            // Saved before any box: a change that moves no cash saves nothing on its own.
            UserInteraction::current().requestSave();
        });
        if (!found)
            MainWindow::information(
                String(u"Please find and edit the corresponding cash withdrawal for this transaction."));
    });
}

// Exactly the purchase of the row goes, however many others share its day
// and number.
long ShareHeldTable::onDelete(FX::FXObject*, FX::FXSelector, void*)
{
    return runHandler(getClassName(), "onDelete", MainWindow::Instance(), [&] {
        const Parcel parcel = chosenParcel("onDelete");
        // Copied before the question, since the row may be replaced while the box is open. The
        // current row is not null here, or chosenParcel would have thrown.
        const String dateText = currentRow->key;
        if (!MainWindow::question(String(u"If you sold this share, use the \"Sell Share\" menu. \n"
                                         u"This action should only be used to correct a mistake. \n"
                                         u"Continue to delete the share purchase of ") +
                                  code + u" at " + dateText + u"?"))
            return;
        // Looked up after the answer, so no element is held while the box runs.
        const XMLBuyEvent* purchase = purchaseOf(parcel, "onDelete");
        bool debitFound = false;
        portfolioItem->recordChange([&] {
            debitFound = user->deleteBuyEvent(purchase);
            // Requested within the change, so ahead of the rebuilding and the warning; a deletion
            // that throws skips it.
            UserInteraction::current().requestSave();
        });
        if (!debitFound)
            MainWindow::warning(
                String(u"Please find and delete the corresponding cash withdrawal from this transaction."));
    });
}

} // namespace Korvel
