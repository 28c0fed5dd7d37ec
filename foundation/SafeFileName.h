#pragma once

#include "foundation/String.h"

#include <cstddef>

namespace Korvel {

// The most bytes a file name may have on the file systems the program meets.
constexpr size_t maxFileNameBytes = 255;

// A name from outside (a portfolio name, a stock code) made fit to be part of a
// file name in one of the program's folders, followed by the given suffix.
// "/", "\", ":", control characters, "%" itself and a leading "." are written
// as "%" and two upper-case hex digits of their code ("a/b" gives "a%2Fb",
// "../x" gives "%2E.%2Fx"), so an ordinary name keeps its own text, no name
// can reach outside the folder or hide as a dot file, and two different names
// never share a file.
//
// The whole file name stays within maxFileNameBytes of UTF-8: a name too long
// for that is cut and marked with a hash of the whole (see shortenedName), so
// every name the user can enter has a file, and two long names that begin
// alike still have two.
String safeFileName(const String& name, const String& suffix = String());

// Whether something is at the path (a file, a folder, a link to either); a
// path that cannot be looked at counts as nothing there.
bool pathExists(const String& path);

// A path for a new file in the folder (given with its trailing separator):
// the stem, a blank, the local date and time ("2024-03-31 17.05.09") and the
// extension, with " (2)", " (3)" and so on before the extension while a file
// of that name exists. For files the program keeps aside for the user, whose
// names say when they were made and sort in that order.
String datedFreePath(const String& folder, const String& stem, const String& extension);
// The same name, free in the folder open at the descriptor: the name alone.
String datedFreeName(int folder, const String& stem, const String& extension);

} // namespace Korvel
