/*
 * Supplies the check behind the request cancellation: it searches the display's queue at limited
 * intervals and passes a close message on to EndRequests.
 */
#include "app/entry/CloseBoxWatch.h"

#include "app/entry/EndRequests.h"

#include <X11/Xlib.h>

namespace Korvel {

namespace {

struct CloseMessage
{
    Window window;
    Atom deleteWindow;
};

// Called by Xlib for each queued event; it must not call Xlib itself.
Bool isCloseMessage(Display*, XEvent* event, XPointer argument)
{
    const CloseMessage& wanted = *reinterpret_cast<const CloseMessage*>(argument);
    return event->type == ClientMessage && event->xclient.window == wanted.window &&
           event->xclient.format == 32 && Atom(event->xclient.data.l[0]) == wanted.deleteWindow;
}

} // namespace

// m_cancellation is the last member, so the others exist before its callback can run and outlive
// it.
CloseBoxWatch::CloseBoxWatch(FX::FXApp& application, FX::FXWindow& window, EndRequests& endRequests)
    : m_application(application), m_window(window), m_endRequests(endRequests),
      m_cancellation([this] { return closeRequested(); })
{
}

bool CloseBoxWatch::closeRequested()
{
    const auto now = std::chrono::steady_clock::now();
    // A check 150 ms after the last look returns here; one after 200 ms looks again.
    if (now - m_lastLook < lookInterval) return false;
    m_lastLook = now;
    if (!takeCloseRequest()) return false;
    m_endRequests.request();
    return true;
}

bool CloseBoxWatch::takeCloseRequest()
{
    Display* display = static_cast<Display*>(m_application.getDisplay());
    if (!display || !m_window.id()) return false;
    // With True, Xlib creates no atom; a zero result is asked for again at the next look.
    if (!m_deleteWindowAtom) m_deleteWindowAtom = XInternAtom(display, "WM_DELETE_WINDOW", True);
    if (!m_deleteWindowAtom) return false;
    CloseMessage wanted{Window(m_window.id()), Atom(m_deleteWindowAtom)};
    XEvent event;
    // Does not wait, and leaves events that do not match in the queue.
    return XCheckIfEvent(display, &event, isCloseMessage, reinterpret_cast<XPointer>(&wanted)) == True;
}

} // namespace Korvel
