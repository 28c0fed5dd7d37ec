#pragma once

#include "internet/http/RequestCancellation.h"

#include <fx.h>

#include <chrono>

namespace Korvel {

class EndRequests;

// A page request on the GUI thread holds the event loop until it ends, so the
// window's close box would wait unseen behind it. While one lives, the GUI
// thread's requests look into the display's queue a few times a second; a
// close request for the window found there is taken from the queue and made a
// request to end, which abandons the page request at once and ends the program
// as the close box does.
//
// Made on the GUI thread, which owns the display connection; lives while the
// event loop runs.
class CloseBoxWatch
{
public:
    CloseBoxWatch(FX::FXApp& application, FX::FXWindow& window, EndRequests& endRequests);
    CloseBoxWatch(const CloseBoxWatch&) = delete;
    CloseBoxWatch& operator=(const CloseBoxWatch&) = delete;

private:
    bool closeRequested();
    bool takeCloseRequest();

    static constexpr std::chrono::milliseconds lookInterval{200};

    FX::FXApp& m_application;
    FX::FXWindow& m_window;
    EndRequests& m_endRequests;
    std::chrono::steady_clock::time_point m_lastLook{};
    unsigned long m_deleteWindowAtom = 0;
    RequestCancellation m_cancellation;
};

} // namespace Korvel
