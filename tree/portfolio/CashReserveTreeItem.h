#pragma once

#include "gui/table/Table.h"
#include "tree/InvestmentTreeItem.h"

namespace Korvel {

class CashReserveTable;
class PortfolioCommands;
class SharePortfolioUser;

// "Cash Reserve" under a portfolio: the portfolio's cash ledger above two
// lines, the cash available on the current date and the interest received in
// the financial year that holds it. Its menu deposits, withdraws and receives
// interest through the portfolio's own commands, and pays an account fee
// itself. When it is made it warns of every cash event dated after the
// computer's date; its table is built when the item is first shown.
class CashReserveTreeItem : public InvestmentTreeItem, public Table::Watcher
{
    FXDECLARE(CashReserveTreeItem)

public:
    enum { ID_DEPOSIT = 1, ID_WITHDRAW, ID_INTEREST, ID_FEE, ID_LAST };

    // Neither the portfolio's item nor its bookkeeping is owned.
    CashReserveTreeItem(InvestmentTree* tree, TreeViewItem* parent, PortfolioCommands* portfolioItem,
                        SharePortfolioUser* user);

    void refreshContent() override;
    long onRightClick(int rootX, int rootY) override;
    // Rewrites both lines, whatever the table's change was.
    void tableChanged(bool rebuilt) override;

    long onDeposit(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onWithdraw(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onInterest(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onFee(FX::FXObject* sender, FX::FXSelector sel, void* data);

    // The interest received from the start of the financial year that holds
    // Date() up to the end of that year, dates after Date() included.
    static double interestThisFinancialYear(const SharePortfolioUser& user);

    // Null until the item is first shown.
    CashReserveTable* table() const { return m_table; }
    FX::FXLabel* cashTotalLabel() const { return m_cashTotalLabel; }
    FX::FXLabel* interestLabel() const { return m_interestLabel; }

private:
    void checkDates();
    void buildTable();
    // Hands a cash command on to the portfolio's item.
    long forward(const char* handlerName, long (PortfolioCommands::*command)(FX::FXObject*, FX::FXSelector, void*),
                 FX::FXObject* sender, FX::FXSelector sel, void* data);

    SharePortfolioUser* m_user;
    PortfolioCommands* m_portfolioItem;
    CashReserveTable* m_table = nullptr;
    FX::FXLabel* m_cashTotalLabel = nullptr;
    FX::FXLabel* m_interestLabel = nullptr;
};

} // namespace Korvel
