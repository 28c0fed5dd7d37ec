/*
 * Stores the step's name as UTF-8 text in 8-bit units, without its closing zero, replacing the
 * name before.
 */
#include "app/StepMark.h"

#include <cstring>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace Korvel {

void markStepPassed(FX::FXWindow& window, const char* step)
{
    if (!window.id()) return;
    Display* display = static_cast<Display*>(window.getApp()->getDisplay());
    const Atom property = XInternAtom(display, "_KORVEL_STEP", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    XChangeProperty(display, Window(window.id()), property, utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(step), int(std::strlen(step)));
    // Xlib queues requests; without this the change could stay in the client's buffer.
    XFlush(display);
}

} // namespace Korvel
