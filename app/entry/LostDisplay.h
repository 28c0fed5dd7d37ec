#pragma once

#include <functional>

struct _XDisplay;

namespace Korvel {

// When the X server goes away first (a desktop that ends the display before
// its programs), Xlib calls its fatal-error handler, which must not return,
// instead of any shutdown. Installed once the display is open, this one runs
// the save it was given, if any, and ends the program with status 0, as a
// request to end does. The save may touch neither the toolkit nor X: the
// connection is gone, and the toolkit may be half-way through a call.
class LostDisplay
{
public:
    static void install();
    // What the program holds in memory and saves when the display goes; none
    // before it has anything or once the shutdown has saved it.
    static void saveWith(std::function<void()> saveFromMemory);
    // Xlib's own handler again, once the display is closed.
    static void uninstall();

private:
    static int onLost(_XDisplay* display);
};

} // namespace Korvel
