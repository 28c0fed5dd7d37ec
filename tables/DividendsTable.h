#pragma once

#include "gui/table/Table.h"

namespace Korvel {

class PortfolioCommands;
class SharePortfolioUser;

// The dividends of one portfolio, one row per dividend received, keyed by its
// date: the code, the shares it was paid on, the rate and value, the
// franking percentage and credit (only while the country of residence is
// Australia), whether it came as cash or as reinvested shares, and its
// foreign origin and withholding tax (hidden at first). Dividends the user
// does not see now (after the view date, or before this financial year when
// earlier years are hidden) have no row.
//
// The row menu edits or deletes a dividend through the bookkeeping, which
// corrects the cash credit or the reinvested parcel that came with it; the
// portfolio's item then rebuilds every view of the portfolio.
class DividendsTable : public Table
{
    FXDECLARE(DividendsTable)

public:
    enum {
        ID_DELETE = Table::ID_LAST, // 92
        ID_EDIT,                    // 93
        ID_LAST
    };

    // Neither the portfolio nor its item is owned. Fills the table at once.
    DividendsTable(SharePortfolioUser* user, PortfolioCommands* portfolioItem, FX::FXComposite* parent,
                   Table::Watcher* watcher);

    void refresh() override;
    void showRowMenu(const TableClick& click) override;

    long onDelete(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onEdit(FX::FXObject* sender, FX::FXSelector sel, void* data);

    static CellResult cellCode(Row* row);
    static CellResult cellNumHeld(Row* row);
    static CellResult cellRate(Row* row);
    static CellResult cellValue(Row* row);
    static CellResult cellPercentFranked(Row* row);
    // The franked part of the value grossed up for a company tax of 30 %:
    // value x franked % / 100 x 3 / 7.
    static CellResult cellFrankingCredit(Row* row);
    static CellResult cellReceivedAs(Row* row);
    static CellResult cellForeignSource(Row* row);
    static CellResult cellWithholdingTax(Row* row);

    SharePortfolioUser* user = nullptr;
    PortfolioCommands* portfolioItem = nullptr;
};

} // namespace Korvel
