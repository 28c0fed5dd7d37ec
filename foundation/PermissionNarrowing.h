#pragma once

#include "foundation/String.h"

namespace Korvel {

// Takes from the file at the path every permission bit the allowed bits lack
// (0644 with 0640 allowed gives 0640, 0606 gives 0600), and never adds one:
// a file made from a private one in an earlier run, when that one was more
// open, is made no more open than it is now, its bytes and times untouched.
//
// Only a regular file of one name is changed, on a descriptor of its own: a
// link is not followed to whatever it names, a file with another name (a hard
// link) is left as it is, and nothing is opened in a way that waits (a named
// pipe, a device). A file the user may not change (another user's, one
// on a read-only disk, one the user may not even read) is left as it is, and
// nothing is said: the caller loses nothing by it.
void narrowPermissions(const String& path, unsigned allowed);

} // namespace Korvel
