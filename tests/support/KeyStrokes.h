#pragma once

#include <string>

struct _XDisplay;

namespace Korvel::Test {

// A key pressed and released on the server's keyboard (XTEST), the modifiers
// (ShiftMask, ControlMask, Mod1Mask) held around it; a symbol on the second
// level of its key (a capital, "!") gets Shift as a typist's finger gives it.
// The caller waits for the events to arrive. Fails the test when the keyboard
// has no key for the symbol.
void strikeKey(_XDisplay* device, unsigned long keysym, unsigned modifiers);

// The key for messages, its modifiers (a state mask) before it: "Ctrl+Return".
std::string keyName(unsigned long keysym, unsigned modifiers);

// The key symbol that types the character; fails the test and gives 0 for
// anything but printable ASCII, whose symbols are the characters' own codes.
unsigned long keysymOfCharacter(char character);

} // namespace Korvel::Test
