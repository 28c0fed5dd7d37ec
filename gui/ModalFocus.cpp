#include "gui/ModalFocus.h"

#include <X11/Xlib.h>

namespace Korvel {

namespace {

// The focus came to the window, or to one inside it, rather than moving
// within it or following a grab of the keyboard.
bool focusArrived(const XFocusChangeEvent& change)
{
    if (change.mode != NotifyNormal && change.mode != NotifyWhileGrabbed) return false;
    return change.detail == NotifyAncestor || change.detail == NotifyVirtual || change.detail == NotifyNonlinear ||
           change.detail == NotifyNonlinearVirtual;
}

// The newest dialog on the screen that the window opened, itself or through
// a widget of it; null when none stands over it. Every dialog and box of the
// program is a toolkit dialog box, a child of the root window.
FX::FXWindow* shownDialogOver(FX::FXApp& app, FX::FXWindow* window)
{
    FX::FXWindow* newest = nullptr;
    for (FX::FXWindow* top = app.getRootWindow()->getFirst(); top; top = top->getNext())
        if (top != window && top->shown() && top->isMemberOf(FXMETACLASS(FX::FXDialogBox)) && window->isOwnerOf(top))
            newest = top;
    return newest;
}

// Whether the server shows the window, and so lets it have the focus: a
// dialog just shown may not be mapped yet.
bool viewable(FX::FXApp& app, FX::FXWindow* window)
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(static_cast<Display*>(app.getDisplay()), Window(window->id()), &attributes) &&
           attributes.map_state == IsViewable;
}

} // namespace

void keepFocusOnModalWindow(FX::FXApp& app, const FX::FXRawEvent& event)
{
    if (event.type != FocusIn || !focusArrived(event.xfocus)) return;
    FX::FXWindow* focused = app.findWindowWithId(FX::FXID(event.xfocus.window));
    if (!focused) return;
    // A search over a form over the window: the keys belong to the last one
    // opened.
    FX::FXWindow* dialog = nullptr;
    for (FX::FXWindow* over = shownDialogOver(app, focused->getShell()); over; over = shownDialogOver(app, over))
        dialog = over;
    if (!dialog || !dialog->id() || !viewable(app, dialog)) return;
    XSetInputFocus(static_cast<Display*>(app.getDisplay()), Window(dialog->id()), RevertToPointerRoot, CurrentTime);
}

} // namespace Korvel
