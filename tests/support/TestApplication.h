#pragma once

#include "gui/ToolkitApplication.h"

#include <fx.h>

#include <map>
#include <set>
#include <string>

namespace Korvel::Test {

// The toolkit application of the GUI tests (GuiApplication.h): the program's
// own, which also looks at each key the keyboard brings while the program
// waits on a modal window. A key that comes to a window outside it is one a
// missing rule of the focus lost: the program's toolkit drops it, and inside
// an event loop a test runs in the modal one (a step's wait), where the
// toolkit lets keys reach every window, it would act on a window the user
// cannot reach. It fails the test there, naming the key, the window it came
// to and the one that waited, and goes no further, as in the program; the
// test runs on to its end and says so, rather than wait on a window that
// never had the key.
class TestApplication : public ToolkitApplication
{
public:
    TestApplication(const FX::FXString& name, const FX::FXString& vendor);

    // How many presses of the key (an X key code) have come to the program.
    unsigned long pressesOf(unsigned keycode) const;

    // The window the innermost modal loop runs for, null when none runs:
    // also from inside an event loop a test runs in it (a step's wait),
    // where the toolkit names none and lets keys reach every window.
    FX::FXWindow* waitingModalWindow() const;

    // A window for messages, by its kind and its top window's title:
    // "Stock Search" (a StockSearchDialog), a FXTextField in "Buy Shares".
    static std::string describe(FX::FXWindow* window);

protected:
    bool serveBeforeToolkit(FX::FXRawEvent& event) override;

private:
    std::map<unsigned, unsigned long> m_presses;
    // Keys whose press went no further: their release goes no further either.
    std::set<unsigned> m_heldBack;
};

} // namespace Korvel::Test
