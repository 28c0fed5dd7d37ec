/*
 * Shortens a text to a limit counted in UTF-16 units without splitting a surrogate pair.
 */
#include "app/tray/TrayText.h"

namespace Korvel {

String cutText(const String& text, size_t maxUnits)
{
    if (text.size() <= maxUnits) return text;
    size_t length = maxUnits;
    if (length > 0 && isHighSurrogate(text[length - 1]) && isLowSurrogate(text[length])) --length;
    return text.substr(0, length);
}

} // namespace Korvel
