#pragma once

#include "gui/table/Table.h"

namespace Korvel {

class PortfolioCommands;
class SharePortfolioUser;

// The ledger of one portfolio's cash reserve: one row per cash event, always
// in date order, earliest first (events of one day as recorded), with its
// description, its amount under Credits (sale proceeds, cash dividends,
// interest, deposits) or Debits (purchases, fees, withdrawals), and the cash
// balance at the end of its day from the daily capital records, so all events
// of one day show the same balance: empty while that day's record waits on
// closes, 0 for a day without a record otherwise. Its order cannot be
// changed, and every reload shows the latest event.
//
// The row menu edits an event's date, amount and description (never its
// kind) or deletes it, through the bookkeeping; a deletion takes nothing else
// with it (the purchase, sale or dividend that made the event stays). The
// portfolio's item then rebuilds every view of the portfolio.
class CashReserveTable : public Table
{
    FXDECLARE(CashReserveTable)

public:
    enum {
        ID_DELETE = Table::ID_LAST, // 92
        ID_EDIT,                    // 93
        ID_LAST
    };

    // Neither the portfolio nor its item is owned. Fills the table at once.
    CashReserveTable(SharePortfolioUser* user, PortfolioCommands* portfolioItem, FX::FXComposite* parent,
                     Table::Watcher* watcher);

    void refresh() override;
    void showRowMenu(const TableClick& click) override;
    // The order stays as it is.
    void sortByRowKey() override;
    void sortByColumn(const TableClick& click) override;
    void layout() override;

    long onDelete(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onEdit(FX::FXObject* sender, FX::FXSelector sel, void* data);

    static CellResult cellDescription(Row* row);
    static CellResult cellCredits(Row* row);
    static CellResult cellDebits(Row* row);
    static CellResult cellBalance(Row* row);

    SharePortfolioUser* user = nullptr;
    PortfolioCommands* portfolioItem = nullptr;

private:
    // The latest event is scrolled into view once the table has its size:
    // a reload before the table is laid out is shown from its end all the same.
    bool m_showLatestPending = false;
};

} // namespace Korvel
