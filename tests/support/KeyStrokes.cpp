/*
 * Types keys through the XTEST extension, so that they come back as events from the X server.
 * strikeKey turns a symbol into a key code, settles which modifiers to hold and sends the presses
 * and releases; keyName words the same symbol and mask for messages.
 */
#include "support/KeyStrokes.h"

#include "support/GTestBesideX11.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <string>
#include <vector>

namespace Korvel::Test {

namespace {

// The keys of the modifiers held, pressed before a key and released after it.
std::vector<KeyCode> modifierKeys(Display* device, unsigned modifiers)
{
    std::vector<KeyCode> keys;
    if (modifiers & ShiftMask) keys.push_back(XKeysymToKeycode(device, XK_Shift_L));
    if (modifiers & ControlMask) keys.push_back(XKeysymToKeycode(device, XK_Control_L));
    if (modifiers & Mod1Mask) keys.push_back(XKeysymToKeycode(device, XK_Alt_L));
    return keys;
}

} // namespace

void strikeKey(Display* device, unsigned long keysym, unsigned modifiers)
{
    ASSERT_NE(device, nullptr) << "no connection to the X display for its keyboard";
    const KeyCode code = XKeysymToKeycode(device, KeySym(keysym));
    ASSERT_NE(code, 0) << "the keyboard has no key for the symbol " << keysym;
    // A symbol on the key's second level needs Shift.
    if (XkbKeycodeToKeysym(device, code, 0, 0) != KeySym(keysym) &&
        XkbKeycodeToKeysym(device, code, 0, 1) == KeySym(keysym))
        modifiers |= ShiftMask;
    // Taken after the Shift test, so an added Shift is pressed too; one the caller already asked
    // for is the same bit and is pressed once.
    const std::vector<KeyCode> held = modifierKeys(device, modifiers);
    for (KeyCode key : held) XTestFakeKeyEvent(device, key, True, CurrentTime);
    XTestFakeKeyEvent(device, code, True, CurrentTime);
    XTestFakeKeyEvent(device, code, False, CurrentTime);
    // Last pressed, first released: Shift, Ctrl down becomes Ctrl, Shift up. The requests may wait
    // in Xlib's buffer until the connection is next flushed.
    for (auto key = held.rbegin(); key != held.rend(); ++key) XTestFakeKeyEvent(device, *key, False, CurrentTime);
}

std::string keyName(unsigned long keysym, unsigned modifiers)
{
    std::string name;
    if (modifiers & ControlMask) name += "Ctrl+";
    if (modifiers & Mod1Mask) name += "Alt+";
    if (modifiers & ShiftMask) name += "Shift+";
    const char* symbol = XKeysymToString(KeySym(keysym));
    // Xlib gives null for a symbol it has no name for.
    return name + (symbol ? symbol : "key symbol " + std::to_string(keysym));
}

unsigned long keysymOfCharacter(char character)
{
    EXPECT_TRUE(character >= 0x20 && character < 0x7F) << "only printable ASCII can be typed";
    // EXPECT_TRUE records the failure but does not return, so the range is tested again here.
    if (character < 0x20 || character >= 0x7F) return 0;
    return static_cast<unsigned char>(character);
}

} // namespace Korvel::Test
