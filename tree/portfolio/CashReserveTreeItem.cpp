/*
 * Shows a portfolio's cash ledger with two summary lines and turns the item's menu into cash
 * commands. Construction hands over the date check and, separately, the building of the table for
 * the first display. From then on tableChanged() writes both lines, working them out from the
 * portfolio's records and not from the table's cells. Deposits, withdrawals and interest pass
 * through forward() to the portfolio's commands, while the fee is entered and recorded here. The
 * menu, the commands and the lines all stop at warnIfBroken() when the item is broken.
 */
#include "tree/portfolio/CashReserveTreeItem.h"

#include "gui/Handler.h"
#include "gui/ProgramIcons.h"
#include "foundation/Date.h"
#include "dialogs/entry/GetFloatDialog.h"
#include "foundation/Platform.h"
#include "records/CashEventType.h"
#include "records/SharePortfolioUser.h"
#include "records/SharePortfolioUserRules.h"
#include "records/country/CountryOptions.h"
#include "records/elements/XMLCashEvent.h"
#include "records/elements/XMLCashReserve.h"
#include "records/elements/XMLSharePortfolio.h"
#include "tables/CashReserveTable.h"
#include "tables/PortfolioCommands.h"
#include "gui/PopupMenu.h"
#include "tree/portfolio/PanelRows.h"
#include "tree/portfolio/PortfolioFigures.h"
#include "tree/portfolio/RecordDateWarnings.h"

namespace Korvel {

FXDEFMAP(CashReserveTreeItem) CashReserveTreeItemMap[] = {
    FXMAPFUNC(FX::SEL_COMMAND, CashReserveTreeItem::ID_DEPOSIT, CashReserveTreeItem::onDeposit),
    FXMAPFUNC(FX::SEL_COMMAND, CashReserveTreeItem::ID_WITHDRAW, CashReserveTreeItem::onWithdraw),
    FXMAPFUNC(FX::SEL_COMMAND, CashReserveTreeItem::ID_INTEREST, CashReserveTreeItem::onInterest),
    FXMAPFUNC(FX::SEL_COMMAND, CashReserveTreeItem::ID_FEE, CashReserveTreeItem::onFee),
};

// Abstract for the toolkit, as the class has no default constructor to make an item with. A
// message that the map above does not hold is looked up in FXTreeItem's.
FXIMPLEMENT_ABSTRACT(CashReserveTreeItem, FX::FXTreeItem, CashReserveTreeItemMap, ARRAYNUMBER(CashReserveTreeItemMap))

namespace {

const char* const cashReserveItemClass = "CashReserveTreeItem";

// Both lines line their amounts up: each caption is padded to 33 characters.
const String cashTotalCaption(u"Total available cash reserve:    ");
// The first caption is 29 characters and 4 spaces, this one 23 and 10; a reworded caption needs
// its spaces counted again.
const String interestCaption(u"Total interest this FY:          ");

} // namespace

CashReserveTreeItem::CashReserveTreeItem(InvestmentTree* tree, TreeViewItem* parent,
                                         PortfolioCommands* portfolioItem, SharePortfolioUser* user)
    : InvestmentTreeItem(tree, parent, String(u"Cash Reserve"), ProgramIcons::lent(&ProgramIcons::cashReserveItem),
                         ProgramIcons::lent(&ProgramIcons::cashReserveItem)),
      m_user(user), m_portfolioItem(portfolioItem)
{
    buildContent([this] { checkDates(); });
    buildContentWhenShown([this] { buildTable(); }, m_table, m_cashTotalLabel, m_interestLabel);
}

void CashReserveTreeItem::buildTable()
{
    FX::FXPacker* frame = addTableFrame(panel(), true);
    // m_table stays null until the table's constructor has returned, so a tableChanged() call made
    // during it does nothing.
    m_table = new CashReserveTable(m_user, m_portfolioItem, frame, this);
    m_cashTotalLabel = addFootRow(panel(), String()).label;
    new FX::FXHorizontalSeparator(panel(), FX::SEPARATOR_GROOVE | FX::LAYOUT_FILL_X);
    m_interestLabel = addFootRow(panel(), String()).label;
    // Both labels were made empty; this call fills them, and it needs the table and the labels to
    // exist already.
    tableChanged(false);
    realisePanel();
}

void CashReserveTreeItem::checkDates()
{
    const XMLCashReserve* cash = m_user->portfolio()->cashReserve();
    const Date today = Date::systemToday(); // once, not once per entry
    for (unsigned i = 0; i < cash->cashEventCount(); ++i) {
        const XMLCashEvent* event = cash->cashEvent(i);
        if (isInTheFuture(event->date()->dateValue(), today))
            warnOfRecordDate(tree(), *m_user, String(u"a cash transaction"), event->description()->value(),
                             inTheFuture);
    }
}

void CashReserveTreeItem::refreshContent()
{
    // m_table is not tested here, so buildTable() must have run before. The two lines are left to
    // tableChanged().
    m_table->refresh();
}

void CashReserveTreeItem::tableChanged(bool)
{
    if (warnIfBroken() || !m_table) return;
    const Platform* platform = Platform::Instance();
    setLabelText(m_cashTotalLabel, cashTotalCaption + PortfolioFigures::amountText(m_user->cashTotalToday()));
    setLabelText(m_interestLabel, interestCaption + platform->currencyFormat(interestThisFinancialYear(*m_user)));
}

// Adds up the cash events of type Interest and skips deposits, fees and the rest; a ledger without
// interest gives 0. The country options decide where the financial year begins and ends.
double CashReserveTreeItem::interestThisFinancialYear(const SharePortfolioUser& user)
{
    CountryOptions* options = CountryOptions::Instance();
    const Date start = options->currentFinYearStart();
    const Date end = options->nextFinYearStart();
    const XMLCashReserve* cash = user.portfolio()->cashReserve();
    double interest = 0.0;
    for (unsigned i = 0; i < cash->cashEventCount(); ++i) {
        const XMLCashEvent* event = cash->cashEvent(i);
        if (event->type() != CashEventType::Interest) continue;
        const Date date = event->date()->dateValue();
        // The start day counts and the end day does not, as it opens the next year. Interest of 10
        // on the start day, 5 on the day before the end and 7 on the end day gives 15.
        if (date >= start && date < end) interest += PortfolioRules::cashValueText(event).toDouble();
    }
    return interest;
}

long CashReserveTreeItem::onRightClick(int rootX, int rootY)
{
    if (warnIfBroken()) return 0;
    // The menu is given this item to send its commands to, so each ID added below needs its entry
    // in the message map.
    PopupMenu menu(tree(), this);
    menu.addCommand("Deposit cash...", ID_DEPOSIT);
    menu.addCommand("Withdraw cash...", ID_WITHDRAW);
    menu.addCommand("Receive Interest...", ID_INTEREST);
    menu.addCommand("Pay account fee...", ID_FEE);
    return menu.popup(rootX, rootY);
}

long CashReserveTreeItem::forward(const char* handlerName,
                                  long (PortfolioCommands::*command)(FX::FXObject*, FX::FXSelector, void*),
                                  FX::FXObject* sender, FX::FXSelector sel, void* data)
{
    // The broken test and the command both run inside the handler, which knows them by the
    // caller's handlerName. The selector is passed on unchanged: it still carries this item's ID,
    // such as 2 for ID_WITHDRAW, so a portfolio command cannot take it for one of its own IDs.
    return runAnsweringHandler(cashReserveItemClass, handlerName, MainWindow::Instance(), [&]() -> long {
        if (warnIfBroken()) return 0;
        return (m_portfolioItem->*command)(sender, sel, data);
    });
}

long CashReserveTreeItem::onDeposit(FX::FXObject* sender, FX::FXSelector sel, void* data)
{
    return forward("onDeposit", &PortfolioCommands::onDepositCash, sender, sel, data);
}

long CashReserveTreeItem::onWithdraw(FX::FXObject* sender, FX::FXSelector sel, void* data)
{
    return forward("onWithdraw", &PortfolioCommands::onWithdrawCash, sender, sel, data);
}

long CashReserveTreeItem::onInterest(FX::FXObject* sender, FX::FXSelector sel, void* data)
{
    return forward("onInterest", &PortfolioCommands::onReceiveInterest, sender, sel, data);
}

// The fee erases the daily records from its date, which every summary and
// table of the tree reads: all of them are refreshed, not only this item.
long CashReserveTreeItem::onFee(FX::FXObject*, FX::FXSelector, void*)
{
    return runAnsweringHandler(cashReserveItemClass, "onFee", MainWindow::Instance(), [&]() -> long {
        if (warnIfBroken()) return 0;
        GetFloatDialog dialog(MainWindow::Instance(), String(u"Pay account fee"), GetFloatPanel::Amount::Outgoing);
        // Leaving the dialog without accepting it still counts as handled, but records nothing and
        // refreshes nothing.
        if (dialog.execute(FX::PLACEMENT_CURSOR) != 1) return 1;
        // A reference into the dialog's panel, so the entry must be used while the dialog exists.
        const GetFloatPanel& entry = *dialog.panel;
        // A description of "March" is recorded as "Account fee March"; an empty one leaves the
        // prefix alone. If this call throws, the refresh below is not reached.
        m_user->addCashDebit(entry.date, entry.amount, CashEventType::Debit,
                             String(u"Account fee ") + String(entry.descriptionText.text()));
        tree()->refreshItems();
        return 1;
    });
}

} // namespace Korvel
