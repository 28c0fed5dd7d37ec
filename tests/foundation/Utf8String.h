#pragma once

#include "foundation/String.h"

namespace Korvel::Test {

// The String of a UTF-8 text, short enough to stand in an expectation.
inline String str(const char* utf8)
{
    return String(utf8);
}

} // namespace Korvel::Test
