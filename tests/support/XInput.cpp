#include "support/XInput.h"

#include "support/GuiApplication.h"
#include "support/KeyStrokes.h"

#include "support/GTestBesideX11.h"

// After the test library: X's macros (None, Bool) would break its headers.
#include "support/CloseRequest.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <poll.h>

namespace Korvel::Test {

namespace {

Display* keysToolkitDisplay()
{
    return static_cast<Display*>(application()->getDisplay());
}

// Input comes from a connection of its own, as a keyboard's comes from the
// server: waiting for the server on the toolkit's own connection would read
// the events into its queue behind the toolkit's back, where it does not look
// for them until something else arrives.
Display* sender()
{
    static Display* connection = XOpenDisplay(DisplayString(keysToolkitDisplay()));
    return connection;
}

// Until the server has handled what was sent and the toolkit has dispatched
// every event that reached it.
void settleKeys()
{
    XSync(sender(), False);
    Display* display = keysToolkitDisplay();
    pollfd socket{ConnectionNumber(display), POLLIN, 0};
    do {
        application()->runWhileEvents();
    } while (XEventsQueued(display, QueuedAlready) > 0 || poll(&socket, 1, 0) > 0);
    processPendingEvents();
}

void deliver(FX::FXWindow* target, XEvent& event)
{
    XSendEvent(sender(), Window(target->id()), False, 0, &event);
    settleKeys();
}

// A keyboard types into the window that has the input focus, and the toolkit
// passes keys only to a window it knows to have it.
void focusShell(FX::FXWindow* widget)
{
    FX::FXWindow* shell = widget->getShell();
    if (shell->hasFocus()) return;
    // The server gives the focus only to a window on the screen.
    const Window window = Window(shell->id());
    processEventsUntil(
        [window] {
            XWindowAttributes attributes;
            return XGetWindowAttributes(sender(), window, &attributes) && attributes.map_state == IsViewable;
        },
        2000);
    XSetInputFocus(sender(), window, RevertToPointerRoot, CurrentTime);
    settleKeys();
    processEventsUntil([shell] { return shell->hasFocus(); }, 2000);
}

} // namespace

void sendKey(FX::FXWindow* widget, unsigned long keysym, unsigned modifiers)
{
    ASSERT_NE(sender(), nullptr) << "no second connection to the X display";
    focusShell(widget);
    // Through the server's keyboard, to the window that has the focus.
    strikeKey(sender(), keysym, modifiers);
    settleKeys();
}

void typeText(FX::FXWindow* widget, const std::string& text)
{
    for (char c : text) {
        const unsigned long keysym = keysymOfCharacter(c);
        if (!keysym) return;
        sendKey(widget, keysym);
    }
}

void sendClick(FX::FXWindow* widget)
{
    ASSERT_NE(sender(), nullptr) << "no second connection to the X display";
    // Through the server's pointer, to whatever window is under the widget's middle.
    int rootX = 0;
    int rootY = 0;
    widget->translateCoordinatesTo(rootX, rootY, widget->getRoot(), widget->getWidth() / 2, widget->getHeight() / 2);
    XTestFakeMotionEvent(sender(), -1, rootX, rootY, CurrentTime);
    XTestFakeButtonEvent(sender(), Button1, True, CurrentTime);
    XTestFakeButtonEvent(sender(), Button1, False, CurrentTime);
    settleKeys();
}

unsigned long serverFocus()
{
    Window focus = 0;
    int revertTo = 0;
    XGetInputFocus(sender(), &focus, &revertTo);
    return focus;
}

void sendCloseRequest(FX::FXTopWindow* window)
{
    ASSERT_NE(sender(), nullptr) << "no second connection to the X display";
    XEvent event = closeRequestEvent(sender(), Window(window->id()));
    deliver(window, event);
}

} // namespace Korvel::Test
