// The portfolio item's menu and commands, and the entry points through which
// the main window, the child items and the tables register trades and report
// changed records.
#include "tree/portfolio/SharePortfolioTreeItem.h"

#include "gui/Handler.h"
#include "gui/GetStringDialog.h"
#include "dialogs/PortfolioPropertiesDialog.h"
#include "dialogs/entry/BuySharesDialog.h"
#include "dialogs/entry/GetFloatDialog.h"
#include "dialogs/entry/ReceiveDividendsDialog.h"
#include "dialogs/entry/SellSharesDialog.h"
#include "foundation/Exception.h"
#include "foundation/UserInteraction.h"
#include "records/CashEventType.h"
#include "records/SharePortfolioUser.h"
#include "records/elements/XMLCashReserve.h"
#include "records/elements/XMLSharePortfolio.h"
#include "gui/PopupMenu.h"
#include "tree/portfolio/PriceRequests.h"
#include "tree/portfolio/SharesHeldTreeItem.h"
#include "tree/portfolio/TotalCapTreeItem.h"

namespace Korvel {

namespace {

const char* const sharePortfolioItemClass = "SharePortfolioTreeItem";

} // namespace

long SharePortfolioTreeItem::onRightClick(int rootX, int rootY)
{
    if (warnIfBroken()) return 0;
    const String portfolioName = name();
    PopupMenu menu(tree(), this);
    menu.addCommand("Buy shares...", ID_BUY);
    menu.addCommand("Sell shares...", ID_SELL);
    menu.addCommand("Receive a dividend...", ID_RECEIVE_DIVIDENDS);
    menu.addCommand("Receive interest...", ID_RECEIVE_INTEREST);
    menu.addCommand("Deposit cash...", ID_DEPOSIT);
    menu.addCommand("Withdraw cash...", ID_WITHDRAW);
    menu.addSeparator();
    menu.addCommand(literalLabelText(String(u"Rename share portfolio ") + portfolioName + u"..."), ID_RENAME);
    menu.addCommand(literalLabelText(String(u"Delete share portfolio ") + portfolioName + u"..."), ID_DELETE);
    menu.addSeparator();
    menu.addCommand("Set portfolio comparison index...", ID_PROPERTIES);
    // The chosen command may have destroyed this item: only the menu's answer is left.
    return menu.popup(rootX, rootY);
}

long SharePortfolioTreeItem::command(const char* handlerName, const std::function<void()>& body)
{
    return runAnsweringHandler(sharePortfolioItemClass, handlerName, MainWindow::Instance(), [&]() -> long {
        if (warnIfBroken()) return 0;
        body();
        return 1;
    });
}

// The item goes with the portfolio: the root item is selected first, so that
// its panel, not this item's, is the one shown while the portfolio goes. Then
// what was shown before is shown again when it survived, else the root.
long SharePortfolioTreeItem::onDeleteSharePortfolio(FX::FXObject*, FX::FXSelector, void*)
{
    return command("onDeleteSharePortfolio", [this] {
        if (!MainWindow::question(String(u"Are you sure you want to delete share portfolio ") + name() + u"?")) return;
        InvestmentTree* portfolioTree = investmentTree();
        const std::vector<FX::FXString> shown = portfolioTree->shownPath();
        TotalCapTreeItem* parent = root();
        parent->select();
        parent->removeChild(this);
        portfolioTree->showPath(shown);
    });
}

long SharePortfolioTreeItem::onRenamePortfolio(FX::FXObject*, FX::FXSelector, void*)
{
    return command("onRenamePortfolio", [this] {
        const String oldName = name();
        GetStringDialog dialog(MainWindow::Instance(), String(u"Rename portfolio"),
                               String(u"Please choose a new name for ") + oldName);
        if (dialog.execute(FX::PLACEMENT_CURSOR) != 1) return;
        root()->renamePortfolio(oldName, String(dialog.value.text()));
    });
}

long SharePortfolioTreeItem::onBuyShares(FX::FXObject*, FX::FXSelector, void*)
{
    return command("onBuyShares", [this] { buyShares(String()); });
}

long SharePortfolioTreeItem::onSellShares(FX::FXObject*, FX::FXSelector, void*)
{
    return command("onSellShares", [this] { sellShares(String()); });
}

long SharePortfolioTreeItem::onReceiveDividends(FX::FXObject*, FX::FXSelector, void*)
{
    return command("onReceiveDividends", [this] {
        ReceiveDividendsDialog dialog(MainWindow::Instance(), m_user);
        if (dialog.execute(FX::PLACEMENT_CURSOR) != 1) return;
        const ReceiveDividendsPanel& entry = *dialog.panel;
        const String foreignSource = entry.foreign ? String(entry.country.text()) : String();
        recordChange([&] {
            const unsigned cashEvents = m_user->portfolio()->cashReserve()->cashEventCount();
            m_user->receiveDividend(String(entry.code.text()), entry.date, entry.sharesHeld, entry.rate,
                                    long(entry.percentFranked), entry.drpShares, entry.drpPrice, foreignSource,
                                    entry.withholdingTax);
            // A cash dividend is saved with its credit; reinvested shares move no cash.
            if (m_user->portfolio()->cashReserve()->cashEventCount() == cashEvents)
                UserInteraction::current().requestSave();
        });
    });
}

long SharePortfolioTreeItem::cashCommand(const char* handlerName, const String& title, const String& prefix,
                                         long type)
{
    return command(handlerName, [&] {
        const bool outgoing = type == CashEventType::Withdrawal;
        GetFloatDialog dialog(MainWindow::Instance(), title,
                              outgoing ? GetFloatPanel::Amount::Outgoing : GetFloatPanel::Amount::Signed);
        if (dialog.execute(FX::PLACEMENT_CURSOR) != 1) return;
        const GetFloatPanel& entry = *dialog.panel;
        const String description = prefix + String(entry.descriptionText.text());
        if (outgoing) m_user->addCashDebit(entry.date, entry.amount, type, description);
        else m_user->addCashCredit(entry.date, entry.amount, type, description);
        tree()->refreshItems();
    });
}

long SharePortfolioTreeItem::onReceiveInterest(FX::FXObject*, FX::FXSelector, void*)
{
    return cashCommand("onReceiveInterest", String(u"Receive interest"), String(u"INTEREST "),
                       CashEventType::Interest);
}

long SharePortfolioTreeItem::onDepositCash(FX::FXObject*, FX::FXSelector, void*)
{
    return cashCommand("onDepositCash", String(u"Deposit cash"), String(u"DEPOSIT "), CashEventType::Deposit);
}

long SharePortfolioTreeItem::onWithdrawCash(FX::FXObject*, FX::FXSelector, void*)
{
    return cashCommand("onWithdrawCash", String(u"Withdraw cash"), String(u"WITHDRAWAL "),
                       CashEventType::Withdrawal);
}

long SharePortfolioTreeItem::onProperties(FX::FXObject* sender, FX::FXSelector, void*)
{
    // The " set index " button stands in the summary that this command
    // rebuilds: its press is served from the event loop once the button's own
    // handling has ended, by whichever item then shows the portfolio.
    if (sender && sender == m_setIndexButton) {
        InvestmentTree* portfolioTree = investmentTree();
        const String portfolioName = name();
        MainWindow::Instance()->postToGuiThread([portfolioTree, portfolioName] {
            if (SharePortfolioTreeItem* item = TotalCapTreeItem::findPortfolioItem(portfolioTree, portfolioName))
                item->onProperties(nullptr, 0, nullptr);
        });
        return 1;
    }
    return command("onProperties", [this] {
        PortfolioPropertiesDialog dialog(MainWindow::Instance(), m_user);
        if (dialog.execute(FX::PLACEMENT_CURSOR) != 1) return;
        m_user->portfolio()->setComparisonIndex(String(dialog.comparisonIndex.text()));
        UserInteraction::current().requestSave();
        tree()->refreshItems();
    });
}

void SharePortfolioTreeItem::buyShares(const String& code)
{
    if (warnIfBroken()) return;
    BuySharesDialog dialog(MainWindow::Instance(), code);
    if (dialog.execute(FX::PLACEMENT_CURSOR) != 1) return;
    MainWindow* window = MainWindow::Instance();
    window->raise();
    window->repaint();
    const BuySharesPanel& entry = *dialog.panel;
    const String bought(entry.code.text());
    recordChange([&] {
        m_user->buyShares(bought, entry.date, entry.number, entry.price, entry.brokerage,
                          String(entry.comment.text()));
        // The purchase stands whatever the price service answers; the daily
        // records are valued from what the cache holds, and the closes it
        // lacks are on their way to it through the price updater.
        try {
            PriceRequests::fetchUpTo(bought, Date());
        } catch (const Exception&) {
        }
    });
}

void SharePortfolioTreeItem::sellShares(const String& code)
{
    if (warnIfBroken()) return;
    SellSharesDialog dialog(MainWindow::Instance(), m_user, code);
    if (dialog.execute(FX::PLACEMENT_CURSOR) != 1) return;
    const SellSharesPanel& entry = *dialog.panel;
    recordChange([&] {
        m_user->sellShares(String(entry.code.text()), entry.date, entry.number, entry.price, entry.brokerage, true,
                           String(entry.comment.text()));
    });
}

// Every view of the tree is refreshed, this item's holding items made anew;
// the watchlists learn of the change from the root's flag. No booking or
// edit waits on the quote site: the daily records it erased are built from
// the prices held, as every build a view starts is, and the closes not held
// yet are built in when the price updater has brought them.
void SharePortfolioTreeItem::portfolioChanged()
{
    if (warnIfBroken()) return;
    root()->markPortfoliosChanged();
    m_sharesHeldItem->rebuildChildren();
    tree()->refreshItems();
}

} // namespace Korvel
