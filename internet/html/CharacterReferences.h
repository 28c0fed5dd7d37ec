#pragma once

#include "foundation/String.h"

namespace Korvel {

// The text as a browser shows it: character references (decimal "&#38;",
// hexadecimal "&#x26;") and the named ones "&amp;", "&lt;", "&gt;", "&quot;",
// "&apos;" and "&nbsp;" become their characters. The parser keeps texts as
// written, which the locators match against; only what the user reads is
// decoded. A reference to no character (0, a surrogate, beyond U+10FFFF)
// becomes U+FFFD; an unknown name, or one without its ";", stays as written.
String decodeCharacterReferences(const String& text);

} // namespace Korvel
