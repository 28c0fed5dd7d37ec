#include "records/PortfolioName.h"

#include <algorithm>

namespace Korvel {

const String controlCharacterRefusal(u"A portfolio name cannot hold control characters such as tabs or line breaks.");

bool holdsControlCharacter(const String& name)
{
    return std::any_of(name.begin(), name.end(),
                       [](char16_t unit) { return unit < 0x20 || (unit >= 0x7F && unit <= 0x9F); });
}

} // namespace Korvel
