#pragma once

#include "dialogs/PanelDialog.h"
#include "dialogs/entry/ReceiveDividendsPanel.h"

namespace Korvel {

// The "Receive a dividend" dialog for a portfolio (not owned). After
// execute() returned 1 the caller reads the panel's code, date, sharesHeld,
// rate, percentFranked, drpShares, drpPrice, foreign, country and
// withholdingTax.
class ReceiveDividendsDialog : public PanelDialog<ReceiveDividendsPanel>
{
public:
    ReceiveDividendsDialog(FX::FXWindow* owner, SharePortfolioUser* portfolio);
};

} // namespace Korvel
