/*
 * Replaces just the text that NumberTarget's update handler sends; the bound double stays
 * unrounded.
 */
#include "dialogs/entry/MoneyTarget.h"

#include "foundation/Platform.h"

namespace Korvel {

FXIMPLEMENT(MoneyTarget, NumberTarget, nullptr, 0)

FX::FXString MoneyTarget::shownText(double value) const
{
    return FX::FXString(Platform::Instance()->currencyFormat(value).toUTF8().c_str());
}

} // namespace Korvel
