#include "gui/Handler.h"
#include "app/KorvelWindow.h"
#include "dialogs/OptionsDialog.h"
#include "foundation/Exception.h"
#include "foundation/QuietMode.h"
#include "records/SharePortfolioUser.h"
#include "records/elements/XMLSharePortfolio.h"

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

// The day's figures of every portfolio, in the tree's order, each
// portfolio's capital records brought up to today first. A portfolio whose
// figures cannot be had today (no record yet) is left out of the sum. The
// refresh follows a background price pass, with nobody's action behind it:
// it runs quietly, asking nothing and showing no box.
std::vector<TrayPortfolioDay> KorvelWindow::trayPortfolioDays()
{
    const QuietModeGuard quiet;
    std::vector<TrayPortfolioDay> days;
    for (SharePortfolioUser* portfolio : portfoliosInTreeOrder()) {
        try {
            portfolio->refreshCapitalRecords();
            TrayPortfolioDay day;
            day.name = portfolio->portfolio()->name()->value();
            day.capital = float(portfolio->totalCapitalOn(Date()));
            day.change = portfolio->portfolioDayChange();
            day.indexChange = portfolio->indexDayChange().value_or(0.0);
            days.push_back(day);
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
