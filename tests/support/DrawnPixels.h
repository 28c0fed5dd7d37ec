#pragma once

#include <fx.h>

namespace Korvel::Test {

// How many pixels of the rectangle of the widget's window (its own
// coordinates; a width or height of 0 reaches to its edge) are as dark as
// text on the toolkit's light backgrounds, read back from the X server: a
// text drawn blank has none.
int darkPixels(FX::FXWindow* widget, int x = 0, int y = 0, int width = 0, int height = 0);

} // namespace Korvel::Test
