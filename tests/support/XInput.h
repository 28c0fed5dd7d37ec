#pragma once

#include <fx.h>

#include <string>

namespace Korvel::Test {

// Input made by the X server's test extension, as a keyboard or a mouse makes
// it (the close request as a window manager sends it), so the toolkit takes
// its whole path: event translation, modal-loop rules, the shell's focus chain, accelerators, default buttons.
// Each call flushes and then runs the events waiting, so its effect has
// happened when it returns (also from inside a modal loop).

// A key pressed and released in the top-level window of the widget, reaching
// the widget that has the focus there. keysym is an X key symbol (XK_Escape,
// XK_Return, XK_Tab); modifiers an X state mask (ShiftMask, ControlMask).
void sendKey(FX::FXWindow* widget, unsigned long keysym, unsigned modifiers = 0);

// Each character typed in turn, with Shift where the keyboard needs it.
// Printable ASCII only.
void typeText(FX::FXWindow* widget, const std::string& text);

// A left click in the middle of the widget.
void sendClick(FX::FXWindow* widget);

// The window that has the X server's input focus (XGetInputFocus): where
// the keyboard types, whatever the toolkit's widgets think of their focus.
unsigned long serverFocus();

// The window manager's request to close the window (its close box).
void sendCloseRequest(FX::FXTopWindow* window);

} // namespace Korvel::Test
