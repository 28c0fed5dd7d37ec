#include "support/TestApplication.h"

#include "support/KeyStrokes.h"

#include "support/GTestBesideX11.h"

#include <algorithm>
#include <vector>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace Korvel::Test {

namespace {

// Whether the window is the owner, a widget in it, or a window it opened
// (a list or menu popped up from it), through any number of owners.
bool owns(const FX::FXWindow* owner, const FX::FXWindow* window)
{
    for (; window; window = window->getOwner())
        if (window == owner) return true;
    return false;
}

} // namespace

TestApplication::TestApplication(const FX::FXString& name, const FX::FXString& vendor)
    : ToolkitApplication(name, vendor)
{
}

unsigned long TestApplication::pressesOf(unsigned keycode) const
{
    const auto found = m_presses.find(keycode);
    return found == m_presses.end() ? 0 : found->second;
}

// A modal loop opened inside another runs for a window that the outer
// loop's window owns (a search over a form), or else for one made after it
// (a box).
FX::FXWindow* TestApplication::waitingModalWindow() const
{
    if (FX::FXWindow* modal = getModalWindow()) return modal;
    std::vector<FX::FXWindow*> modal;
    for (FX::FXWindow* top = getRootWindow()->getFirst(); top; top = top->getNext())
        if (isModal(top)) modal.push_back(top);
    for (auto candidate = modal.rbegin(); candidate != modal.rend(); ++candidate) {
        const auto ownsAnother = [candidate](const FX::FXWindow* other) {
            return other != *candidate && owns(*candidate, other);
        };
        if (std::none_of(modal.begin(), modal.end(), ownsAnother)) return *candidate;
    }
    return nullptr;
}

std::string TestApplication::describe(FX::FXWindow* window)
{
    if (!window) return "a window the program does not know";
    const std::string kind = std::string("a ") + window->getClassName();
    auto* top = dynamic_cast<FX::FXTopWindow*>(window->getShell());
    if (!top) return kind;
    const std::string title = std::string("\"") + top->getTitle().text() + "\"";
    return top == window ? title + " (" + kind + ")" : kind + " in " + title;
}

// Only the keyboard's keys are looked at: a key sent to a widget (XInput's
// sendKey) is addressed, not brought by the focus.
bool TestApplication::serveBeforeToolkit(FX::FXRawEvent& event)
{
    if ((event.type != KeyPress && event.type != KeyRelease) || event.xkey.send_event) return false;
    const unsigned key = event.xkey.keycode;
    if (event.type == KeyRelease) return m_heldBack.erase(key) > 0;
    ++m_presses[key];
    FX::FXWindow* modal = waitingModalWindow();
    FX::FXWindow* window = findWindowWithId(FX::FXID(event.xkey.window));
    if (!modal || owns(modal, window)) return false;
    const KeySym keysym = XkbKeycodeToKeysym(event.xkey.display, KeyCode(key), 0, 0);
    ADD_FAILURE() << "the key " << keyName(keysym, event.xkey.state) << " came to "
                  << describe(window ? window->getShell() : nullptr) << " while " << describe(modal)
                  << " waited for the keys";
    m_heldBack.insert(key);
    return true;
}

} // namespace Korvel::Test
