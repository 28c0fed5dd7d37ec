#pragma once

#include "tree/watchlist/WatchlistRootTreeItem.h"

namespace Korvel {

class TotalCapTreeItem;

// What the watchlist tree reads of the portfolio tree: the portfolios in
// the order their items stand, and whether they changed. The Total Capital
// item is looked up on every call, so the source never outlives it.
class PortfolioTreeSource : public WatchlistRootTreeItem::PortfolioSource
{
public:
    // Not owned; the tree whose first item is the Total Capital item.
    explicit PortfolioTreeSource(FX::FXTreeList* portfolioTree);

    std::vector<SharePortfolioUser*> portfolios() const override;
    bool testAndClearChanged() override;

private:
    TotalCapTreeItem* root() const;

    FX::FXTreeList* m_tree;
};

} // namespace Korvel
