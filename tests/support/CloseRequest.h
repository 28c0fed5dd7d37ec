#pragma once

#include <X11/Xlib.h>

namespace Korvel::Test {

// The request a window manager's close button sends a top-level window: the
// one request that travels as a client message, which is how window managers
// send it too. A box so closed is answered No.
inline XEvent closeRequestEvent(Display* display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    return event;
}

// Asks a top-level window to close, as a window manager's close button does.
// Shared by the program runs of the tests and the start benchmarks.
inline void sendCloseRequest(Display* display, Window window)
{
    XEvent event = closeRequestEvent(display, window);
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

} // namespace Korvel::Test
