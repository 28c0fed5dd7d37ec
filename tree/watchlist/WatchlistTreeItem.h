#pragma once

#include "tree/InvestmentTreeItem.h"

#include <functional>
#include <vector>

namespace Korvel {

class WatchlistRootTreeItem;
class WatchlistTable;

// A user's watchlist: an item labelled "Watchlist " + its name whose panel
// shows a WatchlistTable of its codes. The codes are the keys of the settings
// section of the same name (besides "watchlist exists"), read when the item
// is made, and put under the price updater's watch then; adding a code here
// or removing one in the table changes section and table together. The item's
// menu adds a code (typed, or found with the stock search) or removes the
// whole watchlist.
//
// The table is made when the item is first shown: its cells read each code's
// price history, through the network where the cache lacks it, and the tree
// is made anew at every full refresh of the views (a step of the view date),
// mostly while nobody looks at it.
class WatchlistTreeItem : public InvestmentTreeItem
{
    FXDECLARE(WatchlistTreeItem)

public:
    enum {
        ID_ADD = 1,
        ID_REMOVE = 2,
        ID_LAST
    };

    // The user watchlist of that name.
    WatchlistTreeItem(WatchlistRootTreeItem* root, const String& name);

    // Every cell afresh for the current Date() once the table is made, then
    // the root's refresh, which may rebuild the tree and so destroy this
    // item: it is the last step.
    void refresh() override;
    long onRightClick(int rootX, int rootY) override;

    long onAdd(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onRemove(FX::FXObject* sender, FX::FXSelector sel, void* data);

    // The add dialog's search button: the code chosen in the stock search
    // for the field's text, or an empty text when the search was cancelled.
    // The search belongs to the dialog that asks, which has the keys again
    // when it closes.
    static String searchForCode(FX::FXWindow* asking, const String& current);

    // "Watchlist " + the name; the table's name too.
    String label() const;

    // The codes listed, in order: the table's once it is made.
    const std::vector<String>& codes() const;

    // Null until the item is first shown, and when the item is broken.
    WatchlistTable* table = nullptr;
    bool userList = true;
    WatchlistRootTreeItem* root = nullptr;
    // The watchlist's name as the user gave it.
    String name;

protected:
    // A held-shares watchlist, labelled "Watchlist for " + the name; its
    // subclass reads its codes and makes its view.
    struct HeldShares
    {
    };
    WatchlistTreeItem(WatchlistRootTreeItem* root, const String& portfolioName, HeldShares);

    // Takes the codes and puts them under the price updater's watch as a
    // step of the construction (a failure leaves the item broken), and puts
    // the making of their table off until the item is first shown.
    void buildView(const std::function<std::vector<String>()>& codes);
    void refreshContent() override;

private:
    void createView();
    std::vector<String>& listedCodes();
    // Puts the code into the section, the list and the price updater; a
    // failure takes back what this addition did and no more.
    void addCode(const String& code);

    // The codes until the table is made.
    std::vector<String> m_codes;
};

} // namespace Korvel
