#pragma once

#include <fx.h>

#include <csignal>
#include <thread>

namespace Korvel {

// Turns the requests to end the program (the desktop session ending, kill,
// Ctrl+C: SIGTERM, SIGHUP, SIGINT) into a message on the GUI thread. The toolkit's own signal handling only marks a signal
// for the event loop to see, and one that lands just before the loop goes
// to sleep waits there until some other event wakes it, perhaps never; so
// the requests are blocked in every thread and one listening thread takes
// them and wakes the loop through a pipe.
//
// Made on the GUI thread before any other thread, so that every thread
// started afterwards inherits the blocked requests.
//
// The requests are held first thing in main: one that comes while the
// program starts waits for the listener, where the default action would end
// the program on the spot.
class EndRequests : public FX::FXObject
{
    FXDECLARE(EndRequests)

public:
    enum { ID_REQUEST = 1 };

    // Each request sends SEL_SIGNAL with the message to the target: unlike a
    // command, it comes from outside the program, with nobody to ask.
    EndRequests(FX::FXApp* app, FX::FXSelector message);
    ~EndRequests() override;
    EndRequests(const EndRequests&) = delete;
    EndRequests& operator=(const EndRequests&) = delete;

    // Blocks the requests in the calling thread: one that comes meanwhile
    // waits for the listener. Called by the GUI thread before any other
    // thread runs.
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
    void listen();

    FX::FXApp* m_app = nullptr;
    FX::FXGUISignal* m_wake = nullptr;
    FX::FXObject* m_target = nullptr;
    FX::FXSelector m_message = 0;
    bool m_requestWaiting = false;
    sigset_t m_requests{};
    std::thread m_listener;
    volatile std::sig_atomic_t m_stopping = 0;
};

} // namespace Korvel
