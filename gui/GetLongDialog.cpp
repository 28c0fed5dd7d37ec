/*
 * Lays out a prompt row above a row with a number spinner, and turns down 0 when the entry is
 * checked. The spinner holds the only copy of the number: the constructor puts the start value
 * into it and validate() reads it back.
 */
#include "gui/GetLongDialog.h"

#include "gui/MainWindow.h"

#include <algorithm>
#include <limits>

namespace Korvel {

FXIMPLEMENT(GetLongDialog, Dialog, nullptr, 0)

namespace {

const int spinnerColumns = 6;

// Clamps before the cast, which would otherwise cut off high bits where long is wider than FXint:
// with a 64-bit long, 3000000000 becomes 2147483647 instead of a negative number.
FX::FXint toSpinnerRange(long value)
{
    const long lowest = std::numeric_limits<FX::FXint>::min();
    const long highest = std::numeric_limits<FX::FXint>::max();
    return static_cast<FX::FXint>(std::clamp(value, lowest, highest));
}

} // namespace

GetLongDialog::GetLongDialog(FX::FXWindow* owner, const String& title, const String& prompt, long value,
                             int increment)
    : Dialog(owner, title)
{
    FX::FXHorizontalFrame* promptRow = new FX::FXHorizontalFrame(contentFrame, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y,
                                                                 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    new FX::FXLabel(promptRow, literalLabelText(prompt), nullptr, FX::JUSTIFY_LEFT, 0, 0, 0, 0, 2, 2, 2, 2);
    FX::FXHorizontalFrame* valueRow = new FX::FXHorizontalFrame(contentFrame, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y,
                                                                0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    new FX::FXLabel(valueRow, "Value: ", nullptr, FX::LABEL_NORMAL, 0, 0, 0, 0, 2, 2, 2, 2);
    spinner = new FX::FXSpinner(valueRow, spinnerColumns, this, ID_SPINNER,
                                FX::SPIN_NOMIN | FX::SPIN_NOMAX | FX::FRAME_SUNKEN | FX::FRAME_THICK,
                                0, 0, 0, 0, 2, 2, 2, 2);
    spinner->setIncrement(increment);
    spinner->setValue(toSpinnerRange(value));
}

bool GetLongDialog::validate()
{
    // A start value of 0 is shown unchanged but refused here until the user alters it.
    if (spinner->getValue() != 0) return true;
    MainWindow::error(String(u"You must enter a value."), this);
    return false;
}

} // namespace Korvel
