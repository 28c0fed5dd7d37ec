#pragma once

#include "foundation/String.h"

#include <cstddef>

namespace Korvel {

// How much of a text the notification area shows, in UTF-16 units.
constexpr size_t maxToolTipUnits = 64;
constexpr size_t maxBalloonTextUnits = 255;
constexpr size_t maxBalloonTitleUnits = 63;

// The first maxUnits units of text. A character made of a surrogate pair that
// would be split at the cut is left out whole, so the result is always whole
// characters (63 units then, where 64 would end inside the pair).
String cutText(const String& text, size_t maxUnits);

} // namespace Korvel
