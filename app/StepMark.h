#pragma once

#include <fx.h>

namespace Korvel {

// Shows a watcher outside the program (a trial that runs the built program)
// that the program has passed a step whose end nothing on the screen marks:
// the window's X property _KORVEL_STEP then holds the step's name, and the
// server has it when this returns. Nothing for a window not yet made on the
// display.
void markStepPassed(FX::FXWindow& window, const char* step);

} // namespace Korvel
