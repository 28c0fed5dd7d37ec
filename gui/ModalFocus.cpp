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

// Whether the window is a dialog or box that the user answers by keys. Every
// dialog and box of the program is a toolkit dialog box, a child of the root
// window. A progress dialog takes no keys (its work cannot be cancelled) and
// may stand a moment after its work is done, before it goes.
bool answeredByKeys(const FX::FXWindow* window)
{
    return window->isMemberOf(FXMETACLASS(FX::FXDialogBox)) && !window->isMemberOf(FXMETACLASS(FX::FXProgressDialog));
}

// The newest dialog on the screen that the window opened, itself or through
// a widget of it; null when none stands over it.
FX::FXWindow* shownDialogOver(FX::FXApp& app, FX::FXWindow* window)
{
    FX::FXWindow* newest = nullptr;
    for (FX::FXWindow* top = app.getRootWindow()->getFirst(); top; top = top->getNext())
        if (top != window && top->shown() && answeredByKeys(top) && window->isOwnerOf(top)) newest = top;
    return newest;
}

// Whether the server shows the window, and so lets it have the focus: a
// dialog just shown may not be mapped yet.
bool serverShowsWindow(FX::FXApp& app, FX::FXWindow* window)
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(static_cast<Display*>(app.getDisplay()), Window(window->id()), &attributes) &&
           attributes.map_state == IsViewable;
}

// The keys belong to the last dialog opened over the window (a search over a
// form over the main window), once the server shows it.
void giveFocusToDialogOver(FX::FXApp& app, FX::FXWindow* focused)
{
    FX::FXWindow* dialog = nullptr;
    for (FX::FXWindow* over = shownDialogOver(app, focused->getShell()); over; over = shownDialogOver(app, over))
        dialog = over;
    if (!dialog || !dialog->id() || !serverShowsWindow(app, dialog)) return;
    XSetInputFocus(static_cast<Display*>(app.getDisplay()), Window(dialog->id()), RevertToPointerRoot, CurrentTime);
}

// The window of the program that has the server's focus; null for none.
FX::FXWindow* windowWithServerFocus(FX::FXApp& app)
{
    Window focus = 0;
    int revertTo = 0;
    XGetInputFocus(static_cast<Display*>(app.getDisplay()), &focus, &revertTo);
    return focus == PointerRoot || focus == 0 ? nullptr : app.findWindowWithId(FX::FXID(focus));
}

} // namespace

// The focus is looked at as it comes to a window, and as a dialog maps: a
// window manager may leave the focus where it was when a dialog maps late
// (after a page the program waited for), under the rule that a window the
// user did not just ask for takes no focus.
void keepFocusOnModalWindow(FX::FXApp& app, const FX::FXRawEvent& event)
{
    if (event.type == FocusIn && focusArrived(event.xfocus)) {
        if (FX::FXWindow* focused = app.findWindowWithId(FX::FXID(event.xfocus.window)))
            giveFocusToDialogOver(app, focused);
    } else if (event.type == MapNotify) {
        FX::FXWindow* mapped = app.findWindowWithId(FX::FXID(event.xmap.window));
        if (!mapped || !answeredByKeys(mapped)) return;
        if (FX::FXWindow* focused = windowWithServerFocus(app)) giveFocusToDialogOver(app, focused);
    }
}

} // namespace Korvel
