/*
 * Formats a bound double as plain decimals whenever the toolkit updates its field; subclasses
 * change the text through shownText.
 */
#include "dialogs/entry/NumberTarget.h"

#include "foundation/String.h"

namespace Korvel {

FXDEFMAP(NumberTarget) NumberTargetMap[] = {
    FXMAPFUNC(FX::SEL_UPDATE, FX::FXDataTarget::ID_VALUE, NumberTarget::onUpdValue),
};

FXIMPLEMENT(NumberTarget, FX::FXDataTarget, NumberTargetMap, ARRAYNUMBER(NumberTargetMap))

FX::FXString NumberTarget::text(double value)
{
    std::string shown = String::fromDouble(value, 6).toUTF8();
    const size_t point = shown.find('.');
    if (point != std::string::npos) {
        // Stripping needs the point, or 1500000 would lose its own zeros. "42.500000" becomes
        // "42.5"; "3.000000" becomes "3.", then "3".
        shown.erase(shown.find_last_not_of('0') + 1);
        if (shown.back() == '.') shown.pop_back();
    }
    // A tiny negative value can be stripped down to "-0".
    if (shown == "-0") shown = "0";
    return FX::FXString(shown.c_str());
}

FX::FXString NumberTarget::shownText(double value) const
{
    return text(value);
}

long NumberTarget::onUpdValue(FX::FXObject* sender, FX::FXSelector, void*)
{
    // The target must be bound to a double.
    FX::FXString shown = shownText(*static_cast<double*>(getData()));
    sender->handle(this, FXSEL(FX::SEL_COMMAND, FX::FXWindow::ID_SETSTRINGVALUE), &shown);
    return 1;
}

} // namespace Korvel
