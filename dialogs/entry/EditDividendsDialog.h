#pragma once

#include "dialogs/PanelDialog.h"
#include "dialogs/entry/ReceiveDividendsPanel.h"

namespace Korvel {

// Changes a recorded dividend: the form opens with its values, the code fixed.
// A dividend with any reinvested shares (from one ten-thousandth on) opens in
// the reinvestment mode, any other in the cash mode. A country marks it as
// foreign; an empty one as not. After execute() returned 1 the caller reads
// the panel's values as ReceiveDividendsDialog's.
class EditDividendsDialog : public PanelDialog<ReceiveDividendsPanel>
{
public:
    EditDividendsDialog(FX::FXWindow* owner, const String& code, double sharesHeld, double rate,
                        FX::FXuint percentFranked, const Date& date, double drpShares, double drpPrice,
                        const String& country, double withholdingTax);
};

} // namespace Korvel
