#pragma once

#include <cstddef>
#include <string>

namespace Korvel {

// A name (UTF-8, possibly holding "%XX" escapes) kept within a number of
// bytes, for places with a hard limit: file names, the toolkit's settings
// lines. A name that fits is returned as it is. A longer one is cut at a
// character boundary, never inside a UTF-8 sequence or a "%XX" escape, and
// "~" and 16 hexadecimal digits of a hash of the whole name are appended, so
// two long names that share their beginning still differ:
//
//     shortenedName("Main", 40)             gives "Main"
//     shortenedName(<300 x "a">, 40)        gives <23 x "a"> + "~" + 16 hex digits
//
// maxBytes must leave room for the 17 bytes of the hash.
std::string shortenedName(const std::string& name, size_t maxBytes);

} // namespace Korvel
