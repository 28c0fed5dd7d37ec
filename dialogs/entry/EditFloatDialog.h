#pragma once

#include "dialogs/PanelDialog.h"
#include "dialogs/entry/GetFloatPanel.h"

namespace Korvel {

// Changes a recorded cash entry ("Edit cash transaction"): the form opens with
// the entry's amount, description and date. After execute() returned 1 the
// caller reads the panel's amount, descriptionText and date.
class EditFloatDialog : public PanelDialog<GetFloatPanel>
{
public:
    EditFloatDialog(FX::FXWindow* owner, const String& title, double amount, const String& description,
                    const Date& date, GetFloatPanel::Amount kind = GetFloatPanel::Amount::Signed);
};

} // namespace Korvel
