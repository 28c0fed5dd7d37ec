#include "gui/Handler.h"
#include "app/KorvelWindow.h"
#include "app/tray/TrayFigures.h"
#include "dialogs/OptionsDialog.h"
#include "foundation/Exception.h"
#include "foundation/QuietMode.h"
#include "foundation/UnrequestedWork.h"
#include "records/SharePortfolioUser.h"
#include "records/elements/XMLSharePortfolio.h"
#include "tree/InvestmentTree.h"

namespace Korvel {

static_assert(KorvelWindow::ID_RESTORE == NotificationArea::restoreCommand, "the icon's menu opens the window");

void KorvelWindow::minimiseToTray()
{
    m_tray->minimiseWindow();
}

void KorvelWindow::showTrayBalloonOnce(const String& text, const String& title, const String& key, int kind)
{
    if (m_tray) m_tray->showNoticeOnce(text, title, key, kind);
}

void KorvelWindow::trayRightClick()
{
    m_tray->popUpMenu(this);
}

// The icon stands for the hidden window: a click on it is the plain way back.
void KorvelWindow::trayLeftClick()
{
    if (m_tray->isWindowHidden() || isMinimized()) onRestore(nullptr, 0, nullptr);
}

void KorvelWindow::trayDoubleClick()
{
    onRestore(nullptr, 0, nullptr);
}

// Every price received changes the day's figures.
void KorvelWindow::currentPriceChanged(const String&, double)
{
    pricesUpdated();
}

// The price updater calls with the main mutex held; the figures, and the
// capital records behind them, are brought up to date on the GUI thread.
void KorvelWindow::pricesUpdated()
{
    m_tray->updateToolTipLater([this] { return trayToolTip(trayPortfolioDays(), OptionsDialog::TrayFormat); });
}

// The price updater calls with the main mutex held. A close that a
// portfolio's daily records stopped for, or one they were valued without
// because its request had failed, is built on on the GUI thread, where a
// split it suggests can be asked about; an index's close changes the tool tip.
void KorvelWindow::historyArrived(const String& code)
{
    bool awaited = false;
    bool index = false;
    for (const auto& entry : m_portfolioUsers) {
        SharePortfolioUser& portfolio = *entry.second;
        portfolio.capitalRecord().historyArrived(code);
        awaited = awaited || portfolio.capitalRecord().awaitsCloseOf(code);
        const XMLSharePortfolio* records = portfolio.portfolio();
        index = index || (records->hasComparisonIndex() && records->comparisonIndex()->value() == code);
    }
    if (awaited) postToGuiThread([this] { buildAwaitedDays(); });
    else if (index) pricesUpdated();
}

void KorvelWindow::buildAwaitedDays()
{
    if (buildDaysFromHeldPrices(true)) pricesUpdated();
}

// From the prices held, as the booking that left them did: a day whose
// closes are still on their way stays unwritten. Nobody asked for this work.
// The views are refreshed as after a booking, unless a modal dialog runs,
// whose command may hold a row of a table the refresh would make anew: its
// own end refreshes them.
bool KorvelWindow::buildDaysFromHeldPrices(bool awaitedOnly)
{
    const UnrequestedWorkGuard unrequested;
    bool built = false;
    for (SharePortfolioUser* portfolio : portfoliosInTreeOrder()) {
        SharePortfolioCapitalRecordUser& days = portfolio->capitalRecord();
        if (awaitedOnly && !days.awaitsCloses()) continue;
        const Date before = days.nextDayNeeded(portfolio);
        const bool rebuilt = days.buildsDaysAgain();
        portfolio->refreshCapitalRecords();
        built = built || rebuilt || days.nextDayNeeded(portfolio) != before;
    }
    if (built && m_portfolioTree && !getApp()->getModalWindow()) m_portfolioTree->refreshItems();
    return built;
}

// The day's figures of every portfolio, in the tree's order, each
// portfolio's capital records brought up to today first, from the prices
// held (a new day since the last build, as after midnight). A portfolio
// whose figures cannot be had today (no record yet) is left out of the sum;
// one whose day waits on closes is in it, not known, which the tool tip
// says. The refresh follows a background price pass, with nobody's action
// behind it: the figures are read quietly, asking nothing and showing no
// box, and from the prices held, as every view: an index close not held yet
// goes to the price updater, whose answer (historyArrived) brings the tool
// tip up to date.
std::vector<TrayPortfolioDay> KorvelWindow::trayPortfolioDays()
{
    buildDaysFromHeldPrices(false);
    const QuietModeGuard quiet;
    std::vector<TrayPortfolioDay> days;
    for (SharePortfolioUser* portfolio : portfoliosInTreeOrder()) {
        try {
            days.push_back(trayFiguresOf(*portfolio));
        } catch (const Exception&) {
        }
    }
    return days;
}

// Before the tree is built, the records' own order.
std::vector<SharePortfolioUser*> KorvelWindow::portfoliosInTreeOrder() const
{
    if (m_portfolioSource && totalCapItem()) return m_portfolioSource->portfolios();
    std::vector<SharePortfolioUser*> portfolios;
    for (const auto& entry : m_portfolioUsers) portfolios.push_back(entry.second.get());
    return portfolios;
}

long KorvelWindow::onRestore(FX::FXObject*, FX::FXSelector, void*)
{
    return runHandler("KorvelWindow", "onRestore", this, [this] { m_tray->restoreWindow(); });
}

} // namespace Korvel
