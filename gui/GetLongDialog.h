#pragma once

#include "gui/Dialog.h"

namespace Korvel {

// Asks for a whole number (the split ratio to confirm). The spinner has no
// lower and no upper limit; OK needs a number other than 0, negatives are
// accepted. The result is spinner->getValue() after execute() returned 1.
class GetLongDialog : public Dialog
{
    FXDECLARE(GetLongDialog)

public:
    enum {
        ID_SPINNER = Dialog::ID_LAST, // 62; the dialog handles nothing from it
        ID_LAST
    };

    // A value beyond the spinner's range starts at the nearest end of it.
    GetLongDialog(FX::FXWindow* owner, const String& title, const String& prompt, long value, int increment);

    bool validate() override;

    FX::FXSpinner* spinner = nullptr;

protected:
    GetLongDialog() = default;
};

} // namespace Korvel
