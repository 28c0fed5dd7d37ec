#pragma once

#include "gui/table/Table.h"

#include <list>

namespace Korvel {

class PortfolioCommands;
class SharePortfolioUser;
class SharesSoldTable;
class XMLSellEvent;
class XMLSoldShare;

// The record behind one row of the sales: the sold parcel, the sales of its
// code that hold it, and the table that shows it.
struct SoldRowData
{
    XMLSellEvent* sellEvent;
    XMLSoldShare* soldShare;
    SharesSoldTable* table;
};

// The completed sales of one portfolio, one row per sold parcel, keyed by its
// sell date: the parcel's cost, proceeds, profit and brokerage, its gains as
// percentages of its cost (also annualised over the days held) and its
// holding period. Every value comes from the records; nothing is priced.
// A gain over a cost of 0 has no value and shows empty; a parcel sold the day
// it was bought shows an annualised gain of 0.
//
// The row menu edits or deletes a sale through the bookkeeping, which
// corrects or removes the purchase debit and the sale credit that came with
// it; the portfolio's item then rebuilds every view of the portfolio.
class SharesSoldTable : public Table
{
    FXDECLARE(SharesSoldTable)

public:
    enum {
        ID_DELETE = 94,
        ID_EDIT = 95,
        ID_LAST
    };
    static_assert(int(ID_DELETE) >= int(Table::ID_LAST), "the row menu's ids must follow the table's");

    // Neither the portfolio nor its item is owned. Fills the table at once.
    SharesSoldTable(SharePortfolioUser* user, PortfolioCommands* portfolioItem, FX::FXComposite* parent,
                    Table::Watcher* watcher);

    void refresh() override;
    void showRowMenu(const TableClick& click) override;

    long onDelete(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onEdit(FX::FXObject* sender, FX::FXSelector sel, void* data);

    // With N shares sold, bought at B and sold at S, brokerage BB and SB,
    // held D days (sell date less buy date):
    static CellResult cellStockCode(Row* row);
    static CellResult cellNumSold(Row* row);         // N
    static CellResult cellBuyPrice(Row* row);        // B
    static CellResult cellSellPrice(Row* row);       // S
    static CellResult cellGrossCost(Row* row);       // B x N
    static CellResult cellGrossSale(Row* row);       // S x N
    static CellResult cellGrossProfit(Row* row);     // (S - B) x N
    static CellResult cellTotalBrokerage(Row* row);  // BB + SB
    static CellResult cellNetProfit(Row* row);       // Gross Profit - Total Brokerage, also while either is hidden
    static CellResult cellGrossGain(Row* row);       // (S - B) / B x 100
    static CellResult cellNetGain(Row* row);         // ((S - B) x N - (BB + SB)) / (B x N) x 100
    static CellResult cellAnnualisedNetGain(Row* row); // Net Gain x 365 / D; 0 when D is 0
    static CellResult cellBuyDate(Row* row);
    static CellResult cellSellDate(Row* row);
    static CellResult cellDaysHeld(Row* row);        // D

    SharePortfolioUser* user = nullptr;
    PortfolioCommands* portfolioItem = nullptr;
    // One element per row; a list, so an element keeps its address while its row points at it.
    std::list<SoldRowData> rowData;
};

} // namespace Korvel
