#pragma once

#include "foundation/String.h"

namespace Korvel {

// A name from outside (a portfolio name, a stock code) made fit to be part of a
// file name in one of the program's folders. "/", "\", ":", control characters,
// "%" itself and a leading "." are written as "%" and two upper-case hex digits
// of their code ("a/b" gives "a%2Fb", "../x" gives "%2E.%2Fx"), so an ordinary
// name keeps its own text, no name can reach outside the folder or hide as a
// dot file, and two different names never share a file.
String safeFileName(const String& name);

} // namespace Korvel
