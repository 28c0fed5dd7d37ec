#pragma once

#include "foundation/String.h"

#include <fx.h>

#include <vector>

namespace Korvel {

class InvestmentTree;
class SharePortfolioUser;

// Makes the items of the watchlist tree: first one watchlist of the shares
// each portfolio holds, in the portfolio tree's order, then the user's own
// watchlists in the settings' order (each a section "Watchlist " + its name).
// Items are never patched: a rebuild replaces them all, and selects again the
// item that stood in the place of the one selected, so the user stays where
// they were. The main window owns it; it is no tree item itself.
class WatchlistRootTreeItem
{
public:
    // What the watchlist tree reads of the portfolio tree.
    class PortfolioSource
    {
    public:
        virtual ~PortfolioSource() = default;
        // The portfolios in the portfolio tree's order.
        virtual std::vector<SharePortfolioUser*> portfolios() const = 0;
        // Whether portfolios were added, removed, imported or had their
        // records changed since the last call; the call clears it.
        virtual bool testAndClearChanged() = 0;
    };

    // Neither is owned. Builds the tree at once.
    WatchlistRootTreeItem(InvestmentTree* tree, PortfolioSource* portfolios);
    virtual ~WatchlistRootTreeItem() = default;
    WatchlistRootTreeItem(const WatchlistRootTreeItem&) = delete;
    WatchlistRootTreeItem& operator=(const WatchlistRootTreeItem&) = delete;

    // Every item anew; destroys every item there was, with its table.
    void rebuild();
    // Rebuilds only when the portfolios changed since the last look.
    virtual void refresh();

    // The "new watchlist" command: asks for the name, makes the watchlist's
    // settings section and appends its item, selected.
    long onNew(FX::FXObject* sender, FX::FXSelector sel, void* data);

    InvestmentTree* tree;
    PortfolioSource* portfolios;
};

} // namespace Korvel
