#include "tree/portfolio/SharesHeldTreeItem.h"

#include "gui/DialogKeys.h"
#include "gui/Handler.h"
#include "gui/ProgramIcons.h"
#include "gui/Dialog.h"
#include "foundation/Platform.h"
#include "records/SharePortfolioUser.h"
#include "records/elements/XMLHeldShare.h"
#include "records/elements/XMLHeldShares.h"
#include "records/elements/XMLSharePortfolio.h"
#include "tables/PortfolioCommands.h"
#include "tables/ShareHeldTable.h"
#include "tables/SharesHeldTable.h"
#include "gui/PopupMenu.h"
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

const char* const sharesHeldItemClass = "SharesHeldTreeItem";

String labelOf(const String& code)
{
    return code.empty() ? String(u"Shares Held") : code + u" Purchases";
}

FX::FXIcon* iconOf(const String& code)
{
    return code.empty() ? ProgramIcons::lent(&ProgramIcons::sharesHeldItem) : nullptr;
}

} // namespace

SharesHeldTreeItem::SharesHeldTreeItem(InvestmentTree* tree, TreeViewItem* parent, PortfolioCommands* portfolioItem,
                                       SharePortfolioUser* user, const String& code)
    : InvestmentTreeItem(tree, parent, labelOf(code), iconOf(code), iconOf(code)), m_user(user),
      m_portfolioItem(portfolioItem), m_code(code)
{
    if (isFolder()) buildContent([this] { rebuildChildren(); });
    buildContentWhenShown([this] { buildTable(); }, m_table, m_totalsFrame, m_currentValueTotal, m_grossGainTotal,
                          m_purchaseValueTotal, m_dayGainTotal, m_portfolioPercentTotal, m_dayPercentTotal);
}

void SharesHeldTreeItem::buildTable()
{
    FX::FXPacker* frame = addTableFrame(panel(), false);
    if (isFolder()) m_table = new SharesHeldTable(m_user, m_portfolioItem, frame, this);
    else m_table = new ShareHeldTable(m_user, m_portfolioItem, m_code, frame, this);
    realisePanel();
    tableChanged(true);
}

// Holding items are never patched: they are made anew, in the order of their
// codes compared code unit by code unit (upper case first).
void SharesHeldTreeItem::rebuildChildren()
{
    if (warnIfBroken()) return;
    const FX::FXTreeItem* current = tree()->getCurrentItem();
    const bool shownChild = current && current->getParent() == this;
    const std::vector<FX::FXString> shown = investmentTree()->shownPath();
    // The keys on the shown holding's table (an edit from its row's menu
    // ends here) go to the table made in its place, on the same row.
    const Table* keyed = shownChild ? static_cast<const SharesHeldTreeItem*>(current)->m_table : nullptr;
    const bool keysOnTable = keyed && DialogKeys::focusedWidget(tree()->getShell()) == keyed;
    const Table::CurrentPlace place = keysOnTable ? keyed->currentPlace() : Table::CurrentPlace();
    if (getFirst()) tree()->removeItems(getFirst(), getLast(), false);
    makeChildren();
    // The holding shown before is shown and highlighted again, or this folder
    // when the holding is gone, so the highlight never parts from the panel.
    if (shownChild) investmentTree()->showPath(shown);
    auto* now = dynamic_cast<SharesHeldTreeItem*>(tree()->getCurrentItem());
    if (keysOnTable && now && now->m_table) {
        now->m_table->restoreCurrent(place);
        now->m_table->setFocus();
    }
}

void SharesHeldTreeItem::makeChildren()
{
    if (Date::isViewDateSet()) return;
    XMLHeldShares* holdings = m_user->portfolio()->heldShares();
    std::vector<String> codes;
    for (unsigned i = 0; i < holdings->heldShareCount(); ++i) codes.push_back(holdings->heldShare(i)->code()->value());
    std::stable_sort(codes.begin(), codes.end());
    for (const String& code : codes) new SharesHeldTreeItem(investmentTree(), this, m_portfolioItem, m_user, code);
}

void SharesHeldTreeItem::refreshContent()
{
    m_table->refresh();
}

// New prices change only the totals' texts; a broken item then stays silent
// rather than warn at every pass of the updater.
void SharesHeldTreeItem::tableChanged(bool rebuilt)
{
    if (!rebuilt && !isOk()) return;
    if (warnIfBroken() || !m_table) return;
    if (rebuilt) buildTotals();
    else showTotals();
}

// A total over a row whose price is not known is not known either: empty,
// as the row's cell is, never the sum of the other rows.
void SharesHeldTreeItem::showTotals()
{
    const Platform* platform = Platform::Instance();
    const auto currency = [&](FX::FXLabel* label, CellFunction function) {
        if (!label) return;
        const std::optional<double> total = m_table->knownTotal(function);
        setLabelText(label, total ? platform->currencyFormat(*total) : String());
    };
    currency(m_currentValueTotal, SharesHeldTable::cellCurrentValue);
    currency(m_grossGainTotal, SharesHeldTable::cellGrossGain);
    currency(m_purchaseValueTotal, SharesHeldTable::cellPurchaseValue);
    currency(m_dayGainTotal, SharesHeldTable::cellDayGain);
    if (m_portfolioPercentTotal) {
        const std::optional<double> total = m_table->knownTotal(SharesHeldTable::cellPortfolioPercent);
        setLabelText(m_portfolioPercentTotal, total ? String::fromPercent(*total) : String());
    }
    if (m_dayPercentTotal) setLabelText(m_dayPercentTotal, dayPercentText());
}

void SharesHeldTreeItem::tableScrolledSideways()
{
    if (m_table) followSidewaysScroll(m_totalsFrame, m_totalsScroll, m_table->getXPosition());
}

template <typename Add>
FX::FXLabel* SharesHeldTreeItem::totalUnder(CellFunction function, Add add)
{
    return m_table->hasColumn(function) ? add(function) : nullptr;
}

String SharesHeldTreeItem::dayPercentText() const
{
    const std::optional<double> gain = m_table->gainPercentSince(Date(Date().julianDay() - 1));
    return gain ? String::fromPercent(*gain) : String();
}

// The folder's row has six totals, a holding's five: its table has no
// "Portfolio %". "Day %" is the gain of the whole table since yesterday, not
// the sum of the rows' percentages.
void SharesHeldTreeItem::buildTotals()
{
    if (warnIfBroken()) return;
    delete m_totalsFrame;
    const FootRow totals = addFootRow(panel(), String(u"Totals:"));
    m_totalsFrame = totals.strip;
    m_totalsScroll = m_table->getXPosition();
    const auto currency = [&](CellFunction function) { return addCurrencyTotal(totals.row, m_table, function); };
    m_currentValueTotal = totalUnder(SharesHeldTable::cellCurrentValue, currency);
    m_grossGainTotal = totalUnder(SharesHeldTable::cellGrossGain, currency);
    m_purchaseValueTotal = totalUnder(SharesHeldTable::cellPurchaseValue, currency);
    m_dayGainTotal = totalUnder(SharesHeldTable::cellDayGain, currency);
    m_portfolioPercentTotal = nullptr;
    if (isFolder())
        m_portfolioPercentTotal = totalUnder(SharesHeldTable::cellPortfolioPercent, [&](CellFunction function) {
            return addPercentTotal(totals.row, m_table, function);
        });
    m_dayPercentTotal = totalUnder(SharesHeldTable::cellDayPercent, [&](CellFunction function) {
        return placeTotalLabel(totals.row, m_table, function, dayPercentText());
    });
    showTotals();
    realisePanel();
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
    return runAnsweringHandler(sharesHeldItemClass, handlerName, MainWindow::Instance(), [&]() -> long {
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
    return runAnsweringHandler(sharesHeldItemClass, "onAddShares", MainWindow::Instance(), [&]() -> long {
        warnIfBroken();
        return 0;
    });
}

long SharesHeldTreeItem::onRemoveShares(FX::FXObject*, FX::FXSelector, void*)
{
    return runAnsweringHandler(sharesHeldItemClass, "onRemoveShares", MainWindow::Instance(), [&]() -> long {
        warnIfBroken();
        return 0;
    });
}

} // namespace Korvel
