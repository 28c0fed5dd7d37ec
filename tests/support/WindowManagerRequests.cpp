#include "support/WindowManagerRequests.h"

#include <X11/Xlib.h>

namespace Korvel::Test {

namespace {

// A request about the window to the window manager, as pagers and task bars
// send them: to the root window, which the manager watches.
void askWindowManager(Display* display, unsigned long window, const char* message, long first, long second, long third,
                      long fourth)
{
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = Window(window);
    request.xclient.message_type = XInternAtom(display, message, False);
    request.xclient.format = 32;
    request.xclient.data.l[0] = first;
    request.xclient.data.l[1] = second;
    request.xclient.data.l[2] = third;
    request.xclient.data.l[3] = fourth;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
    XFlush(display);
}

void askWindowManager(FX::FXTopWindow* window, const char* message, long first, long second, long third, long fourth)
{
    askWindowManager(static_cast<Display*>(window->getApp()->getDisplay()), window->id(), message, first, second, third,
                     fourth);
}

} // namespace

void askWindowManagerToMaximise(FX::FXTopWindow* window, bool maximise)
{
    Display* display = static_cast<Display*>(window->getApp()->getDisplay());
    // Sent on a user's behalf, as the title bar's box is.
    askWindowManager(window, "_NET_WM_STATE", maximise ? 1 : 0,
                     long(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False)),
                     long(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False)), 1);
}

void askWindowManagerToActivate(FX::FXTopWindow* window)
{
    // From a pager, on the user's behalf, now.
    askWindowManagerToActivate(static_cast<Display*>(window->getApp()->getDisplay()), window->id());
}

void askWindowManagerToActivate(Display* display, unsigned long window)
{
    askWindowManager(display, window, "_NET_ACTIVE_WINDOW", 2, CurrentTime, 0, 0);
}

} // namespace Korvel::Test
