#include "app/Handler.h"
#include "app/KorvelWindow.h"
#include "dialogs/OptionsDialog.h"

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

// The day's figures of every portfolio of the Portfolios tree, in tree order,
// each portfolio's capital records brought up to today first. This window
// has no tree.
std::vector<TrayPortfolioDay> KorvelWindow::trayPortfolioDays()
{
    return {};
}

long KorvelWindow::onRestore(FX::FXObject*, FX::FXSelector, void*)
{
    return runHandler("KorvelWindow", "onRestore", this, [this] { m_tray->restoreWindow(); });
}

} // namespace Korvel
