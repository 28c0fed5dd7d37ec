#pragma once

#include "gui/QueuedEventWake.h"

#include <fx.h>

#include <functional>
#include <memory>

namespace Korvel {

// The toolkit application of every Korvel process, the program's and the GUI
// tests' alike, so that what it does with each event reaches both. Every
// event is shown to the main window first, which watches for the user's key
// and button presses (MainWindow::noteEvent), and after each the pointer is
// freed of a grab the toolkit forgot (releaseForgottenGrab) and the focus
// that came to a window below a modal dialog goes on to the dialog
// (keepFocusOnModalWindow). Events that a
// request read into Xlib's queue wake the event loop (QueuedEventWake).
class ToolkitApplication : public FX::FXApp
{
public:
    ToolkitApplication(const FX::FXString& name, const FX::FXString& vendor);

    void init(int& argc, char** argv, bool connect = true) override;

    // The toolkit looks at its inputs (a pipe another thread wakes it by)
    // only once Xlib's queue is empty, and a queue of thousands of events
    // would keep what the pipe brings waiting behind them all. The look is
    // run after every event the application dispatches, in whichever loop:
    // it costs nothing while the program waits, and no timer need wake it.
    // One look at a time, set outside any look; an empty one for none.
    void lookBetweenEvents(std::function<void()> look);

protected:
    bool dispatchEvent(FX::FXRawEvent& event) override;

    // Takes the event before the toolkit dispatches it, after the main window
    // has seen it; true when taken, and the toolkit then never sees it.
    // Takes none here.
    virtual bool serveBeforeToolkit(FX::FXRawEvent& event);

private:
    // The main window's note, then serveBeforeToolkit, then the toolkit.
    bool dispatchInTurn(FX::FXRawEvent& event);

    // A member, so it goes before the toolkit's destructor closes the display.
    std::unique_ptr<QueuedEventWake> m_queuedEventWake;
    std::function<void()> m_lookBetweenEvents;
};

} // namespace Korvel
