#include "tree/portfolio/SharesHeldTreeItem.h"

#include "app/Handler.h"
#include "app/KorvelWindow.h"
#include "dialogs/Dialog.h"
#include "records/SharePortfolioUser.h"
#include "records/elements/XMLHeldShare.h"
#include "records/elements/XMLHeldShares.h"
#include "records/elements/XMLSharePortfolio.h"
#include "tables/PortfolioCommands.h"
#include "tree/PopupMenu.h"
#include "tree/portfolio/PanelRows.h"

#include <algorithm>
#include <vector>

namespace Korvel {

FXDEFMAP(SharesHeldTreeItem) SharesHeldTreeItemMap[] = {
    FXMAPFUNC(FX::SEL_COMMAND, SharesHeldTreeItem::ID_BUY_SHARES, SharesHeldTreeItem::onBuyShares),
    FXMAPFUNC(FX::SEL_COMMAND, SharesHeldTreeItem::ID_SELL_SHARES, SharesHeldTreeItem::onSellShares),
    FXMAPFUNC(FX::SEL_COMMAND, SharesHeldTreeItem::ID_ADD_SHARES, SharesHeldTreeItem::onAddShares),
    FXMAPFUNC(FX::SEL_COMMAND, SharesHeldTreeItem::ID_REMOVE_SHARES, SharesHeldTreeItem::onRemoveShares),
};

FXIMPLEMENT_ABSTRACT(SharesHeldTreeItem, FX::FXTreeItem, SharesHeldTreeItemMap, ARRAYNUMBER(SharesHeldTreeItemMap))

namespace {

const char* const className = "SharesHeldTreeItem";

String labelOf(const XMLHeldShare* heldShare)
{
    return heldShare ? heldShare->code()->value() + u" Purchases" : String(u"Shares Held");
}

FX::FXIcon* iconOf(const XMLHeldShare* heldShare)
{
    return heldShare ? nullptr : KorvelWindow::s_sharesHeldItemIcon;
}

} // namespace

SharesHeldTreeItem::SharesHeldTreeItem(InvestmentTree* tree, TreeViewItem* parent, PortfolioCommands* portfolioItem,
                                       SharePortfolioUser* user, XMLHeldShare* heldShare)
    : InvestmentTreeItem(tree, parent, labelOf(heldShare), iconOf(heldShare), iconOf(heldShare)), m_user(user),
      m_portfolioItem(portfolioItem), m_heldShare(heldShare)
{
    buildContent([this] {
        if (isFolder()) rebuildChildren();
        addTableFrame(panel(), false);
        realisePanel();
    });
}

String SharesHeldTreeItem::code() const
{
    return m_heldShare ? m_heldShare->code()->value() : String();
}

// Holding items are never patched: they are made anew, in the order of their
// codes compared code unit by code unit (upper case first).
void SharesHeldTreeItem::rebuildChildren()
{
    if (warnIfBroken()) return;
    if (getFirst()) tree()->removeItems(getFirst(), getLast(), false);
    if (Date::isViewDateSet()) return;
    XMLHeldShares* holdings = m_user->portfolio()->heldShares();
    std::vector<XMLHeldShare*> sorted;
    for (unsigned i = 0; i < holdings->heldShareCount(); ++i) sorted.push_back(holdings->heldShare(i));
    std::stable_sort(sorted.begin(), sorted.end(), [](const XMLHeldShare* a, const XMLHeldShare* b) {
        return a->code()->value() < b->code()->value();
    });
    for (XMLHeldShare* holding : sorted)
        new SharesHeldTreeItem(investmentTree(), this, m_portfolioItem, m_user, holding);
}

void SharesHeldTreeItem::refresh()
{
    if (warnIfBroken()) return;
}

void SharesHeldTreeItem::tableChanged(bool)
{
}

long SharesHeldTreeItem::onRightClick(int rootX, int rootY)
{
    if (warnIfBroken()) return 0;
    PopupMenu menu(tree(), this);
    if (isFolder()) {
        menu.addCommand("Buy shares...", ID_BUY_SHARES);
        menu.addCommand("Sell shares...", ID_SELL_SHARES);
    } else {
        menu.addCommand(literalLabelText(String(u"Buy more ") + code() + u"..."), ID_BUY_SHARES);
        menu.addCommand(literalLabelText(String(u"Sell some ") + code() + u"..."), ID_SELL_SHARES);
    }
    return menu.popup(rootX, rootY);
}

// The trade rebuilds the holding items, this one among them, and the holding
// itself may go with a sale: the code is taken first, and nothing of this
// item is touched once the portfolio's item has the command.
long SharesHeldTreeItem::trade(const char* handlerName, void (PortfolioCommands::*trade)(const String& code))
{
    return runAnsweringHandler(className, handlerName, MainWindow::Instance(), [&]() -> long {
        if (warnIfBroken()) return 0;
        PortfolioCommands* portfolioItem = m_portfolioItem;
        const String holdingCode = code();
        (portfolioItem->*trade)(holdingCode);
        return 1;
    });
}

long SharesHeldTreeItem::onBuyShares(FX::FXObject*, FX::FXSelector, void*)
{
    return trade("onBuyShares", &PortfolioCommands::buyShares);
}

long SharesHeldTreeItem::onSellShares(FX::FXObject*, FX::FXSelector, void*)
{
    return trade("onSellShares", &PortfolioCommands::sellShares);
}

long SharesHeldTreeItem::onAddShares(FX::FXObject*, FX::FXSelector, void*)
{
    return runAnsweringHandler(className, "onAddShares", MainWindow::Instance(), [&]() -> long {
        warnIfBroken();
        return 0;
    });
}

long SharesHeldTreeItem::onRemoveShares(FX::FXObject*, FX::FXSelector, void*)
{
    return runAnsweringHandler(className, "onRemoveShares", MainWindow::Instance(), [&]() -> long {
        warnIfBroken();
        return 0;
    });
}

} // namespace Korvel
