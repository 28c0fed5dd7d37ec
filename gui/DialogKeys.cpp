#include "gui/DialogKeys.h"

#include <fxkeys.h>

#include <algorithm>

namespace Korvel {

namespace {

bool isCompoundBox(const FX::FXWindow* window)
{
    return window && (window->isMemberOf(FXMETACLASS(FX::FXComboBox)) ||
                      window->isMemberOf(FXMETACLASS(FX::FXListBox)) ||
                      window->isMemberOf(FXMETACLASS(FX::FXTreeListBox)) ||
                      window->isMemberOf(FXMETACLASS(FX::FXSpinner)) ||
                      window->isMemberOf(FXMETACLASS(FX::FXRealSpinner)));
}

// The arrows of a combo, list box or spinner: the box's field is its one stop.
bool isBoxArrow(const FX::FXWindow* window)
{
    return window &&
           (window->isMemberOf(FXMETACLASS(FX::FXMenuButton)) || window->isMemberOf(FXMETACLASS(FX::FXArrowButton))) &&
           isCompoundBox(window->getParent());
}

// A button of the dialog's own, not the face of a list box.
bool isPushButton(const FX::FXWindow* window)
{
    return window->isMemberOf(FXMETACLASS(FX::FXButton)) && !isCompoundBox(window->getParent());
}

bool isMultiLineText(const FX::FXWindow* window)
{
    return window->isMemberOf(FXMETACLASS(FX::FXText));
}

FX::FXTabBook* enclosingTabBook(FX::FXWindow* window)
{
    for (; window; window = window->getParent())
        if (window->isMemberOf(FXMETACLASS(FX::FXTabBook))) return static_cast<FX::FXTabBook*>(window);
    return nullptr;
}

FX::FXTabBook* firstTabBook(FX::FXWindow* area)
{
    for (FX::FXWindow* child = area->getFirst(); child; child = child->getNext()) {
        if (child->isMemberOf(FXMETACLASS(FX::FXTabBook))) return static_cast<FX::FXTabBook*>(child);
        if (FX::FXTabBook* inner = firstTabBook(child)) return inner;
    }
    return nullptr;
}

// The button the test picks, searched in the order of the widget tree.
template <class Test>
FX::FXButton* findButton(FX::FXWindow* area, const Test& test)
{
    for (FX::FXWindow* child = area->getFirst(); child; child = child->getNext()) {
        if (child->isMemberOf(FXMETACLASS(FX::FXButton)) && test(child)) return static_cast<FX::FXButton*>(child);
        if (FX::FXButton* inner = findButton(child, test)) return inner;
    }
    return nullptr;
}

// A text field makes itself the default widget while it has the focus: the
// button is then the initial one, which becomes the default again when the
// field loses the focus.
FX::FXButton* defaultButton(FX::FXWindow* area)
{
    if (FX::FXButton* button = findButton(area, [](FX::FXWindow* w) { return w->isDefault(); })) return button;
    return findButton(area, [](FX::FXWindow* w) { return w->isInitial(); });
}

// What a click on the button sends.
bool press(FX::FXButton* button)
{
    if (!button || !button->isEnabled() || !button->shown() || !button->getTarget()) return false;
    button->getTarget()->tryHandle(button, FXSEL(FX::SEL_COMMAND, button->getSelector()), reinterpret_cast<void*>(1));
    return true;
}

} // namespace

FX::FXWindow* DialogKeys::focusedWidget(FX::FXWindow* window)
{
    while (window->getFocus()) window = window->getFocus();
    return window;
}

void DialogKeys::focusFirstField(FX::FXWindow* area, FX::FXWindow* fallback)
{
    if (!area->id()) return;
    // A form that chose its field when it was made keeps it.
    if (focusedWidget(area->getShell())->isChildOf(area)) return;
    // The fields show their values first: a text field with the focus skips
    // the toolkit's updates, which would otherwise show them.
    area->forceRefresh();
    std::vector<FX::FXWindow*> stops;
    addTabStops(area, stops);
    FX::FXWindow* first = stops.empty() ? fallback : stops.front();
    if (first) first->setFocus();
}

void DialogKeys::addTabStops(FX::FXWindow* area, std::vector<FX::FXWindow*>& stops)
{
    // A tab book shows its tab and page, a switcher one child: the others
    // are hidden, though maybe not yet laid out as such.
    if (area->isMemberOf(FXMETACLASS(FX::FXTabBook))) {
        const auto* book = static_cast<FX::FXTabBook*>(area);
        if (FX::FXWindow* tab = book->childAtIndex(2 * book->getCurrent()); tab && tab->isEnabled()) stops.push_back(tab);
        if (FX::FXWindow* page = book->childAtIndex(2 * book->getCurrent() + 1)) addStop(page, stops);
        return;
    }
    if (area->isMemberOf(FXMETACLASS(FX::FXSwitcher))) {
        const auto* switcher = static_cast<FX::FXSwitcher*>(area);
        if (FX::FXWindow* shown = switcher->childAtIndex(switcher->getCurrent())) addStop(shown, stops);
        return;
    }
    for (FX::FXWindow* child = area->getFirst(); child; child = child->getNext())
        if (child->shown()) addStop(child, stops);
}

void DialogKeys::addStop(FX::FXWindow* window, std::vector<FX::FXWindow*>& stops)
{
    // Frames are never enabled in the toolkit's sense: only what takes the focus is asked.
    if (!window->canFocus()) addTabStops(window, stops);
    else if (window->isEnabled() && !isBoxArrow(window)) stops.push_back(window);
}

void DialogKeys::step(const std::vector<FX::FXWindow*>& stops, FX::FXWindow* focused, int direction)
{
    if (stops.empty()) return;
    const auto at = std::find_if(stops.begin(), stops.end(), [focused](FX::FXWindow* stop) {
        return focused == stop || focused->isChildOf(stop);
    });
    const int count = int(stops.size());
    int next = direction > 0 ? 0 : count - 1;
    if (at != stops.end()) next = (int(at - stops.begin()) + direction + count) % count;
    stops[size_t(next)]->setFocus();
}

bool DialogKeys::isTab(const FX::FXEvent* event)
{
    return event->code == FX::KEY_Tab || event->code == FX::KEY_ISO_Left_Tab;
}

bool DialogKeys::isReturn(const FX::FXEvent* event)
{
    return event->code == FX::KEY_Return || event->code == FX::KEY_KP_Enter;
}

int DialogKeys::tabStep(const FX::FXEvent* event)
{
    if (!isTab(event) || (event->state & (FX::CONTROLMASK | FX::ALTMASK))) return 0;
    return event->code == FX::KEY_Tab && !(event->state & FX::SHIFTMASK) ? 1 : -1;
}

bool DialogKeys::handleKeyPress(FX::FXTopWindow* dialog, FX::FXEvent* event)
{
    FX::FXWindow* focused = focusedWidget(dialog);
    const bool control = (event->state & FX::CONTROLMASK) != 0;
    const bool shift = (event->state & FX::SHIFTMASK) != 0;
    if (event->state & FX::ALTMASK) return false;
    if (control && isTab(event)) return switchPage(dialog, event->code == FX::KEY_Tab && !shift ? 1 : -1);
    if (const int direction = tabStep(event)) {
        std::vector<FX::FXWindow*> stops;
        addTabStops(dialog, stops);
        step(stops, focused, direction);
        return true;
    }
    if (control && (event->code == FX::KEY_Page_Down || event->code == FX::KEY_KP_Page_Down))
        return switchPage(dialog, 1);
    if (control && (event->code == FX::KEY_Page_Up || event->code == FX::KEY_KP_Page_Up))
        return switchPage(dialog, -1);
    if (!isReturn(event)) return false;
    if (isPushButton(focused)) {
        // The default button presses itself when its key comes up.
        if (focused->isDefault()) return false;
        press(static_cast<FX::FXButton*>(focused));
        return true;
    }
    if (isMultiLineText(focused) && !control) return false;
    // A field takes what was typed into it on Return; a text keeps no new line from Ctrl+Return.
    if (!isMultiLineText(focused) && dialog->getFocus())
        dialog->getFocus()->handle(dialog, FXSEL(FX::SEL_KEYPRESS, 0), event);
    if (dialog->shown()) pressDefaultButton(dialog);
    return true;
}

bool DialogKeys::pressDefaultButton(FX::FXTopWindow* dialog)
{
    return press(defaultButton(dialog));
}

bool DialogKeys::switchPage(FX::FXTopWindow* dialog, int direction)
{
    FX::FXTabBook* book = enclosingTabBook(focusedWidget(dialog));
    if (!book) book = firstTabBook(dialog);
    if (!book) return false;
    const int pages = book->numChildren() / 2;
    if (pages < 1) return false;
    book->setCurrent((book->getCurrent() + direction + pages) % pages, TRUE);
    std::vector<FX::FXWindow*> stops;
    addTabStops(book->childAtIndex(2 * book->getCurrent() + 1), stops);
    // A button's action would be a Return away: the page opens on a field, or on its tab.
    const auto field = std::find_if(stops.begin(), stops.end(), [](FX::FXWindow* stop) { return !isPushButton(stop); });
    FX::FXWindow* first = field == stops.end() ? book->childAtIndex(2 * book->getCurrent()) : *field;
    first->setFocus();
    return true;
}

} // namespace Korvel
