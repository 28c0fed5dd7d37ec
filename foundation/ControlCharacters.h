#pragma once

#include "foundation/String.h"

namespace Korvel {

// C0, DEL or C1. A name or an address holding one would show, compare or
// travel differently from what it is: XML keeps such a character only as a
// reference, a label breaks on it, and a command line may read it as a
// separator.
bool isControlCharacter(char16_t unit);
bool holdsControlCharacter(const String& text);
// The text with each control character shown as "?", for a message.
String withControlCharactersShown(String text);

} // namespace Korvel
