#pragma once

#include "gui/table/Table.h"
#include "tree/InvestmentTreeItem.h"

namespace Korvel {

class PortfolioCommands;
class SharePortfolioUser;
class SharesHeldTable;

// The shares a portfolio holds, in two forms. The folder "Shares Held" under
// the portfolio shows the holdings of the whole portfolio; under it stands one
// item per holding ("ABC Purchases"), in code order, showing the purchases of
// that holding. Both put a "Totals:" row under their table and buy or sell
// through the portfolio's item, the holding's form with its own code. The
// folder's holding items are replaced whenever the holdings change; while a
// view date is set it has none. The folder makes its holding items at once;
// each item builds its table when it is first shown.
//
// A holding item knows its holding by its code alone, never by the holding's
// element: a sale of the whole holding or the deletion of its last purchase
// removes the element while the item is still shown, and the rebuild that
// follows asks the shown item which holding it showed.
class SharesHeldTreeItem : public InvestmentTreeItem, public Table::Watcher
{
    FXDECLARE(SharesHeldTreeItem)

public:
    enum { ID_BUY_SHARES = 1, ID_SELL_SHARES, ID_ADD_SHARES, ID_REMOVE_SHARES, ID_LAST };

    // The folder with an empty code. Neither the portfolio's item nor its
    // bookkeeping is owned.
    SharesHeldTreeItem(InvestmentTree* tree, TreeViewItem* parent, PortfolioCommands* portfolioItem,
                       SharePortfolioUser* user, const String& code);

    // The folder's holding items made anew from the holdings.
    void rebuildChildren();
    void refreshContent() override;
    long onRightClick(int rootX, int rootY) override;
    void tableChanged(bool rebuilt) override;
    void tableScrolledSideways() override;

    long onBuyShares(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onSellShares(FX::FXObject* sender, FX::FXSelector sel, void* data);
    // No menu sends these.
    long onAddShares(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onRemoveShares(FX::FXObject* sender, FX::FXSelector sel, void* data);

    bool isFolder() const { return m_code.empty(); }
    // The holding's code; empty for the folder.
    const String& code() const { return m_code; }
    // The holdings table of the folder, the purchases table of a holding;
    // null until the item is first shown.
    SharesHeldTable* table() const { return m_table; }
    FX::FXHorizontalFrame* totalsFrame() const { return m_totalsFrame; }

private:
    void makeChildren();
    void buildTable();
    void buildTotals();
    // The texts of the totals that are shown, from the table as it is.
    void showTotals();
    // A total under the column of the function; null while the table shows no such column.
    template <typename Add>
    FX::FXLabel* totalUnder(CellFunction function, Add add);
    // The holdings' gain since yesterday, of the whole table.
    String dayPercentText() const;

    // A buy or sell command through the portfolio's item, with the holding's code.
    long trade(const char* handlerName, void (PortfolioCommands::*trade)(const String& code));

    SharePortfolioUser* m_user;
    PortfolioCommands* m_portfolioItem;
    const String m_code;
    SharesHeldTable* m_table = nullptr;
    FX::FXHorizontalFrame* m_totalsFrame = nullptr;
    // The table's sideways scroll at which the totals stand.
    int m_totalsScroll = 0;
    FX::FXLabel* m_currentValueTotal = nullptr;
    FX::FXLabel* m_grossGainTotal = nullptr;
    FX::FXLabel* m_purchaseValueTotal = nullptr;
    FX::FXLabel* m_dayGainTotal = nullptr;
    FX::FXLabel* m_portfolioPercentTotal = nullptr;
    FX::FXLabel* m_dayPercentTotal = nullptr;
};

} // namespace Korvel
