/*
 * Creates the dividend form and fills it with no preset code, so the list offers every share held.
 */
#include "dialogs/entry/ReceiveDividendsDialog.h"

namespace Korvel {

ReceiveDividendsDialog::ReceiveDividendsDialog(FX::FXWindow* owner, SharePortfolioUser* portfolio)
    : PanelDialog<ReceiveDividendsPanel>(owner, String(), String())
{
    panel = new ReceiveDividendsPanel(contentFrame);
    panel->fillFromPortfolio(portfolio, String());
    titleFromPanel();
}

} // namespace Korvel
