#include "tree/watchlist/WatchlistTreeItem.h"

#include "gui/Handler.h"
#include "gui/ProgramIcons.h"
#include "dialogs/DialogServices.h"
#include "gui/Dialog.h"
#include "gui/GetStringDialog.h"
#include "foundation/Exception.h"
#include "foundation/Settings.h"
#include "foundation/UserInteraction.h"
#include "internet/prices/KorvelInternet.h"
#include "tables/WatchlistTable.h"
#include "gui/PopupMenu.h"
#include "tree/watchlist/WatchlistRootTreeItem.h"

#include <algorithm>

namespace Korvel {

FXDEFMAP(WatchlistTreeItem) WatchlistTreeItemMap[] = {
    FXMAPFUNC(FX::SEL_COMMAND, WatchlistTreeItem::ID_ADD, WatchlistTreeItem::onAdd),
    FXMAPFUNC(FX::SEL_COMMAND, WatchlistTreeItem::ID_REMOVE, WatchlistTreeItem::onRemove),
};

FXIMPLEMENT_ABSTRACT(WatchlistTreeItem, FX::FXTreeItem, WatchlistTreeItemMap, ARRAYNUMBER(WatchlistTreeItemMap))

namespace {

const char* const watchlistItemClass = "WatchlistTreeItem";

String watchlistLabel(const String& name)
{
    return String(Settings::watchlistPrefix) + name;
}

} // namespace

WatchlistTreeItem::WatchlistTreeItem(WatchlistRootTreeItem* watchlistRoot, const String& watchlistName)
    : InvestmentTreeItem(watchlistRoot->tree, nullptr, watchlistLabel(watchlistName),
                         ProgramIcons::lent(&ProgramIcons::watchlistsTab), ProgramIcons::lent(&ProgramIcons::watchlistsTab)),
      root(watchlistRoot), name(watchlistName)
{
    buildView([this] { return Settings::application().watchlistCodes(name); });
}

WatchlistTreeItem::WatchlistTreeItem(WatchlistRootTreeItem* watchlistRoot, const String& portfolioName, HeldShares)
    : InvestmentTreeItem(watchlistRoot->tree, nullptr, watchlistLabel(u"for " + shownPart(portfolioName)),
                         ProgramIcons::lent(&ProgramIcons::watchlistsTab), ProgramIcons::lent(&ProgramIcons::watchlistsTab)),
      userList(false), root(watchlistRoot), name(u"for " + shownPart(portfolioName))
{
}

// A panel that failed to build leaves the item broken already, and it says
// so when the user clicks it. The codes are watched at once, as their table
// would: the updater keeps their prices fresh whether or not the list is seen.
void WatchlistTreeItem::buildView(const std::function<std::vector<String>()>& codes)
{
    if (!isOk()) return;
    const bool taken = buildContent([&] {
        m_codes = codes();
        for (const String& code : m_codes) KorvelInternet::Instance()->updater.addCode(code);
    });
    if (taken) buildContentWhenShown([this] { createView(); }, table);
}

String WatchlistTreeItem::label() const
{
    return watchlistLabel(name);
}

const std::vector<String>& WatchlistTreeItem::codes() const
{
    return table ? table->codes : m_codes;
}

std::vector<String>& WatchlistTreeItem::listedCodes()
{
    return table ? table->codes : m_codes;
}

void WatchlistTreeItem::createView()
{
    auto* frame = new FX::FXHorizontalFrame(panel(), FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y | FX::FRAME_SUNKEN);
    table = new WatchlistTable(frame, m_codes, label(), userList);
    // Made while the window is on the screen, the view is realised at once.
    realisePanel();
}

void WatchlistTreeItem::refresh()
{
    if (warnIfBroken()) return;
    InvestmentTreeItem::refresh();
    root->refresh();
}

void WatchlistTreeItem::refreshContent()
{
    table->refresh();
}

long WatchlistTreeItem::onRightClick(int rootX, int rootY)
{
    if (warnIfBroken()) return 0;
    return answerHandler(watchlistItemClass, "onRightClick", MainWindow::Instance(), [&] {
        PopupMenu menu(tree(), this);
        menu.addCommand("Add a stock to watch...", ID_ADD);
        menu.addSeparator();
        menu.addCommand(literalLabelText(u"Remove " + label() + u"..."), ID_REMOVE);
        return long(menu.popup(rootX, rootY));
    });
}

long WatchlistTreeItem::onAdd(FX::FXObject*, FX::FXSelector, void*)
{
    if (warnIfBroken()) return 0;
    return runHandler(watchlistItemClass, "onAdd", tree(), [this] {
        GetStringDialog dialog(MainWindow::Instance(), String(u"Add Stock to Watch"),
                               String(u"Enter the stock code to watch."));
        dialog.addButton(String(u"\tSearch for stock code\tSearch for stock code"),
                         DialogServices::installed().searchIcon,
                         [&dialog](const String& current) { return searchForCode(&dialog, current); });
        if (dialog.execute(FX::PLACEMENT_CURSOR) != 1) return;
        addCode(String(dialog.value.text()));
    });
}

void WatchlistTreeItem::addCode(const String& code)
{
    Settings settings = Settings::application();
    const Setting<int> key = Settings::watchlistCode(name, code);
    const bool keyExisted = settings.exists(key);
    bool appended = false;
    bool watchAdded = false;
    try {
        settings.write(key, 1);
        listedCodes().push_back(code);
        appended = true;
        PriceUpdater& updater = KorvelInternet::Instance()->updater;
        watchAdded = !updater.hasCode(code);
        updater.addCode(code);
        // A list not shown yet gets the code in its table when it is.
        if (table) table->refresh();
        // Only an addition that stands is saved: a failure above takes it back.
        UserInteraction::current().requestSave();
    } catch (const Exception& e) {
        MainWindow::showException(failureText(watchlistItemClass, "onAdd"), e, tree());
        // Only what this addition made goes: a key or a watch that was there
        // before, for an earlier entry of the code, stays.
        if (appended) listedCodes().pop_back();
        if (watchAdded) KorvelInternet::Instance()->updater.removeCode(code);
        if (!keyExisted) settings.remove(key);
        try {
            if (table) table->refresh();
        } catch (const Exception&) {
            // The same failure again, shown already; the rows are back as they were.
        }
    }
}

String WatchlistTreeItem::searchForCode(FX::FXWindow* asking, const String& current)
{
    const auto& search = DialogServices::required(DialogServices::installed().searchStockCode,
                                                  "WatchlistTreeItem::searchForCode", "the stock search");
    String code;
    String description;
    if (!search(asking, current, true, code, description)) return String();
    return code;
}

long WatchlistTreeItem::onRemove(FX::FXObject*, FX::FXSelector, void*)
{
    return runHandler(watchlistItemClass, "onRemove", MainWindow::Instance(), [this] {
        if (warnIfBroken()) return;
        if (!MainWindow::question(u"Do you want to remove " + label() + u"?", MainWindow::Instance())) return;
        Settings::application().removeSection(Settings::watchlistSection(name));
        UserInteraction::current().requestSave();
        // Destroys this item.
        root->rebuild();
    });
}

} // namespace Korvel
