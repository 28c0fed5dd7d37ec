#pragma once

#include <fx.h>

struct _XDisplay;

namespace Korvel::Test {

// What the title bar's maximise box does: the window manager maximises the
// window, or makes it normal again, at the request a pager or task bar sends.
// The request is flushed; the window manager answers in its own time.
void askWindowManagerToMaximise(FX::FXTopWindow* window, bool maximise);

// What a task bar does when the user picks the window: the window manager
// raises it and gives it the keyboard, in its own time.
void askWindowManagerToActivate(FX::FXTopWindow* window);
// The same for the X window, sent on the connection given: one of its own
// lets a thread other than the toolkit's ask.
void askWindowManagerToActivate(_XDisplay* display, unsigned long window);

} // namespace Korvel::Test
