/*
 * Collects tasks under m_tasksMutex and runs them in batches on the GUI thread, with the main
 * mutex held. A post signals the wake pipe, whose message leads through onWake to runPending.
 * Paced tasks take the same road first; on the GUI thread they then run or wait in m_paces for the
 * pace timer. Both roads end in runHoldingMainMutex, and both come back by timer when the GUI
 * thread already holds the main mutex.
 */
#include "gui/GuiTaskQueue.h"

#include "foundation/MainMutex.h"
#include "gui/MainWindow.h"
#include "gui/WakePipe.h"
#include "foundation/Exception.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

namespace Korvel {

FXDEFMAP(GuiTaskQueue) GuiTaskQueueMap[] = {
    FXMAPFUNC(FX::SEL_IO_READ, GuiTaskQueue::ID_WAKE, GuiTaskQueue::onWake),
    FXMAPFUNC(FX::SEL_TIMEOUT, GuiTaskQueue::ID_RETRY, GuiTaskQueue::onRetry),
    FXMAPFUNC(FX::SEL_TIMEOUT, GuiTaskQueue::ID_PACE_DUE, GuiTaskQueue::onPaceDue),
};

FXIMPLEMENT(GuiTaskQueue, FX::FXObject, GuiTaskQueueMap, ARRAYNUMBER(GuiTaskQueueMap))

GuiTaskQueue::GuiTaskQueue(FX::FXApp* app, MainMutex& mainMutex, Now now)
    : m_now(std::move(now)), m_mainMutex(&mainMutex), m_app(app), m_signal(new WakePipe(app, this, ID_WAKE))
{
}

GuiTaskQueue::~GuiTaskQueue()
{
    // Closing comes first, so that a later post returns before it reaches m_signal, deleted below.
    // The timers name this object as their target and must go before it does.
    close();
    if (m_retryScheduled) m_app->removeTimeout(this, ID_RETRY);
    if (m_paceTimerSet) m_app->removeTimeout(this, ID_PACE_DUE);
    delete m_signal;
}

void GuiTaskQueue::post(std::function<void()> task)
{
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(m_tasksMutex);
        if (m_closed) return;
        m_tasks.push_back(std::move(task));
        // Only the first post since the queue was last emptied signals: three posts in a row write
        // one wake-up.
        wake = !m_wakePending;
        m_wakePending = true;
    }
    if (wake) m_signal->signal();
}

void GuiTaskQueue::postPaced(const String& kind, std::function<void()> task)
{
    // Going through post() moves the pace check to the GUI thread, so m_paces needs no lock.
    post([this, kind, task = std::move(task)]() mutable { runPacedWhenDue(kind, std::move(task)); });
}

void GuiTaskQueue::runPacedWhenDue(const String& kind, std::function<void()> task)
{
    const auto found = m_paces.find(kind);
    // Tasks already waiting hold back a new one even when the pause is over, which keeps the order
    // within a kind. If a run ends at 1000 ms, its kind is due at 1300, and a task coming at 1100
    // waits.
    if (found == m_paces.end() || (found->second.waiting.empty() && found->second.due <= m_now())) {
        runPaced(kind, task);
        return;
    }
    found->second.waiting.push_back(std::move(task));
    schedulePaceTimer();
}

// The pause counts from the task's end, so however long a run takes, the
// GUI thread has the pause to itself before the next.
void GuiTaskQueue::runPaced(const String& kind, const std::function<void()>& task)
{
    try {
        task();
    } catch (...) {
        // A failed run starts the pause too. The entry is looked up after the task, as a kind's
        // first run has none yet.
        m_paces[kind].due = m_now() + std::chrono::milliseconds(paceMilliseconds);
        throw;
    }
    m_paces[kind].due = m_now() + std::chrono::milliseconds(paceMilliseconds);
}

bool GuiTaskQueue::pacedWorkWaits() const
{
    for (const auto& entry : m_paces)
        if (!entry.second.waiting.empty()) return true;
    return false;
}

void GuiTaskQueue::schedulePaceTimer()
{
    std::optional<Clock::time_point> earliest;
    for (const auto& entry : m_paces)
        if (!entry.second.waiting.empty() && (!earliest || entry.second.due < *earliest)) earliest = entry.second.due;
    if (!earliest) {
        if (m_paceTimerSet) m_app->removeTimeout(this, ID_PACE_DUE);
        m_paceTimerSet = false;
        return;
    }
    // Rounded up so the timer does not fire before the pause ends: 0.4 ms left gives 1. A time
    // already past gives a negative count, which the lower bound of 1 keeps out of the unsigned
    // cast.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*earliest - m_now()).count();
    m_app->addTimeout(this, ID_PACE_DUE, FX::FXuint(std::max<long long>(1, left)));
    m_paceTimerSet = true;
}

long GuiTaskQueue::onPaceDue(FX::FXObject*, FX::FXSelector, void*)
{
    m_paceTimerSet = false;
    if (m_mainMutex->heldByCurrentThread()) {
        // A command is still at work on the records; run them after it.
        m_app->addTimeout(this, ID_PACE_DUE, retryMilliseconds);
        m_paceTimerSet = true;
        return 1;
    }
    const Clock::time_point now = m_now();
    // Due tasks are moved out before any runs, because runPaced writes to m_paces, which this loop
    // walks and erases from. Tasks of one kind run back to back, and the last to end sets the next
    // pause.
    std::deque<std::function<void()>> due;
    for (auto entry = m_paces.begin(); entry != m_paces.end();) {
        Pace& pace = entry->second;
        if (pace.due > now) {
            ++entry;
            continue;
        }
        for (auto& task : pace.waiting)
            due.push_back([this, kind = entry->first, task = std::move(task)] { runPaced(kind, task); });
        // A kind whose pause is over runs at once next time, as one never seen.
        entry = m_paces.erase(entry);
    }
    runHoldingMainMutex(due);
    schedulePaceTimer();
    return 1;
}

void GuiTaskQueue::runPending()
{
    if (m_mainMutex->heldByCurrentThread()) {
        // A command is still at work on the records; run these after it.
        if (!m_retryScheduled) {
            // One retry timer is enough. m_wakePending stays set meanwhile, so new posts add no
            // wake-ups and the retry picks them up.
            m_retryScheduled = true;
            m_app->addTimeout(this, ID_RETRY, retryMilliseconds);
        }
        return;
    }
    std::deque<std::function<void()>> due;
    {
        // Swapping the queue out lets tasks post without meeting this lock. Clearing the flag
        // under the same lock makes the next post signal again.
        std::lock_guard<std::mutex> lock(m_tasksMutex);
        due.swap(m_tasks);
        m_wakePending = false;
    }
    runHoldingMainMutex(due);
}

void GuiTaskQueue::runHoldingMainMutex(std::deque<std::function<void()>>& due)
{
    if (due.empty()) return;
    MainMutex::Lock lock(*m_mainMutex);
    // Failures are shown after the batch: the box's modal loop may run newer
    // tasks, which must not overtake the older ones still waiting here.
    std::vector<std::exception_ptr> failures;
    for (auto& task : due) {
        try {
            task();
        } catch (const Exception&) {
            failures.push_back(std::current_exception());
        }
    }
    for (const auto& failure : failures) {
        try {
            std::rethrow_exception(failure);
        } catch (const Exception& e) {
            MainWindow::showException(String(u"GuiTaskQueue::runPending failed."), e);
        }
    }
}

void GuiTaskQueue::close()
{
    std::lock_guard<std::mutex> lock(m_tasksMutex);
    m_closed = true;
    m_tasks.clear();
}

long GuiTaskQueue::onWake(FX::FXObject*, FX::FXSelector, void*)
{
    runPending();
    return 1;
}

long GuiTaskQueue::onRetry(FX::FXObject*, FX::FXSelector, void*)
{
    // Cleared first, so that runPending can set the timer again if the mutex is still held.
    m_retryScheduled = false;
    runPending();
    return 1;
}

} // namespace Korvel
