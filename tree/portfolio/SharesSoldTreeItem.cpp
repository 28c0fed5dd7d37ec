/*
 * Checks the recorded dates of a portfolio's sales and shows those sales in a table with a row of
 * totals beneath. The date check reads the records alone and runs from the constructor, while the
 * table waits for the first showing. From then on control comes back through the table's watcher
 * calls: a rebuild replaces the totals row, and a sideways scroll moves it along with the columns.
 */
#include "tree/portfolio/SharesSoldTreeItem.h"

#include "gui/ProgramIcons.h"
#include "foundation/Date.h"
#include "records/SharePortfolioUser.h"
#include "records/elements/XMLSellEvent.h"
#include "records/elements/XMLSharePortfolio.h"
#include "records/elements/XMLSoldShare.h"
#include "records/elements/XMLSoldShares.h"
#include "tables/SharesSoldTable.h"
#include "tree/portfolio/PanelRows.h"
#include "tree/portfolio/RecordDateWarnings.h"

namespace Korvel {

FXIMPLEMENT_ABSTRACT(SharesSoldTreeItem, FX::FXTreeItem, nullptr, 0)

SharesSoldTreeItem::SharesSoldTreeItem(InvestmentTree* tree, TreeViewItem* parent, PortfolioCommands* portfolioItem,
                                       SharePortfolioUser* user)
    : InvestmentTreeItem(tree, parent, String(u"Shares Sold"), ProgramIcons::lent(&ProgramIcons::sharesSoldItem),
                         ProgramIcons::lent(&ProgramIcons::sharesSoldItem)),
      m_user(user), m_portfolioItem(portfolioItem)
{
    buildContent([this] { checkDates(); });
    buildContentWhenShown([this] { buildTable(); }, m_table, m_totalsFrame, m_grossProfitTotal,
                          m_totalBrokerageTotal, m_netProfitTotal, m_grossSaleTotal, m_grossCostTotal);
}

void SharesSoldTreeItem::buildTable()
{
    FX::FXPacker* frame = addTableFrame(panel(), true);
    m_table = new SharesSoldTable(m_user, m_portfolioItem, frame, this);
    realisePanel();
    // Called by hand because m_table is set only once the table's constructor has returned: a
    // report made during construction finds it null and adds no totals.
    tableChanged(true);
}

// Three independent tests per sale, each with its own box.
void SharesSoldTreeItem::checkDates()
{
    const String buyDateOf(u"a buy date for sold share");
    const String sellDateOf(u"a sell date for sold share");
    const XMLSoldShares* soldShares = m_user->portfolio()->soldShares();
    // The clock is read once: a long history holds many thousand sales.
    const Date today = Date::systemToday();
    for (unsigned i = 0; i < soldShares->soldShareCount(); ++i) {
        const XMLSoldShare* soldShare = soldShares->soldShare(i);
        const String code = soldShare->code()->value();
        for (unsigned j = 0; j < soldShare->sellEventCount(); ++j) {
            const XMLSellEvent* sale = soldShare->sellEvent(j);
            const Date bought = sale->buyDate()->dateValue();
            const Date sold = sale->sellDate()->dateValue();
            // With today 5 March, a purchase on 10 March and a sale on 8 March bring up all three
            // warnings for the one sale.
            if (isInTheFuture(bought, today)) warnOfRecordDate(tree(), *m_user, buyDateOf, code, inTheFuture);
            if (isInTheFuture(sold, today)) warnOfRecordDate(tree(), *m_user, sellDateOf, code, inTheFuture);
            // Strictly earlier, so shares bought and sold on the same day pass.
            if (sold < bought) warnOfRecordDate(tree(), *m_user, sellDateOf, code, String(u"before its buy date"));
        }
    }
}

void SharesSoldTreeItem::refreshContent()
{
    m_table->refresh();
}

long SharesSoldTreeItem::onRightClick(int, int)
{
    return warnIfBroken() ? 0 : 1;
}

void SharesSoldTreeItem::tableScrolledSideways()
{
    if (m_table) followSidewaysScroll(m_totalsFrame, m_totalsScroll, m_table->getXPosition());
}

// A change without a rebuild leaves the totals row as it stands, though a broken item still warns.
void SharesSoldTreeItem::tableChanged(bool rebuilt)
{
    if (warnIfBroken()) return;
    if (m_table && rebuilt) buildTotals();
}

// Needs m_table, which both places the labels under its columns and supplies their sums.
void SharesSoldTreeItem::buildTotals()
{
    if (warnIfBroken()) return;
    // Deleting the strip destroys the labels inside it, so each label pointer is stale until
    // assigned again below. On the first build the strip is null and the delete does nothing.
    delete m_totalsFrame;
    const FootRow totals = addFootRow(panel(), String(u"Totals:"));
    m_totalsFrame = totals.strip;
    // Taken afresh with each new row, since tableScrolledSideways moves the row on from this
    // position.
    m_totalsScroll = m_table->getXPosition();
    m_grossProfitTotal = addCurrencyTotal(totals.row, m_table, SharesSoldTable::cellGrossProfit);
    m_totalBrokerageTotal = addCurrencyTotal(totals.row, m_table, SharesSoldTable::cellTotalBrokerage);
    m_netProfitTotal = addCurrencyTotal(totals.row, m_table, SharesSoldTable::cellNetProfit);
    m_grossSaleTotal = addCurrencyTotal(totals.row, m_table, SharesSoldTable::cellGrossSale);
    m_grossCostTotal = addCurrencyTotal(totals.row, m_table, SharesSoldTable::cellGrossCost);
    realisePanel();
}

} // namespace Korvel
