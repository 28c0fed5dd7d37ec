#include "gui/GuiTaskQueue.h"

#include "foundation/MainMutex.h"
#include "gui/MainWindow.h"
#include "gui/WakePipe.h"
#include "foundation/Exception.h"

#include <exception>
#include <vector>

namespace Korvel {

FXDEFMAP(GuiTaskQueue) GuiTaskQueueMap[] = {
    FXMAPFUNC(FX::SEL_IO_READ, GuiTaskQueue::ID_WAKE, GuiTaskQueue::onWake),
    FXMAPFUNC(FX::SEL_TIMEOUT, GuiTaskQueue::ID_RETRY, GuiTaskQueue::onRetry),
};

FXIMPLEMENT(GuiTaskQueue, FX::FXObject, GuiTaskQueueMap, ARRAYNUMBER(GuiTaskQueueMap))

GuiTaskQueue::GuiTaskQueue(FX::FXApp* app, MainMutex& mainMutex)
    : m_mainMutex(&mainMutex), m_app(app), m_signal(new WakePipe(app, this, ID_WAKE))
{
}

GuiTaskQueue::~GuiTaskQueue()
{
    close();
    if (m_retryScheduled) m_app->removeTimeout(this, ID_RETRY);
    delete m_signal;
}

void GuiTaskQueue::post(std::function<void()> task)
{
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(m_tasksMutex);
        if (m_closed) return;
        m_tasks.push_back(std::move(task));
        wake = !m_wakePending;
        m_wakePending = true;
    }
    if (wake) m_signal->signal();
}

void GuiTaskQueue::runPending()
{
    if (m_mainMutex->heldByCurrentThread()) {
        // A command is still at work on the records; run these after it.
        if (!m_retryScheduled) {
            m_retryScheduled = true;
            m_app->addTimeout(this, ID_RETRY, retryMilliseconds);
        }
        return;
    }
    std::deque<std::function<void()>> due;
    {
        std::lock_guard<std::mutex> lock(m_tasksMutex);
        due.swap(m_tasks);
        m_wakePending = false;
    }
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
    m_retryScheduled = false;
    runPending();
    return 1;
}

} // namespace Korvel
