#pragma once

#include "gui/QueuedEventWake.h"

#include <fx.h>

#include <memory>

namespace Korvel {

// The program's toolkit application. While a modal loop runs, the toolkit
// drops the window manager's request to close any window outside that loop;
// the main window's close box is a request to end the program wherever it
// stands, so it reaches the main window all the same, which serves it. Every
// event is shown to the main window first, which watches for the user's key
// and button presses (MainWindow::noteEvent), and after each the pointer is
// freed of a grab the toolkit forgot (releaseForgottenGrab). Events that a
// request read into Xlib's queue wake the event loop (QueuedEventWake).
class KorvelApplication : public FX::FXApp
{
public:
    KorvelApplication(const FX::FXString& name, const FX::FXString& vendor);

    void init(int& argc, char** argv, bool connect = true) override;

protected:
    bool dispatchEvent(FX::FXRawEvent& event) override;

private:
    bool isCloseRequestToMainWindow(const FX::FXRawEvent& event);

    unsigned long m_protocols = 0;
    unsigned long m_deleteWindow = 0;
    // A member, so it goes before the toolkit's destructor closes the display.
    std::unique_ptr<QueuedEventWake> m_queuedEventWake;
};

} // namespace Korvel
