/*
 * Builds the dialog around one sale panel, which is filled for the portfolio before
 * titleFromPanel() runs and does the checking itself.
 */
#include "dialogs/entry/SellSharesDialog.h"

namespace Korvel {

SellSharesDialog::SellSharesDialog(FX::FXWindow* owner, SharePortfolioUser* portfolio, const String& code)
    : PanelDialog<SellSharesPanel>(owner, String(), String())
{
    panel = new SellSharesPanel(contentFrame);
    panel->fillFromPortfolio(portfolio, code);
    titleFromPanel();
}

} // namespace Korvel
