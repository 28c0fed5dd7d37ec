#pragma once

#include <X11/Xlib.h>

namespace Korvel::Test {

// Asks a top-level window to close, as a window manager's close button does
// (the one request that travels as a client message, which is how window
// managers send it too). A box so closed is answered No. Shared by the
// program runs of the tests and the start benchmarks.
inline void sendCloseRequest(Display* display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

} // namespace Korvel::Test
