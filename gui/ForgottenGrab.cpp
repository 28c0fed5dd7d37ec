#include "gui/ForgottenGrab.h"

#include <X11/Xlib.h>

namespace Korvel {

namespace {

const unsigned buttonMasks = Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask;

// The release's state holds the buttons down before it, its own among them.
bool lastButtonReleased(const XButtonEvent& release)
{
    const bool ownMasked = release.button >= Button1 && release.button <= Button5;
    const unsigned own = ownMasked ? Button1Mask << (release.button - 1) : 0;
    return (release.state & buttonMasks & ~own) == 0;
}

bool anyGrabs(const FX::FXWindow* window)
{
    for (; window; window = window->getNext())
        if (window->grabbed() || anyGrabs(window->getFirst())) return true;
    return false;
}

} // namespace

void releaseForgottenGrab(FX::FXApp& app, const FX::FXRawEvent& event)
{
    if (event.type != ButtonRelease || !lastButtonReleased(event.xbutton)) return;
    // Every window of the program, the menus and tooltips among them, is a
    // child of the root window or inside one.
    if (anyGrabs(app.getRootWindow()->getFirst())) return;
    XUngrabPointer(static_cast<Display*>(app.getDisplay()), CurrentTime);
}

} // namespace Korvel
