#pragma once

#include "dialogs/PanelDialog.h"
#include "dialogs/entry/BuySharesPanel.h"

namespace Korvel {

// Changes a recorded purchase: the purchase form opens with the parcel's
// values; its code is shown greyed and cannot change, so it has no name row
// and no search. After execute() returned 1 the caller reads the panel's
// number, price, brokerage, comment and date.
class EditHeldSharesDialog : public PanelDialog<BuySharesPanel>
{
public:
    EditHeldSharesDialog(FX::FXWindow* owner, const String& code, double number, double price, double brokerage,
                         const String& comment, const Date& date);
};

} // namespace Korvel
