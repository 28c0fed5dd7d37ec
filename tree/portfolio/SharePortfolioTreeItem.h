#pragma once

#include "tables/PortfolioCommands.h"
#include "gui/table/Table.h"
#include "tree/InvestmentTreeItem.h"

namespace Korvel {

class PortfolioPerformanceTable;
class SharePortfolioUser;
class SharesHeldTreeItem;
class SharesSoldTreeItem;
class TotalCapTreeItem;

// One share portfolio in the portfolio tree, labelled with its name, with its
// four items "Shares Held", "Shares Sold", "Dividends Received" and "Cash
// Reserve". Its panel shows a summary (the capital in shares and in cash,
// their shares of the whole, the total, and the gain of today and of this
// week beside the comparison index's) above the portfolio's monthly
// performance table; each rebuild of the table rebuilds the summary, each
// price update of the table renews its figures. The summary and the table are
// built when the item is first shown.
//
// It is the road by which purchases, sales, dividends, interest, deposits and
// withdrawals reach the bookkeeping: its menu, the main window's commands,
// its child items and the tables all land in its commands (PortfolioCommands
// is what the children and tables know of it). Each command runs its dialog,
// records through the bookkeeping and refreshes the tree. A command may
// destroy the item it started from: the deletion and the renaming of the
// portfolio reload every portfolio item, a trade rebuilds the holding items;
// nothing of an item is touched once that has happened.
//
// The class is split by concern across files named after it:
//   SharePortfolioTreeItem.cpp          construction, the summary, refresh
//   SharePortfolioTreeItemCommands.cpp  the menu, the commands, buy, sell and portfolioChanged
class SharePortfolioTreeItem : public InvestmentTreeItem, public Table::Watcher, public PortfolioCommands
{
    FXDECLARE(SharePortfolioTreeItem)

public:
    enum {
        ID_DELETE = 1,
        ID_RENAME,
        ID_BUY,
        ID_SELL,
        ID_RECEIVE_DIVIDENDS,
        ID_RECEIVE_INTEREST,
        ID_DEPOSIT,
        ID_WITHDRAW,
        ID_PROPERTIES, // also the summary's " set index " button
        ID_LAST
    };

    // Neither the root item nor the bookkeeping is owned.
    SharePortfolioTreeItem(InvestmentTree* tree, TotalCapTreeItem* parent, SharePortfolioUser* user);

    void refresh() override;
    void refreshContent() override;
    long onRightClick(int rootX, int rootY) override;
    void tableChanged(bool rebuild) override;
    void buildSummaryPanel();

    // PortfolioCommands; buy, sell and portfolioChanged expect the caller to
    // hold the main mutex and pass exceptions on.
    void buyShares(const String& code) override;
    void sellShares(const String& code) override;
    void portfolioChanged() override;
    long onReceiveDividends(FX::FXObject* sender, FX::FXSelector sel, void* data) override;
    long onReceiveInterest(FX::FXObject* sender, FX::FXSelector sel, void* data) override;
    long onDepositCash(FX::FXObject* sender, FX::FXSelector sel, void* data) override;
    long onWithdrawCash(FX::FXObject* sender, FX::FXSelector sel, void* data) override;

    long onDeleteSharePortfolio(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onRenamePortfolio(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onBuyShares(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onSellShares(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onProperties(FX::FXObject* sender, FX::FXSelector sel, void* data);

    SharePortfolioUser* user() const { return m_user; }
    // The portfolio's name, as its records hold it.
    String name() const;
    TotalCapTreeItem* root() const;
    SharesHeldTreeItem* sharesHeldItem() const { return m_sharesHeldItem; }
    SharesSoldTreeItem* sharesSoldItem() const { return m_sharesSoldItem; }
    PortfolioPerformanceTable* performanceTable() const { return m_performanceTable; }

    // The summary's value boxes, built with the table when the item is first
    // shown; the index trend's null while the portfolio has no comparison index.
    FX::FXLabel* totalCapitalLabel() const { return m_totalCapitalLabel; }
    FX::FXLabel* sharesCapitalLabel() const { return m_sharesCapitalLabel; }
    FX::FXLabel* cashCapitalLabel() const { return m_cashCapitalLabel; }
    FX::FXLabel* sharesPercentLabel() const { return m_sharesPercentLabel; }
    FX::FXLabel* cashPercentLabel() const { return m_cashPercentLabel; }
    FX::FXLabel* gainTodayLabel() const { return m_gainTodayLabel; }
    FX::FXLabel* gainWeekLabel() const { return m_gainWeekLabel; }
    FX::FXLabel* indexTrendLabel() const { return m_indexTrendLabel; }
    FX::FXButton* setIndexButton() const { return m_setIndexButton; }
    FX::FXVerticalFrame* summaryFrame() const { return m_summaryFrame; }

private:
    void buildPerformance();
    void watchComparisonIndex();
    bool hasComparisonIndex() const;
    String comparisonIndex() const;
    // The figures of Date() written into the summary's boxes.
    void showFigures(bool rebuilt);
    // The boxes of the day's cash, shares, their total and their shares of it.
    void showCapital();
    // One command of the item's own: the lock, the check of the item, the
    // failure report; the body's answer is the command's.
    long command(const char* handlerName, const std::function<void()>& body);
    // A cash movement entered in the amount dialog and recorded with its kind.
    long cashCommand(const char* handlerName, const String& title, const String& prefix, long type);

    SharePortfolioUser* m_user;
    FX::FXVerticalFrame* m_summaryFrame = nullptr;
    FX::FXVerticalFrame* m_tableFrame = nullptr;
    SharesHeldTreeItem* m_sharesHeldItem = nullptr;
    SharesSoldTreeItem* m_sharesSoldItem = nullptr;
    PortfolioPerformanceTable* m_performanceTable = nullptr;
    FX::FXLabel* m_totalCapitalLabel = nullptr;
    FX::FXLabel* m_sharesCapitalLabel = nullptr;
    FX::FXLabel* m_cashCapitalLabel = nullptr;
    FX::FXLabel* m_sharesPercentLabel = nullptr;
    FX::FXLabel* m_cashPercentLabel = nullptr;
    FX::FXLabel* m_gainTodayLabel = nullptr;
    FX::FXLabel* m_gainWeekLabel = nullptr;
    FX::FXLabel* m_indexTrendLabel = nullptr;
    FX::FXButton* m_setIndexButton = nullptr;
};

} // namespace Korvel
