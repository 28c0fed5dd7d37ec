#pragma once

#include <fx.h>

#include <deque>
#include <functional>
#include <mutex>

namespace Korvel {

class MainMutex;
class WakePipe;

// Hands view work from any thread to the GUI thread. A posted task waits in
// order; a wake pipe wakes the GUI thread's event loop (modal loops
// included), which runs every waiting task holding the main mutex. Only one
// wake-up is outstanding at a time: a busy worker writes nothing more.
// Tasks never run inside a command that is still working on the records: when
// the GUI thread already holds the main mutex (a handler's message box, a
// progress dialog's lengthy function) they wait and are tried again shortly.
class GuiTaskQueue : public FX::FXObject
{
    FXDECLARE(GuiTaskQueue)

public:
    enum { ID_WAKE = 1, ID_RETRY, ID_LAST };

    GuiTaskQueue(FX::FXApp* app, MainMutex& mainMutex);
    ~GuiTaskQueue() override;

    // Any thread. Tasks posted after close() are dropped.
    void post(std::function<void()> task);
    // GUI thread: runs what waits now, in order, holding the main mutex. A task
    // that throws an Exception is reported and the later tasks still run.
    void runPending();
    // Drops what waits and refuses later posts (the window is going away).
    void close();

    long onWake(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onRetry(FX::FXObject* sender, FX::FXSelector sel, void* data);

    // How long deferred tasks wait before they are tried again.
    static constexpr unsigned retryMilliseconds = 50;

protected:
    GuiTaskQueue() = default;

private:
    GuiTaskQueue(const GuiTaskQueue&) = delete;
    GuiTaskQueue& operator=(const GuiTaskQueue&) = delete;

    mutable std::mutex m_tasksMutex;
    std::deque<std::function<void()>> m_tasks;
    bool m_wakePending = false;
    bool m_closed = false;
    bool m_retryScheduled = false;
    MainMutex* m_mainMutex = nullptr;
    FX::FXApp* m_app = nullptr;
    WakePipe* m_signal = nullptr;
};

} // namespace Korvel
