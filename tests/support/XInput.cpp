#include "support/XInput.h"

#include "support/GuiApplication.h"

#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace Korvel::Test {

namespace {

Display* display()
{
    return static_cast<Display*>(application()->getDisplay());
}

void deliver(FX::FXWindow* target, XEvent& event)
{
    XSendEvent(display(), Window(target->id()), False, 0, &event);
    XFlush(display());
    XSync(display(), False);
    processPendingEvents();
}

void sendKeyEvent(FX::FXWindow* widget, int type, KeyCode code, unsigned modifiers)
{
    FX::FXWindow* shell = widget->getShell();
    XEvent event{};
    event.xkey.type = type;
    event.xkey.display = display();
    event.xkey.window = Window(shell->id());
    event.xkey.root = DefaultRootWindow(display());
    event.xkey.time = CurrentTime;
    event.xkey.x = event.xkey.y = 1;
    event.xkey.state = modifiers;
    event.xkey.keycode = code;
    event.xkey.same_screen = True;
    deliver(shell, event);
}

void sendButtonEvent(FX::FXWindow* widget, int type, unsigned state)
{
    XEvent event{};
    event.xbutton.type = type;
    event.xbutton.display = display();
    event.xbutton.window = Window(widget->id());
    event.xbutton.root = DefaultRootWindow(display());
    event.xbutton.time = CurrentTime;
    event.xbutton.x = widget->getWidth() / 2;
    event.xbutton.y = widget->getHeight() / 2;
    event.xbutton.state = state;
    event.xbutton.button = Button1;
    event.xbutton.same_screen = True;
    deliver(widget, event);
}

// A keyboard types into the window that has the input focus, and the toolkit
// passes keys only to a window it knows to have it.
void focusShell(FX::FXWindow* widget)
{
    FX::FXWindow* shell = widget->getShell();
    if (shell->hasFocus()) return;
    XSetInputFocus(display(), Window(shell->id()), RevertToPointerRoot, CurrentTime);
    XSync(display(), False);
    processEventsUntil([shell] { return shell->hasFocus(); }, 2000);
}

} // namespace

void sendKey(FX::FXWindow* widget, unsigned long keysym, unsigned modifiers)
{
    focusShell(widget);
    const KeyCode code = XKeysymToKeycode(display(), KeySym(keysym));
    ASSERT_NE(code, 0) << "the keyboard has no key for the symbol " << keysym;
    // A symbol on the key's second level needs Shift.
    if (XkbKeycodeToKeysym(display(), code, 0, 0) != KeySym(keysym) &&
        XkbKeycodeToKeysym(display(), code, 0, 1) == KeySym(keysym))
        modifiers |= ShiftMask;
    sendKeyEvent(widget, KeyPress, code, modifiers);
    sendKeyEvent(widget, KeyRelease, code, modifiers);
}

void typeText(FX::FXWindow* widget, const std::string& text)
{
    for (char c : text) {
        ASSERT_TRUE(c >= 0x20 && c < 0x7F) << "only printable ASCII can be typed";
        // The key symbols of printable ASCII are the characters' own codes.
        sendKey(widget, static_cast<unsigned char>(c));
    }
}

void sendClick(FX::FXWindow* widget)
{
    sendButtonEvent(widget, ButtonPress, 0);
    sendButtonEvent(widget, ButtonRelease, Button1Mask);
}

void sendCloseRequest(FX::FXTopWindow* window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = display();
    event.xclient.window = Window(window->id());
    event.xclient.message_type = XInternAtom(display(), "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display(), "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    deliver(window, event);
}

} // namespace Korvel::Test
