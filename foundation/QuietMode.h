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
extern thread_local bool quietMode;

// Sets quietMode for its lifetime and restores the value it found, so an
// exception on the way out can never leave the program quiet.
//
// The flag is bound only in the file that defines it. Bound in another file,
// its address is reached through an instruction the linker rewrites without
// the flags an optimised sanitized build's null check then reads, and the
// check fires on a valid address.
class QuietModeGuard : private RestoringFlag
{
public:
    QuietModeGuard();
};

} // namespace Korvel
