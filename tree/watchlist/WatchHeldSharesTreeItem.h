#pragma once

#include "tree/watchlist/WatchlistTreeItem.h"

namespace Korvel {

class SharePortfolioUser;
class XMLSharePortfolio;

// The watchlist of a portfolio's shares, labelled "Watchlist for " + the
// portfolio's name: the codes it holds on Date() and its comparison index,
// taken when the item is made (a purchase or sale reaches it at the tree's
// next rebuild). It has no menu: its codes come from the records.
class WatchHeldSharesTreeItem : public WatchlistTreeItem
{
    FXDECLARE(WatchHeldSharesTreeItem)

public:
    // The portfolio is not owned.
    WatchHeldSharesTreeItem(WatchlistRootTreeItem* root, SharePortfolioUser* user);

    long onRightClick(int rootX, int rootY) override;

    // The codes of the portfolio on Date(), in this order, each list in
    // record order: every holding with a parcel bought by then; while a view
    // date is set, every sold code with a parcel bought by then and sold after
    // it; then the comparison index. A code found twice is listed twice.
    static std::vector<String> heldCodes(const XMLSharePortfolio& portfolio);
};

} // namespace Korvel
