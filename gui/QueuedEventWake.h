#pragma once

#include <fx.h>

#include <thread>

// Xlib's Display, named without its header and the macros that come with it.
struct _XDisplay;

namespace Korvel {

// Wakes the event loop for events that an X request read into Xlib's queue.
//
// The toolkit looks at Xlib's queue, then does its idle work (the GUI
// updates, chores) and sleeps until the display connection or another input
// is readable. A round trip made by that idle work (a tooltip's update over a
// tree or a table header asks where the pointer is) reads the events that
// arrived meanwhile off the connection into the queue, where the sleep does
// not see them: a key or the close box then waited for whatever input came
// next, seconds or for good.
//
// Made once the application has its display, it watches every request of
// the application's connection (Xlib's after-function) and, when Xlib's
// queue holds events, sets a timer due at once: the toolkit never sleeps
// past a due timer, and the loop's next turn serves the timer and then the
// queue. A timer rather than a readable input, because an input would take a
// turn of its own, ahead of the idle work that was due. One per application,
// on the GUI thread; it goes before the display closes.
class QueuedEventWake : public FX::FXObject
{
    FXDECLARE(QueuedEventWake)

public:
    enum { ID_WAKE = 1, ID_LAST };

    explicit QueuedEventWake(FX::FXApp* app);
    ~QueuedEventWake() override;

    long onWake(FX::FXObject* sender, FX::FXSelector sel, void* data);

protected:
    QueuedEventWake() = default;

private:
    QueuedEventWake(const QueuedEventWake&) = delete;
    QueuedEventWake& operator=(const QueuedEventWake&) = delete;

    using AfterFunction = int (*)(_XDisplay* display);
    static int afterRequest(_XDisplay* display);

    FX::FXApp* m_app = nullptr;
    _XDisplay* m_display = nullptr;
    std::thread::id m_guiThread;
    AfterFunction m_previous = nullptr;
    bool m_wakePending = false;
};

} // namespace Korvel
