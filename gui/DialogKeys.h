#pragma once

#include <fx.h>

#include <vector>

namespace Korvel {

// How the keys move and act inside a dialog, the same in every dialog and
// wizard, as on any desktop:
// - Return (and the keypad's Enter) presses the default button wherever the
//   focus stands. The focused field sees the key first, so that what was typed
//   into it is taken; a focused button takes the key itself (it is the default
//   button while it has the focus).
// - A multi-line text keeps Return for a new line; Ctrl+Return presses the
//   default button from there, and Tab and Shift+Tab leave it instead of
//   inserting blanks.
// - Tab and Shift+Tab walk the stops in one order and its mirror: every
//   widget that takes the focus, in the order of the widget tree, within a
//   tab book its tab and then its page. The arrow of a combo, list box or
//   spinner is no stop of its own: the box is one stop.
// - Ctrl+Tab and Ctrl+Page Down show the next page of the tab book,
//   Ctrl+Shift+Tab and Ctrl+Page Up the one before, with the focus on the
//   page's first stop that is not a push button (whose action a Return by
//   habit would run), else on the page's tab.
// The toolkit leaves Return to a text field, which keeps it, and walks a tab
// book's pages and a combo box's arrow as stops of their own.
class DialogKeys
{
public:
    // Answers whether the key press was handled; otherwise the dialog's own
    // handling goes on.
    static bool handleKeyPress(FX::FXTopWindow* dialog, FX::FXEvent* event);

    // The innermost widget that has the focus in the window; the window
    // itself when no child has it.
    static FX::FXWindow* focusedWidget(FX::FXWindow* window);

    // Gives the focus to the first widget within the area that takes it, in
    // Tab order; to the fallback when none does. Only once the window is on
    // the display: a text field sets up its input method when focused. A
    // focus already within the area stays.
    static void focusFirstField(FX::FXWindow* area, FX::FXWindow* fallback);

    // The Tab stops within the area, in Tab order, added to stops.
    static void addTabStops(FX::FXWindow* area, std::vector<FX::FXWindow*>& stops);

    // The focus on the stop direction steps (1 or -1) from the one that holds
    // the focused widget, round from end to start; on the first or last stop
    // when none holds it.
    static void step(const std::vector<FX::FXWindow*>& stops, FX::FXWindow* focused, int direction);

    // Whether the key pressed is Return or the keypad's Enter.
    static bool isReturn(const FX::FXEvent* event);
    // Whether the key pressed is Tab, with or without Shift.
    static bool isTab(const FX::FXEvent* event);
    // The step the key takes through the stops: 1 for Tab, -1 for Shift+Tab,
    // 0 for any other key, and for Tab with Ctrl or Alt (which act on pages
    // and windows).
    static int tabStep(const FX::FXEvent* event);

private:
    static void addStop(FX::FXWindow* window, std::vector<FX::FXWindow*>& stops);
    static bool pressDefaultButton(FX::FXTopWindow* dialog);
    static bool switchPage(FX::FXTopWindow* dialog, int direction);
};

} // namespace Korvel
