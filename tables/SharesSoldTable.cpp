/*
 * Shows a portfolio's sales, one row per sale event, and lets the user edit or delete a sale from
 * the row's menu. The rows are built by refresh(), which walks the portfolio's sold shares and
 * keeps one SoldRowData per row in rowData; each row points at its record there. The cell
 * functions reach the sale through that pointer and mostly reckon through a short-lived Sale. The
 * menu sends ID_EDIT or ID_DELETE back to the table, whose handlers change the sale inside
 * recordChange and ask for a save there.
 */
#include "tables/SharesSoldTable.h"

#include "gui/Handler.h"
#include "foundation/UserInteraction.h"
#include "dialogs/entry/EditSoldShareDialog.h"
#include "records/SharePortfolioUser.h"
#include "records/SharePortfolioUserRules.h"
#include "records/elements/XMLSellEvent.h"
#include "records/elements/XMLSharePortfolio.h"
#include "records/elements/XMLSoldShare.h"
#include "records/elements/XMLSoldShares.h"
#include "tables/CapitalRecordsRefresh.h"
#include "tables/PortfolioCommands.h"
#include "tables/RecordTableSupport.h"

namespace Korvel {

// Routes the two commands of the row menu to their handlers; a menu entry with a new id needs a
// line here as well, or FOX finds no handler for it in this class.
FXDEFMAP(SharesSoldTable) SharesSoldTableMap[] = {
    FXMAPFUNC(FX::SEL_COMMAND, SharesSoldTable::ID_DELETE, SharesSoldTable::onDelete),
    FXMAPFUNC(FX::SEL_COMMAND, SharesSoldTable::ID_EDIT, SharesSoldTable::onEdit),
};

// The abstract form registers the class with FOX without a factory, so FOX cannot create a table
// by itself from its class name.
FXIMPLEMENT_ABSTRACT(SharesSoldTable, Table, SharesSoldTableMap, ARRAYNUMBER(SharesSoldTableMap))

namespace {

const char* const sharesSoldTableClass = "SharesSoldTable";

const SoldRowData& dataOf(const Row* row)
{
    // The cast is unchecked: it holds only for rows whose data was set by refresh() to an element
    // of rowData.
    return *static_cast<const SoldRowData*>(row->data);
}

// The figures of a sold parcel as the cells reckon with them.
struct Sale
{
    explicit Sale(const Row* row)
        : sellEvent(*dataOf(row).sellEvent), number(sellEvent.numHeld()->doubleValue()),
          buyPrice(sellEvent.buyPrice()->doubleValue()), sellPrice(sellEvent.sellPrice()->doubleValue()),
          buyBrokerage(sellEvent.buyBrokerage()->doubleValue()),
          sellBrokerage(sellEvent.sellBrokerage()->doubleValue())
    {
    }

    double cost() const { return buyPrice * number; }
    // Both brokerages come off the gross profit. 100 shares bought at 2.00 and sold at 2.50 with
    // 10 brokerage each way: 0.50 * 100 - 20 = 30.
    double netProfit() const { return (sellPrice - buyPrice) * number - (buyBrokerage + sellBrokerage); }
    long daysHeld() const { return sellEvent.sellDate()->dateValue().daysSince(sellEvent.buyDate()->dateValue()); }

    // Declared first because members are initialised in the order of declaration and the figures
    // below are read through it. It is a reference, so a Sale must not outlive the sell event.
    const XMLSellEvent& sellEvent;
    double number;
    double buyPrice;
    double sellPrice;
    double buyBrokerage;
    double sellBrokerage;
};

// A percentage of a divisor that may be 0: no such gain exists, so the cell is empty.
CellResult salePercentOf(double amount, double divisor)
{
    if (divisor == 0.0) return CellResult(String());
    return CellResult(amount / divisor * 100, CellResultType::Percent);
}

String codeOf(const SoldRowData& data)
{
    return data.soldShare->code()->value();
}

} // namespace

// The fill reads the portfolio through user, so it runs in the body, once the members are set.
SharesSoldTable::SharesSoldTable(SharePortfolioUser* portfolio, PortfolioCommands* item, FX::FXComposite* parent,
                                 Table::Watcher* tableWatcher)
    : Table(String(u"Shares Sold Table"), parent, true, tableWatcher, SortKind::DatesEarlierFirst),
      user(portfolio), portfolioItem(item)
{
    refresh();
}

void SharesSoldTable::refresh()
{
    // The old rows go before rowData is emptied further down, since they point into it.
    clearAll();
    addColumns(*this, {
                           {u"Stock Code", cellStockCode, SortKind::Text, true, Column::right},
                           {u"Num Sold", cellNumSold, SortKind::Number, true, Column::right},
                           {u"Buy Price", cellBuyPrice, SortKind::LenientNumber, true, Column::right},
                           {u"Sell Price", cellSellPrice, SortKind::LenientNumber, true, Column::right},
                           {u"Gross Cost", cellGrossCost, SortKind::LenientNumber, true, Column::right},
                           {u"Gross Sale", cellGrossSale, SortKind::LenientNumber, true, Column::right},
                           {u"Gross Profit", cellGrossProfit, SortKind::LenientNumber, true, Column::right},
                           {u"Total Brokerage", cellTotalBrokerage, SortKind::LenientNumber, true, Column::right},
                           {u"Net Profit", cellNetProfit, SortKind::LenientNumber, true, Column::right},
                           {u"Gross Gain", cellGrossGain, SortKind::Percentage, true, Column::right},
                           {u"Net Gain", cellNetGain, SortKind::Percentage, true, Column::right},
                           {u"Annualised Net Gain", cellAnnualisedNetGain, SortKind::Percentage, true, Column::right},
                           {u"Buy Date", cellBuyDate, SortKind::DatesLaterFirst, true, Column::right},
                           {u"Sell Date", cellSellDate, SortKind::DatesLaterFirst, true, Column::right},
                           {u"Days Held", cellDaysHeld, SortKind::Number, true, Column::right},
                       });

    CapitalRecordsRefresh::run(*user);

    rowData.clear();
    XMLSoldShares* sold = user->portfolio()->soldShares();
    for (unsigned s = 0; s < sold->soldShareCount(); ++s) {
        XMLSoldShare* sales = sold->soldShare(s);
        for (unsigned i = 0; i < sales->sellEventCount(); ++i) {
            XMLSellEvent* sale = sales->sellEvent(i);
            // The record is stored first because the row takes its address. Elements of rowData
            // must therefore stay where they are while more are appended. When no row was added
            // for the sale, its record is taken out again, so rowData holds only records that a
            // row uses.
            rowData.push_back(SoldRowData{sale, sales, this});
            if (!addDatedRow(*this, sale->sellDate(), &rowData.back(), sale->identity())) rowData.pop_back();
        }
    }
    rebuild();
}

void SharesSoldTable::showRowMenu(const TableClick& click)
{
    // A click that hit no row has no sale to act on, so no menu opens.
    if (!click.row) return;
    const SoldRowData& data = dataOf(click.row);
    const String sale = codeOf(data) + u" from " + data.sellEvent->sellDate()->dateValue().toString(6) + u"...";
    showEditDeleteMenu(*this, click, String(u"Edit sale of ") + sale, ID_EDIT, String(u"Delete sale of ") + sale,
                       ID_DELETE);
}

long SharesSoldTable::onDelete(FX::FXObject*, FX::FXSelector, void*)
{
    return runHandler(sharesSoldTableClass, "onDelete", this, [&] {
        const auto& data = *static_cast<const SoldRowData*>(chosenRecord(*this, sharesSoldTableClass, "onDelete"));
        if (!MainWindow::question(String(u"Do you really want to delete share sale of ") + codeOf(data) + u" at " +
                                  data.sellEvent->sellDate()->dateValue().toString(6) + u"?"))
            return;
        // Exactly this row's sale: another parcel of the code may have been sold
        // the same day in the same number.
        bool cashFound = false;
        // After this call only cashFound is read, not data: data refers into rowData, which a
        // refresh empties.
        portfolioItem->recordChange([&] {
            cashFound = user->deleteSellEvent(data.sellEvent);
            UserInteraction::current().requestSave();
        });
        // The deletion stands even when its cash entries were not found; the user is only told to
        // put the cash right by hand.
        if (!cashFound)
            MainWindow::warning(String(u"After deleting the sold share entry, Korvel\nwas unable to find one or both "
                                       u"of the corresponding\ncash reserve debit or credit entries. You should\n"
                                       u"manually find them and delete them."));
    });
}

long SharesSoldTable::onEdit(FX::FXObject*, FX::FXSelector, void*)
{
    return runHandler(sharesSoldTableClass, "onEdit", this, [&] {
        using namespace PortfolioRules;
        const auto& data = *static_cast<const SoldRowData*>(chosenRecord(*this, sharesSoldTableClass, "onEdit"));
        XMLSellEvent* sale = data.sellEvent;
        // The old dates and cash amounts are taken before the edit, which gets them beside the new
        // values; once the sale has been changed they could no longer be read from it.
        const Date oldBuyDate = sale->buyDate()->dateValue();
        const Date oldSellDate = sale->sellDate()->dateValue();
        const SaleCash oldCash = recordedCashOf(sale);

        bool found = false;
        {
            // The inner block ends the dialog's life before the message below is shown, which is
            // why found is declared outside it.
            EditSoldShareDialog dialog(this, codeOf(data), sale->numHeld()->doubleValue(),
                                       sale->buyPrice()->doubleValue(), sale->sellPrice()->doubleValue(),
                                       sale->buyBrokerage()->doubleValue(), sale->sellBrokerage()->doubleValue(),
                                       oldBuyDate, oldSellDate, commentOf(sale));
            // A cancelled dialog leaves the whole handler here, with nothing changed and no save
            // asked for.
            if (!dialog.execute(FX::PLACEMENT_CURSOR)) return;
            portfolioItem->recordChange([&] {
                found = user->editSellEvent(sale, dialog.number, dialog.buyPrice, dialog.sellPrice,
                                            dialog.buyBrokerage, dialog.sellBrokerage, String(dialog.comment.text()),
                                            dialog.buyDate, dialog.sellDate, oldCash.debit.toDouble(), oldBuyDate,
                                            oldCash.credit.toDouble(), oldSellDate);
                // Saved before any box: a change that moves no cash saves nothing on its own.
                UserInteraction::current().requestSave();
            });
        }
        if (!found)
            MainWindow::information(
                String(u"Please find and edit the corresponding cash deposit and withdrawal for this transaction."),
                this);
    });
}

CellResult SharesSoldTable::cellStockCode(Row* row)
{
    return CellResult(codeOf(dataOf(row)));
}

CellResult SharesSoldTable::cellNumSold(Row* row)
{
    return CellResult(Sale(row).number, CellResultType::Number);
}

CellResult SharesSoldTable::cellBuyPrice(Row* row)
{
    return CellResult(Sale(row).buyPrice, CellResultType::Price);
}

CellResult SharesSoldTable::cellSellPrice(Row* row)
{
    return CellResult(Sale(row).sellPrice, CellResultType::Price);
}

CellResult SharesSoldTable::cellGrossCost(Row* row)
{
    return CellResult(Sale(row).cost(), CellResultType::Currency);
}

CellResult SharesSoldTable::cellGrossSale(Row* row)
{
    const Sale sale(row);
    return CellResult(sale.sellPrice * sale.number, CellResultType::Currency);
}

CellResult SharesSoldTable::cellGrossProfit(Row* row)
{
    const Sale sale(row);
    return CellResult((sale.sellPrice - sale.buyPrice) * sale.number, CellResultType::Currency);
}

CellResult SharesSoldTable::cellTotalBrokerage(Row* row)
{
    const Sale sale(row);
    return CellResult(sale.buyBrokerage + sale.sellBrokerage, CellResultType::Currency);
}

CellResult SharesSoldTable::cellNetProfit(Row* row)
{
    const TableModel& table = *dataOf(row).table;
    // Taken from the two sibling cells instead of a Sale, with the same result as
    // Sale::netProfit(). Their values can be used unchecked, as both functions give a number for
    // every sale.
    return CellResult(table.getCell(cellGrossProfit, row).value - table.getCell(cellTotalBrokerage, row).value,
                      CellResultType::Currency);
}

CellResult SharesSoldTable::cellGrossGain(Row* row)
{
    const Sale sale(row);
    // The number of shares cancels out, so the prices per share are enough: bought at 2.00 and
    // sold at 2.50 is 0.50 / 2.00, or 25%. Brokerage is left out.
    return salePercentOf(sale.sellPrice - sale.buyPrice, sale.buyPrice);
}

CellResult SharesSoldTable::cellNetGain(Row* row)
{
    const Sale sale(row);
    // Measured against the purchase cost without brokerage: a net profit of 30 on a cost of 200 is
    // 15%.
    return salePercentOf(sale.netProfit(), sale.cost());
}

CellResult SharesSoldTable::cellAnnualisedNetGain(Row* row)
{
    const Sale sale(row);
    const long days = sale.daysHeld();
    // A sale on the day of purchase has no span to scale by and would divide by zero. This is
    // tested before the cost, so such a sale shows 0% even when its cost is 0.
    if (days == 0) return CellResult(0.0, CellResultType::Percent);
    if (sale.cost() == 0.0) return CellResult(String());
    // Scaled in proportion to the days, not compounded: 15% earned in 73 days becomes 15 * 365 /
    // 73 = 75%.
    return CellResult(sale.netProfit() / sale.cost() * 100 * 365 / double(days), CellResultType::Percent);
}

CellResult SharesSoldTable::cellBuyDate(Row* row)
{
    return CellResult(dataOf(row).sellEvent->buyDate()->dateValue());
}

CellResult SharesSoldTable::cellSellDate(Row* row)
{
    return CellResult(dataOf(row).sellEvent->sellDate()->dateValue());
}

CellResult SharesSoldTable::cellDaysHeld(Row* row)
{
    return CellResult(Sale(row).daysHeld());
}

} // namespace Korvel
