#pragma once

#include "dialogs/PanelDialog.h"
#include "dialogs/entry/SellSharesPanel.h"

namespace Korvel {

// The "Sell shares" dialog: a sale from the portfolio, of any share held or,
// with a code, of that share only. After execute() returned 1 the caller
// reads the panel's code, date, number, price, brokerage and comment.
class SellSharesDialog : public PanelDialog<SellSharesPanel>
{
public:
    SellSharesDialog(FX::FXWindow* owner, SharePortfolioUser* portfolio, const String& code);
};

} // namespace Korvel
