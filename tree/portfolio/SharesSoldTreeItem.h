#pragma once

#include "gui/table/Table.h"
#include "tree/InvestmentTreeItem.h"

namespace Korvel {

class PortfolioCommands;
class SharePortfolioUser;
class SharesSoldTable;

// "Shares Sold" under a portfolio: the portfolio's sales table above a
// "Totals:" row of its gross profit, brokerage, net profit, proceeds and cost,
// each under its column. It has no menu; a sale is edited or deleted from its
// row. When it is made it warns of every sale bought or sold after the
// computer's date, or sold before it was bought; its table is built when the
// item is first shown.
class SharesSoldTreeItem : public InvestmentTreeItem, public Table::Watcher
{
    FXDECLARE(SharesSoldTreeItem)

public:
    // Neither the portfolio's item nor its bookkeeping is owned.
    SharesSoldTreeItem(InvestmentTree* tree, TreeViewItem* parent, PortfolioCommands* portfolioItem,
                       SharePortfolioUser* user);

    void refreshContent() override;
    // Shows no menu: 1 when the item is sound.
    long onRightClick(int rootX, int rootY) override;
    // After a rebuild the totals row is made anew.
    void tableChanged(bool rebuilt) override;
    void tableScrolledSideways() override;

    // Null until the item is first shown.
    SharesSoldTable* table() const { return m_table; }
    FX::FXHorizontalFrame* totalsFrame() const { return m_totalsFrame; }

private:
    void checkDates();
    void buildTable();
    void buildTotals();

    SharePortfolioUser* m_user;
    PortfolioCommands* m_portfolioItem;
    SharesSoldTable* m_table = nullptr;
    FX::FXHorizontalFrame* m_totalsFrame = nullptr;
    // The table's sideways scroll at which the totals stand.
    int m_totalsScroll = 0;
    FX::FXLabel* m_grossProfitTotal = nullptr;
    FX::FXLabel* m_totalBrokerageTotal = nullptr;
    FX::FXLabel* m_netProfitTotal = nullptr;
    FX::FXLabel* m_grossSaleTotal = nullptr;
    FX::FXLabel* m_grossCostTotal = nullptr;
};

} // namespace Korvel
