#pragma once

#include <fx.h>

#include <atomic>

namespace Korvel {

class ToolkitApplication;
class WakePipe;

// Turns the requests to end the program (the desktop session ending, kill,
// Ctrl+C: SIGTERM, SIGHUP, SIGINT) into a message on the GUI thread. The
// toolkit's own signal handling only marks a signal for the event loop to
// see, and one that lands just before the loop goes to sleep waits there
// until some other event wakes it, perhaps never; so the requests are blocked
// in every thread and one listening thread takes them and wakes the loop
// through a pipe. The toolkit looks at that pipe only once Xlib's queue of
// events is empty, and a window with thousands of events queued would keep
// the request waiting behind them for as long as they take: so the GUI
// thread also looks for a request between the events it dispatches
// (ToolkitApplication::lookBetweenEvents). Nothing looks on a timer: an idle
// program sleeps until the pipe or an event wakes it.
//
// The requests are held first thing in main, and the listener starts then:
// a request is served at every moment of the program. Until an EndRequests
// exists (the toolkit connecting to a display that may never answer) nothing
// has been loaded, and the program ends at once with status 0. While one
// exists it turns the request into its message. Once it has gone (the program
// ending) a request waits unseen, where its default action would cut the
// ending short.
//
// Made on the GUI thread before any other thread but the listener, so that
// every thread started afterwards inherits the blocked requests; one at a
// time.
class EndRequests : public FX::FXObject
{
    FXDECLARE(EndRequests)

public:
    enum { ID_REQUEST = 1 };

    // Each request sends SEL_SIGNAL with the message to the target: unlike a
    // command, it comes from outside the program, with nobody to ask.
    EndRequests(ToolkitApplication* app, FX::FXSelector message);
    ~EndRequests() override;
    EndRequests(const EndRequests&) = delete;
    EndRequests& operator=(const EndRequests&) = delete;

    // Blocks the requests in the calling thread and starts the listener once:
    // a request that comes before there is an EndRequests ends the program
    // with status 0. Called by the GUI thread before any other thread runs.
    static void hold();

    // A request that came before there was a target reaches it from the
    // event loop. A box that runs its own event loop before then (one about
    // the start itself) is closed by the request, as its Cancel would.
    void setTarget(FX::FXObject* target);

    // A request to end from any thread: every page request under way or to
    // come is abandoned at once, wherever it runs (the GUI thread's too, which
    // cannot serve the command before its request ends), and the command
    // follows from the event loop.
    void request();

    long onRequest(FX::FXObject* sender, FX::FXSelector sel, void* data);

private:
    EndRequests() = default;
    static void listen();
    void serve();

    ToolkitApplication* m_app = nullptr;
    WakePipe* m_wake = nullptr;
    FX::FXObject* m_target = nullptr;
    FX::FXSelector m_message = 0;
    // Set by any thread, taken by the GUI thread.
    std::atomic<bool> m_requested{false};
    bool m_requestWaiting = false;
};

} // namespace Korvel
