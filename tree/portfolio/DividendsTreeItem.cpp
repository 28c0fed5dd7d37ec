/*
 * Shows a portfolio's dividends table with a row of totals under its columns. The table reports
 * back to this item: a rebuild replaces the whole totals row, another change rewrites only the
 * amounts, and a sideways scroll moves the row along. The table must therefore exist before the
 * totals, which take their columns, amounts and starting scroll from it. Receiving a dividend is
 * handed on to the portfolio's own command.
 */
#include "tree/portfolio/DividendsTreeItem.h"

#include "gui/Handler.h"
#include "gui/ProgramIcons.h"
#include "foundation/Date.h"
#include "foundation/Platform.h"
#include "records/SharePortfolioUser.h"
#include "records/country/CountryOptions.h"
#include "records/elements/XMLDividendEvent.h"
#include "records/elements/XMLDividends.h"
#include "records/elements/XMLSharePortfolio.h"
#include "tables/DividendsTable.h"
#include "tables/PortfolioCommands.h"
#include "gui/PopupMenu.h"
#include "tree/portfolio/PanelRows.h"
#include "tree/portfolio/RecordDateWarnings.h"

namespace Korvel {

FXDEFMAP(DividendsTreeItem) DividendsTreeItemMap[] = {
    FXMAPFUNC(FX::SEL_COMMAND, DividendsTreeItem::ID_RECEIVE_DIVIDENDS, DividendsTreeItem::onReceiveDividends),
};

FXIMPLEMENT_ABSTRACT(DividendsTreeItem, FX::FXTreeItem, DividendsTreeItemMap, ARRAYNUMBER(DividendsTreeItemMap))

DividendsTreeItem::DividendsTreeItem(InvestmentTree* tree, TreeViewItem* parent, PortfolioCommands* portfolioItem,
                                     SharePortfolioUser* user)
    : InvestmentTreeItem(tree, parent, String(u"Dividends Received"), ProgramIcons::lent(&ProgramIcons::dividendsItem),
                         ProgramIcons::lent(&ProgramIcons::dividendsItem)),
      m_user(user), m_portfolioItem(portfolioItem)
{
    buildContent([this] { checkDates(); });
    buildContentWhenShown([this] { buildTable(); }, m_table, m_totalsFrame, m_valueTotal, m_frankingCreditTotal);
}

void DividendsTreeItem::buildTable()
{
    FX::FXPacker* frame = addTableFrame(panel(), false);
    // Until this assignment the watcher methods find m_table null and return, so a report from the
    // table's constructor does no harm to totals not yet made.
    m_table = new DividendsTable(m_user, m_portfolioItem, frame, this);
    buildTotals();
    realisePanel();
}

void DividendsTreeItem::checkDates()
{
    const XMLDividends* dividends = m_user->portfolio()->dividends();
    const Date today = Date::systemToday(); // once, not once per dividend
    for (unsigned i = 0; i < dividends->dividendEventCount(); ++i) {
        const XMLDividendEvent* dividend = dividends->dividendEvent(i);
        if (isInTheFuture(dividend->receiveDate()->dateValue(), today))
            warnOfRecordDate(tree(), *m_user, String(u"a dividend for "), dividend->code()->value(), inTheFuture);
    }
}

void DividendsTreeItem::refreshContent()
{
    m_table->refresh();
}

// After a rebuild the totals row is made anew; otherwise only its amounts change.
void DividendsTreeItem::tableScrolledSideways()
{
    // Hands over the scroll the row was placed for and the table's present one: 0 and -40, say,
    // mean that the columns have moved 40 to the left since.
    if (m_table) followSidewaysScroll(m_totalsFrame, m_totalsScroll, m_table->getXPosition());
}

void DividendsTreeItem::tableChanged(bool rebuilt)
{
    if (!m_table) return;
    if (rebuilt) {
        buildTotals();
        return;
    }
    if (warnIfBroken()) return;
    const Platform* platform = Platform::Instance();
    setLabelText(m_valueTotal, platform->currencyFormat(m_table->columnTotal(DividendsTable::cellValue)));
    // Asked first so that columnTotal() is not called for a column the table lacks. The label may
    // still be null if the row was made without it; setLabelText() then does nothing.
    if (showsFrankingCredit())
        setLabelText(m_frankingCreditTotal,
                     platform->currencyFormat(m_table->columnTotal(DividendsTable::cellFrankingCredit)));
}

bool DividendsTreeItem::showsFrankingCredit() const
{
    return isAustralia() && m_table->hasColumn(DividendsTable::cellFrankingCredit);
}

void DividendsTreeItem::buildTotals()
{
    if (warnIfBroken()) return;
    // Deleting the strip deletes the labels inside it, so both label pointers are stale until they
    // are set again below. On the first build the pointer is null and nothing is deleted.
    delete m_totalsFrame;
    const FootRow totals = addFootRow(panel(), String(u"Totals:"));
    m_totalsFrame = totals.strip;
    // The new row is placed for the present scroll, so later moves have to be measured from here
    // and not from the old row's scroll.
    m_totalsScroll = m_table->getXPosition();
    m_valueTotal = addCurrencyTotal(totals.row, m_table, DividendsTable::cellValue);
    // Set to null when the column is not shown; otherwise it would keep pointing at the label
    // deleted with the old strip.
    m_frankingCreditTotal =
        showsFrankingCredit() ? addCurrencyTotal(totals.row, m_table, DividendsTable::cellFrankingCredit) : nullptr;
    // A rebuild gets here without passing through buildTable(), so the new row needs its own call.
    realisePanel();
}

long DividendsTreeItem::onRightClick(int rootX, int rootY)
{
    if (warnIfBroken()) return 0;
    PopupMenu menu(tree(), this);
    menu.addCommand("Receive a dividend...", ID_RECEIVE_DIVIDENDS);
    return menu.popup(rootX, rootY);
}

long DividendsTreeItem::onReceiveDividends(FX::FXObject* sender, FX::FXSelector sel, void* data)
{
    return runAnsweringHandler("DividendsTreeItem", "onReceiveDividends", MainWindow::Instance(), [&]() -> long {
        if (warnIfBroken()) return 0;
        return m_portfolioItem->onReceiveDividends(sender, sel, data);
    });
}

} // namespace Korvel
