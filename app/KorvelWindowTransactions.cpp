// The transaction commands: each asks which portfolio is meant and hands the
// rest to that portfolio's item, which shows the entry dialog and books it.
#include "app/KorvelWindow.h"

#include "gui/Handler.h"
#include "gui/ListChoiceDialog.h"
#include "records/elements/XMLSharePortfolio.h"
#include "tables/PortfolioCommands.h"
#include "tree/portfolio/SharePortfolioTreeItem.h"
#include "tree/portfolio/TotalCapTreeItem.h"

namespace Korvel {

// Null tells the callers that the user cancelled the choice. The prompt is seen only with two or
// more portfolios, as a single one is taken without asking.
XMLSharePortfolio* KorvelWindow::choosePortfolioRecord(const String& prompt)
{
    // With no portfolio at all the records' own look-up says so.
    if (m_portfolioUsers.empty())
        return static_cast<XMLSharePortfolio*>(m_portfolios.subElement(String(u"SharePortfolios"), 0));
    // The one the window shows, which need not be the records' first: of two
    // portfolios of one name, the window works with the later.
    if (m_portfolioUsers.size() == 1) return m_portfolioUsers.begin()->second->portfolio();
    ListChoiceDialog dialog(this, String(u"Choose Portfolio"), prompt, false);
    // The first is chosen: a Return takes it at once.
    bool first = true;
    for (const auto& [name, user] : m_portfolioUsers) {
        // The record's address travels as the entry's value and is cast back after the dialog
        // closes, so two entries with the same text would still lead to different records.
        dialog.addListEntry(name, reinterpret_cast<ListChoiceDialog::Value>(user->portfolio()), first);
        first = false;
    }
    if (!dialog.execute(FX::PLACEMENT_CURSOR)) return nullptr;
    return reinterpret_cast<XMLSharePortfolio*>(dialog.firstChoice()->value);
}

// Null means a cancelled choice and nothing else. A record that has no item in the tree throws
// instead, so that this failure is not taken for a cancel and passed over in silence.
PortfolioCommands* KorvelWindow::choosePortfolio(const String& prompt)
{
    XMLSharePortfolio* record = choosePortfolioRecord(prompt);
    if (!record) return nullptr;
    if (PortfolioCommands* item = portfolioItemFor(record)) return item;
    throw Exception(String(u"Failed to find the chosen portfolio"));
}

// Compares the records' addresses, not their names. Null when the Total Capital item is not there
// or none of its direct children shows the record.
PortfolioCommands* KorvelWindow::portfolioItemFor(const XMLSharePortfolio* record)
{
    if (TotalCapTreeItem* root = totalCapItem())
        for (FX::FXTreeItem* child = root->getFirst(); child; child = child->getNext()) {
            // A child of another type gives null here and is passed over.
            auto* item = dynamic_cast<SharePortfolioTreeItem*>(child);
            if (item && item->user()->portfolio() == record) return item;
        }
    return nullptr;
}

// The choice and the command both run inside runHandler, under the name given. After a cancel
// handOver is not called. It is a plain function pointer, so a lambda passed here can capture
// nothing and has only the item to work with.
long KorvelWindow::transactionCommand(const char* handlerName, const char16_t* prompt,
                                      void (*handOver)(PortfolioCommands& item))
{
    return runHandler(className, handlerName, this, [&] {
        if (PortfolioCommands* item = choosePortfolio(String(prompt))) handOver(*item);
    });
}

// Has no runHandler of its own: an exception from the choice or the purchase goes on to the
// caller.
void KorvelWindow::buyShares(const String& code)
{
    if (PortfolioCommands* item = choosePortfolio(String(u"Select the portfolio to register a share purchase for.")))
        item->buyShares(code);
}

long KorvelWindow::onBuy(FX::FXObject*, FX::FXSelector, void*)
{
    // Goes through buyShares, not transactionCommand, so the prompt for a purchase stands in one
    // place.
    return runHandler(className, "onBuy", this, [&] { buyShares(String()); });
}

long KorvelWindow::onSell(FX::FXObject*, FX::FXSelector, void*)
{
    return transactionCommand("onSell", u"Select the portfolio to register a share sale from.",
                              [](PortfolioCommands& item) { item.sellShares(String()); });
}

long KorvelWindow::onDividends(FX::FXObject*, FX::FXSelector, void*)
{
    // The item's handler is called directly, with no sender, selector or data, so it must not rely
    // on them. The same holds for the interest, deposit and withdrawal commands below.
    return transactionCommand("onDividends", u"Select the portfolio to receive a dividend from.",
                              [](PortfolioCommands& item) { item.onReceiveDividends(nullptr, 0, nullptr); });
}

long KorvelWindow::onInterest(FX::FXObject*, FX::FXSelector, void*)
{
    return transactionCommand("onInterest", u"Select the portfolio to receive interest into.",
                              [](PortfolioCommands& item) { item.onReceiveInterest(nullptr, 0, nullptr); });
}

long KorvelWindow::onDepositCash(FX::FXObject*, FX::FXSelector, void*)
{
    return transactionCommand("onDepositCash", u"Select the portfolio to deposit cash into.",
                              [](PortfolioCommands& item) { item.onDepositCash(nullptr, 0, nullptr); });
}

long KorvelWindow::onWithdrawCash(FX::FXObject*, FX::FXSelector, void*)
{
    return transactionCommand("onWithdrawCash", u"Select the portfolio to withdraw cash from.",
                              [](PortfolioCommands& item) { item.onWithdrawCash(nullptr, 0, nullptr); });
}

} // namespace Korvel
