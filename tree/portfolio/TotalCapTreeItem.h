#pragma once

#include "records/PortfolioUsers.h"
#include "gui/table/Table.h"
#include "tree/InvestmentTreeItem.h"

#include <map>
#include <optional>
#include <vector>

namespace Korvel {

class PortfolioPerformanceTable;
class ProgressDialog;
class SharePortfolioTreeItem;
class SharePortfolioUser;
class XMLPortfolios;

// The root of the portfolio tree, "Total Investment Capital": one child per
// portfolio, in the order of their names compared code unit by code unit
// ("Zeta" before "alpha"). Its panel sums up all portfolios: the capital in
// each and its share of the whole, the total, and the gain of today and of
// this week of all together (each portfolio's gain weighted by its capital)
// above the monthly performance table of all portfolios together
// ("TotalCapPortfoliosTable", without the index's columns).
//
// It keeps the set of portfolios: it makes a new portfolio, and deletes and
// renames one for the portfolio's own commands, keeping the records, the main
// window's map of portfolios and each portfolio's daily capital records file
// in step, and has the records saved. Names are taken as typed; a name that
// is another portfolio's, the portfolio's own, or holds a control character
// is refused. A flag tells the watchlist tree that the set of portfolios, a
// name or a portfolio's holdings changed.
//
// Reloading the portfolios replaces every portfolio item: a portfolio's
// command that reloads (deletion, renaming) destroys the item it came from.
class TotalCapTreeItem : public InvestmentTreeItem, public Table::Watcher
{
    FXDECLARE(TotalCapTreeItem)

public:
    enum { ID_NEW_SHARE_PORTFOLIO = 1, ID_LAST };

    // The value boxes of one portfolio's row of the summary.
    struct PortfolioLabels
    {
        FX::FXLabel* capitalLabel = nullptr;
        FX::FXLabel* percentLabel = nullptr;
    };

    // Neither the map, the records nor the progress dialog is owned; the
    // dialog, when given, counts the portfolios as they are loaded.
    TotalCapTreeItem(InvestmentTree* tree, PortfolioUsers* portfolios, XMLPortfolios* portfoliosElement,
                     ProgressDialog* progress);

    // Makes every portfolio item anew from the map, realising them at once
    // unless the whole panel is realised later.
    void loadPortfolios(bool createNow, ProgressDialog* progress);
    void refresh() override;
    void tableChanged(bool rebuilt) override;
    void buildSummaryPanel();
    // The portfolios in the order their items stand.
    std::vector<SharePortfolioUser*> shownPortfolios() const;
    // Whether the portfolios changed since the last call.
    bool testAndClearChanged();
    void markPortfoliosChanged() { m_portfoliosChanged = true; }
    long onRightClick(int rootX, int rootY) override;
    long onNewSharePortfolio(FX::FXObject* sender, FX::FXSelector sel, void* data);
    // Deletes the portfolio of a portfolio item with its records and its
    // daily capital records file. The item is destroyed.
    void removeChild(TreeViewItem* item) override;
    // Gives the portfolio a new name, its daily capital records file moved
    // with it, and selects its new item. Every portfolio item is made anew.
    void renamePortfolio(const String& oldName, const String& newName);

    // The item of the portfolio with that name; null when there is none.
    SharePortfolioTreeItem* portfolioItem(const String& name) const;
    // The same in the tree whose root this is; null without one.
    static SharePortfolioTreeItem* findPortfolioItem(FX::FXTreeList* tree, const String& name);

    const std::map<SharePortfolioUser*, PortfolioLabels>& portfolioLabels() const { return m_portfolioLabels; }
    FX::FXLabel* totalCapitalLabel() const { return m_totalCapitalLabel; }
    FX::FXLabel* gainTodayLabel() const { return m_gainTodayLabel; }
    FX::FXLabel* gainWeekLabel() const { return m_gainWeekLabel; }
    FX::FXVerticalFrame* summaryFrame() const { return m_summaryFrame; }
    PortfolioPerformanceTable* performanceTable() const { return m_performanceTable; }

private:
    // Shows why the name cannot be a portfolio's now and answers true, or answers false.
    bool refusesName(const String& name) const;
    // The table of all portfolios goes before the portfolios it reads.
    void deletePerformanceTable();
    void showFigures();
    // The portfolios' gains weighted by their capitals (in the same order)
    // over the total of them; none while the total is not known, 0 when it is
    // not above 0.
    using GainOf = std::optional<double> (*)(const SharePortfolioUser&);
    static std::optional<double> weightedGain(const std::vector<SharePortfolioUser*>& users,
                                              const std::vector<std::optional<double>>& capitals,
                                              const std::optional<double>& total, GainOf gainOf);

    PortfolioUsers* m_portfolios;
    XMLPortfolios* m_portfoliosElement;
    FX::FXVerticalFrame* m_summaryFrame = nullptr;
    FX::FXVerticalFrame* m_tableFrame = nullptr;
    PortfolioPerformanceTable* m_performanceTable = nullptr;
    std::map<SharePortfolioUser*, PortfolioLabels> m_portfolioLabels;
    FX::FXLabel* m_totalCapitalLabel = nullptr;
    FX::FXLabel* m_gainTodayLabel = nullptr;
    FX::FXLabel* m_gainWeekLabel = nullptr;
    bool m_portfoliosChanged = false;
};

} // namespace Korvel
