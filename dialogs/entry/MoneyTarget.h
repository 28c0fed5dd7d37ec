#pragma once

#include "dialogs/entry/NumberTarget.h"

namespace Korvel {

// Binds an amount that a form works out and only shows (a dividend's
// franking credit) to its disabled text field: it shows as the tables show
// amounts, in the locale's currency form rounded to cents. The amount itself
// keeps every decimal. An amount the user types stays with NumberTarget: a
// currency text taken back would lose what was typed past the cents.
class MoneyTarget : public NumberTarget
{
    FXDECLARE(MoneyTarget)

public:
    // Bound to nothing; for the toolkit's factory of the forms that hold one.
    MoneyTarget() = default;
    explicit MoneyTarget(double& amount) : NumberTarget(amount) {}

protected:
    FX::FXString shownText(double value) const override;
};

} // namespace Korvel
