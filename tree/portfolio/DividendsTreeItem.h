#pragma once

#include "gui/table/Table.h"
#include "tree/InvestmentTreeItem.h"

namespace Korvel {

class DividendsTable;
class PortfolioCommands;
class SharePortfolioUser;

// "Dividends Received" under a portfolio: the portfolio's dividends table
// above a "Totals:" row with the total value of the listed dividends and,
// while the country of residence is Australia, their total franking credit.
// Its menu receives a dividend through the portfolio's own command. When it
// is made it warns of every dividend dated after the computer's date; its
// table is built when the item is first shown.
class DividendsTreeItem : public InvestmentTreeItem, public Table::Watcher
{
    FXDECLARE(DividendsTreeItem)

public:
    enum { ID_RECEIVE_DIVIDENDS = 1, ID_LAST };

    // Neither the portfolio's item nor its bookkeeping is owned.
    DividendsTreeItem(InvestmentTree* tree, TreeViewItem* parent, PortfolioCommands* portfolioItem,
                      SharePortfolioUser* user);

    void refreshContent() override;
    long onRightClick(int rootX, int rootY) override;
    void tableChanged(bool rebuilt) override;
    void tableScrolledSideways() override;

    long onReceiveDividends(FX::FXObject* sender, FX::FXSelector sel, void* data);

    // Null until the item is first shown.
    DividendsTable* table() const { return m_table; }
    FX::FXLabel* valueTotal() const { return m_valueTotal; }
    FX::FXLabel* frankingCreditTotal() const { return m_frankingCreditTotal; }

private:
    void checkDates();
    void buildTable();
    void buildTotals();
    bool showsFrankingCredit() const;

    SharePortfolioUser* m_user;
    PortfolioCommands* m_portfolioItem;
    DividendsTable* m_table = nullptr;
    FX::FXLabel* m_valueTotal = nullptr;
    FX::FXLabel* m_frankingCreditTotal = nullptr;
    FX::FXHorizontalFrame* m_totalsFrame = nullptr;
    // The table's sideways scroll at which the totals stand.
    int m_totalsScroll = 0;
};

} // namespace Korvel
