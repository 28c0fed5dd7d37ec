#pragma once

#include <fx.h>

#include <string>
#include <vector>

namespace Korvel::Test {

// Input made by the X server's test extension (XTEST): the server takes it as
// its own mouse's and keyboard's, so it goes where a user's would, to the
// window under the pointer or the one with the focus, through any window
// manager, grab or notification area on the way; nothing is addressed to a
// window as XSendEvent does, and the toolkit sees no "sent" flag. Each call
// flushes and then runs the events waiting, so its effect has happened when
// it returns (also from inside a modal loop). Coordinates are the screen's.

void moveMouseTo(int rootX, int rootY);
// button: 1 left, 2 middle, 3 right.
void clickAt(int rootX, int rootY, unsigned button = 1);
// Two left clicks well within the desktop's double-click time.
void doubleClickAt(int rootX, int rootY);
// A click in the middle of the X window, or of the widget.
void clickOnWindow(unsigned long window, unsigned button = 1);
void clickOn(FX::FXWindow* widget, unsigned button = 1);
// A left click in the middle of each widget in turn, each press and release
// some milliseconds after the one before as the server stamps them, all made
// before the toolkit reads the first: the quick clicks a busy program reads
// late.
void quickClicks(const std::vector<FX::FXWindow*>& widgets);
// A key pressed and released on the keyboard, modifiers (ShiftMask,
// ControlMask, Mod1Mask) held around it; it reaches the window that has the
// server's input focus. A symbol on the second level of its key (a capital)
// gets Shift.
void pressKey(unsigned long keysym, unsigned modifiers = 0);
// Each character typed in turn, with Shift where the keyboard needs it, to
// the window that has the focus. Printable ASCII only.
void typeText(const std::string& text);

// The window that has the X server's input focus (0 for none).
unsigned long inputFocus();
// Runs the events until the window has the server's input focus, which a
// window manager gives a new window in its own time; whether it came.
bool awaitInputFocus(unsigned long window);
// Whether a client holds the keyboard grabbed (as an open popup menu does),
// so that every key goes to it whatever window has the focus.
bool keyboardGrabbed();
// Whether some client holds an active grab of the pointer: clicks then go
// only to its window, whatever lies under the pointer.
bool pointerGrabbed();

// Where the middle of the X window is on the screen.
void windowMiddle(unsigned long window, int& rootX, int& rootY);

} // namespace Korvel::Test
