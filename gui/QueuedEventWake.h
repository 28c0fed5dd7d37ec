#pragma once

#include <fx.h>

#include <atomic>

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
// queue holds events, makes an input of the loop readable, so that the loop
// comes round and serves them. One per application; it goes before the
// display closes.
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

    _XDisplay* m_display = nullptr;
    FX::FXGUISignal* m_signal = nullptr;
    AfterFunction m_previous = nullptr;
    std::atomic<bool> m_wakePending{false};
};

} // namespace Korvel
