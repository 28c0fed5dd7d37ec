/*
 * Fills the watchlist tree from the portfolios and from the watchlist names in the settings.
 * Construction and a refresh that finds the portfolios changed both go through rebuild, which
 * empties the tree first. A new watchlist is appended without a rebuild, after its settings key is
 * written, so that later rebuilds find it too.
 */
#include "tree/watchlist/WatchlistRootTreeItem.h"

#include "gui/Handler.h"
#include "gui/GetStringDialog.h"
#include "foundation/ControlCharacters.h"
#include "foundation/Settings.h"
#include "foundation/UserInteraction.h"
#include "tree/InvestmentTree.h"
#include "tree/watchlist/WatchHeldSharesTreeItem.h"


namespace Korvel {

WatchlistRootTreeItem::WatchlistRootTreeItem(InvestmentTree* watchlistTree, PortfolioSource* portfolioSource)
    : tree(watchlistTree), portfolios(portfolioSource)
{
    rebuild();
}

void WatchlistRootTreeItem::rebuild()
{
    const FX::FXTreeItem* current = tree->getCurrentItem();
    // The text is copied before clearItems destroys the item; afterwards current is only tested
    // for null, never dereferenced.
    const FX::FXString currentLabel = current ? current->getText() : FX::FXString();
    tree->clearItems(false);
    for (SharePortfolioUser* user : portfolios->portfolios())
        tree->makeItemVisible(new WatchHeldSharesTreeItem(this, user));
    for (const String& name : Settings::application().watchlistNames()) new WatchlistTreeItem(this, name);
    if (!current) return;
    // The item that replaced the one selected, else the first.
    FX::FXTreeItem* replacement = tree->getFirstItem();
    for (FX::FXTreeItem* item = replacement; item; item = item->getNext()) {
        // Items are matched by label, so after a portfolio is renamed its old label matches
        // nothing and the first item is selected.
        if (item->getText() == currentLabel) {
            replacement = item;
            break;
        }
    }
    // Null when there are neither portfolios nor watchlists. The cast relies on both loops above
    // making only InvestmentTreeItem descendants.
    if (replacement) static_cast<InvestmentTreeItem*>(replacement)->select();
}

void WatchlistRootTreeItem::refresh()
{
    // The flag is cleared before the rebuild starts, so one change leads to one rebuild.
    if (portfolios->testAndClearChanged()) rebuild();
}

long WatchlistRootTreeItem::onNew(FX::FXObject*, FX::FXSelector, void*)
{
    MainWindow* window = MainWindow::Instance();
    return runHandler("WatchlistRootTreeItem", "onNew", window, [&] {
        GetStringDialog dialog(window, String(u"Add New Watchlist"), String(u"Enter the name for the new watchlist."));
        if (dialog.execute(FX::PLACEMENT_CURSOR) != 1) return;
        const String name(dialog.value.text());
        if (holdsControlCharacter(name)) {
            MainWindow::warning(String(u"A watchlist name cannot hold control characters such as tabs or line breaks."),
                                window);
            return;
        }
        // A new watchlist has no codes yet, so this key alone makes its section exist.
        Settings::application().write(Settings::watchlistExists(name), 1);
        UserInteraction::current().requestSave();
        (new WatchlistTreeItem(this, name))->select();
    });
}

} // namespace Korvel
