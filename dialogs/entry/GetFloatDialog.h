#pragma once

#include "dialogs/PanelDialog.h"
#include "dialogs/entry/GetFloatPanel.h"

namespace Korvel {

// Asks for a new cash entry ("Receive interest", "Deposit cash", "Withdraw
// cash", "Pay account fee"): the title heads the dialog. After execute()
// returned 1 the caller reads the panel's amount, descriptionText and date.
class GetFloatDialog : public PanelDialog<GetFloatPanel>
{
public:
    GetFloatDialog(FX::FXWindow* owner, const String& title,
                   GetFloatPanel::Amount kind = GetFloatPanel::Amount::Signed);
};

} // namespace Korvel
