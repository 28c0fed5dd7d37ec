#pragma once

#include "foundation/RestoringFlag.h"

namespace Korvel {

// Set while a worker thread holds the main mutex and works on shared data, and
// around the online switch: the price service then shows no status text and no
// wait cursor and asks no question. Only QuietModeGuard sets it.
//
// Each thread has its own: a worker's quiet stretch never silences the GUI
// thread, and the GUI thread's stays set while it waits for a worker with the
// main mutex released.
//
// The thread's flag is reached only through the file that defines it. Reached
// from another file, its address comes from an instruction the linker rewrites
// into one that sets no flags, and the null check of an optimised sanitized
// build, which reads them, then fires on a valid address.
bool quietMode();

// Sets quietMode for its lifetime and restores the value it found, so an
// exception on the way out can never leave the program quiet.
class QuietModeGuard : private RestoringFlag
{
public:
    QuietModeGuard();
};

} // namespace Korvel
