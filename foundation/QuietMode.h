#pragma once

#include "foundation/ThreadFlag.h"

namespace Korvel {

// Set while a worker thread holds the main mutex and works on shared data, and
// around the online switch: the price service then shows no status text and no
// wait cursor and asks no question. Only QuietModeGuard sets it.
//
// Each thread has its own (ThreadFlag): a worker's quiet stretch never
// silences the GUI thread, and the GUI thread's stays set while it waits for
// a worker with the main mutex released.
bool quietMode();

// Sets quietMode for its lifetime and restores the value it found, so an
// exception on the way out can never leave the program quiet.
class QuietModeGuard : private ThreadFlag::Scope
{
public:
    QuietModeGuard();
};

} // namespace Korvel
