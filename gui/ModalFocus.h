#pragma once

#include <fx.h>

namespace Korvel {

// Gives the keyboard to the dialog the program waits on whenever the focus
// comes to a window of the program that the dialog stands over, and as the
// dialog maps over the window that has the focus.
//
// While a dialog or box is modal the toolkit drops every key aimed at the
// program's other windows; the window manager does not know that. When it
// gives the focus to a window below the dialog (the main window, by its rule
// for a window that maps late, by a request of a task bar or pager, or as its
// choice after a dialog closed), or leaves the focus where it was as a dialog
// maps long after the user's last key, the keys go nowhere, and Escape cannot
// close the dialog the user sees on top. So the focus is handed on to the
// modal dialog, whose own focus widget then takes the keys. When a search,
// question or box over a form closes, the form is modal again: the focus
// comes back to it, whatever the window manager did while the other was
// shown.
//
// Called after each event is dispatched; acts only on the focus coming to a
// window of the program and on a dialog box mapping.
void keepFocusOnModalWindow(FX::FXApp& app, const FX::FXRawEvent& event);

} // namespace Korvel
