#pragma once

#include <fx.h>

#include <cstddef>

namespace Korvel::Test {

// The entries of every popup menu pane that exists now, shown or hidden. A
// command chosen from a menu may rebuild the views the menu points at: while
// it runs an event loop (a box, a progress dialog), none must be left.
size_t menuEntriesAlive(FX::FXApp* app);

} // namespace Korvel::Test
