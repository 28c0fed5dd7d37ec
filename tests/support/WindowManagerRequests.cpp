#include "support/WindowManagerRequests.h"

#include <X11/Xlib.h>

namespace Korvel::Test {

void askWindowManagerToMaximise(FX::FXTopWindow* window, bool maximise)
{
    Display* display = static_cast<Display*>(window->getApp()->getDisplay());
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = Window(window->id());
    request.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
    request.xclient.format = 32;
    request.xclient.data.l[0] = maximise ? 1 : 0;
    request.xclient.data.l[1] = long(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    request.xclient.data.l[2] = long(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    // Sent on a user's behalf, as the title bar's box is.
    request.xclient.data.l[3] = 1;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
    XFlush(display);
}

} // namespace Korvel::Test
