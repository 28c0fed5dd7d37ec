#pragma once

#include "dialogs/PanelDialog.h"
#include "dialogs/entry/BuySharesPanel.h"

namespace Korvel {

// The "Buy Shares" dialog: a new purchase, with the code preset when the user
// buys more of a share already held (empty otherwise). After execute()
// returned 1 the caller reads the panel's code, date, number, price,
// brokerage and comment.
class BuySharesDialog : public PanelDialog<BuySharesPanel>
{
public:
    BuySharesDialog(FX::FXWindow* owner, const String& code);
};

} // namespace Korvel
