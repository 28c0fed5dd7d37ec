#pragma once

#include <fx.h>

namespace Korvel::Test {

// What the title bar's maximise box does: the window manager maximises the
// window, or makes it normal again, at the request a pager or task bar sends.
// The request is flushed; the window manager answers in its own time.
void askWindowManagerToMaximise(FX::FXTopWindow* window, bool maximise);

} // namespace Korvel::Test
