#pragma once

#include <fx.h>

namespace Korvel {

// Binds a real number to a text field, as the toolkit's data target does,
// but shows it with as many decimals as the records keep (up to six, trailing
// zeros dropped) and never in exponent form: a price of 1234.5678 shows as
// such, not as "1234.57", and a holding of 1,500,000 not as "1.5e+06", so what
// the user sees, and may edit, is the value itself.
class NumberTarget : public FX::FXDataTarget
{
    FXDECLARE(NumberTarget)

public:
    // Bound to nothing; for the toolkit's factory of the forms that hold one.
    NumberTarget() = default;
    explicit NumberTarget(double& value, FX::FXObject* target = nullptr, FX::FXSelector message = 0)
        : FX::FXDataTarget(value, target, message)
    {
    }

    long onUpdValue(FX::FXObject* sender, FX::FXSelector sel, void* data);

    // "1234.5678", "-42.5", "1500000", "0".
    static FX::FXString text(double value);

protected:
    // What the field shows of the value; text(value) here.
    virtual FX::FXString shownText(double value) const;
};

} // namespace Korvel
