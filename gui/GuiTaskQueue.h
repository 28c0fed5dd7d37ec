#pragma once

#include "foundation/String.h"

#include <fx.h>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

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
//
// Work that follows a stream of answers (a table's refill for each page of
// prices) is posted paced: a kind of work runs at once after a quiet spell,
// and again only once a short pause has passed since it last ended, however
// fast the answers come. A timer runs only while paced work waits.
class GuiTaskQueue : public FX::FXObject
{
    FXDECLARE(GuiTaskQueue)

public:
    enum { ID_WAKE = 1, ID_RETRY, ID_PACE_DUE, ID_LAST };

    using Clock = std::chrono::steady_clock;
    // The clock the pauses of paced work are measured by: the steady clock,
    // or one whose time moves only when its owner moves it.
    using Now = std::function<Clock::time_point()>;

    GuiTaskQueue(FX::FXApp* app, MainMutex& mainMutex, Now now = [] { return Clock::now(); });
    ~GuiTaskQueue() override;

    // Any thread. Tasks posted after close() are dropped.
    void post(std::function<void()> task);
    // Any thread: the task runs on the GUI thread as a posted one does, but
    // no sooner than paceMilliseconds after the last task of the same kind
    // ended there. The poster joins what comes meanwhile into the waiting
    // task (the codes of a refill), so a burst costs one run per pause.
    void postPaced(const String& kind, std::function<void()> task);
    // GUI thread: whether paced work waits for its pause to pass.
    bool pacedWorkWaits() const;
    // GUI thread: runs what waits now, in order, holding the main mutex. A task
    // that throws an Exception is reported and the later tasks still run.
    void runPending();
    // Drops what waits and refuses later posts (the window is going away).
    void close();

    long onWake(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onRetry(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onPaceDue(FX::FXObject* sender, FX::FXSelector sel, void* data);

    // How long deferred tasks wait before they are tried again.
    static constexpr unsigned retryMilliseconds = 50;
    // The pause between two runs of a kind of paced work: the views follow
    // arriving prices a few times a second, the GUI thread free between.
    static constexpr unsigned paceMilliseconds = 300;

protected:
    GuiTaskQueue() = default;

private:
    GuiTaskQueue(const GuiTaskQueue&) = delete;
    GuiTaskQueue& operator=(const GuiTaskQueue&) = delete;

    // A kind of paced work: when it may run again, and what waits for that.
    struct Pace
    {
        Clock::time_point due;
        std::vector<std::function<void()>> waiting;
    };
    // GUI thread, main mutex held: runs the task now or keeps it until due.
    void runPacedWhenDue(const String& kind, std::function<void()> task);
    void runPaced(const String& kind, const std::function<void()>& task);
    // The timer set for the earliest kind that waits; none when none waits.
    void schedulePaceTimer();
    // Runs the tasks in order holding the main mutex; failures are shown after them.
    void runHoldingMainMutex(std::deque<std::function<void()>>& due);

    mutable std::mutex m_tasksMutex;
    std::deque<std::function<void()>> m_tasks;
    bool m_wakePending = false;
    bool m_closed = false;
    bool m_retryScheduled = false;
    // GUI thread only.
    std::map<String, Pace> m_paces;
    bool m_paceTimerSet = false;
    Now m_now;
    MainMutex* m_mainMutex = nullptr;
    FX::FXApp* m_app = nullptr;
    WakePipe* m_signal = nullptr;
};

} // namespace Korvel
