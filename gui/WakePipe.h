#pragma once

#include <fx.h>

namespace Korvel {

// Wakes the GUI thread's event loop from any thread: the target gets
// SEL_IO_READ with the message on the GUI thread, in whichever loop is
// running, modal loops included.
//
// The toolkit's own GUI signal reads its pipe with a blocking read. The
// toolkit sees which inputs are ready, then serves them one after another;
// when a handler runs an event loop of its own (a box shown by a queued
// task), that loop may serve the next ready wake, and the outer loop, back
// from the handler, reads a pipe already emptied and waits there for good:
// the program answered nothing, not even a request to end. This pipe is
// read without blocking: a wake already taken is passed over.
//
// Wakes that come before the loop looks are served as one, and a full pipe
// already holds a wake, so signal() never blocks.
class WakePipe : public FX::FXObject
{
    FXDECLARE(WakePipe)

public:
    enum { ID_READ = 1, ID_LAST };

    WakePipe(FX::FXApp* app, FX::FXObject* target, FX::FXSelector message);
    ~WakePipe() override;

    // Any thread.
    void signal();

    long onRead(FX::FXObject* sender, FX::FXSelector sel, void* data);

protected:
    WakePipe() = default;

private:
    WakePipe(const WakePipe&) = delete;
    WakePipe& operator=(const WakePipe&) = delete;

    // Empties the pipe; whether it held a wake.
    bool takeWakes();

    FX::FXApp* m_app = nullptr;
    FX::FXObject* m_target = nullptr;
    FX::FXSelector m_message = 0;
    int m_read = -1;
    int m_write = -1;
};

} // namespace Korvel
