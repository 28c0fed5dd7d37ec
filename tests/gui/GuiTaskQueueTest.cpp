#include "gui/MainWindow.h"
#include "gui/GuiTaskQueue.h"
#include "foundation/Exception.h"
#include "support/GuiApplication.h"
#include "support/TestMainWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>
#include <vector>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

FX::FXString queueStatusLineText(MainWindow* window)
{
    return window->statusBar->getStatusLine()->getText();
}

// A worker sets the status text the way every worker does: holding the main mutex.
void setStatusFromWorker(const String& text)
{
    std::thread worker([text] {
        MainMutex::Lock lock(MainWindow::mutex());
        MainWindow::Instance()->setStatusText(text);
    });
    worker.join();
}

} // namespace

TEST_F(GuiTest, StatusTextFromAWorkerIsShownByTheGuiThread)
{
    setStatusFromWorker(String(u"updating current prices"));
    EXPECT_NE(queueStatusLineText(window), "updating current prices") << "the worker must not touch the widget";
    EXPECT_TRUE(processEventsUntil([&] { return queueStatusLineText(window) == "updating current prices"; }));
}

TEST_F(GuiTest, StatusTextFromAWorkerIsIgnoredOnceShutdownBegan)
{
    window->setStatusText(String(u"before"));
    setStatusFromWorker(String(u"queued before the shutdown"));
    window->handle(window, FXSEL(FX::SEL_COMMAND, MainWindow::ID_SHUTDOWN), nullptr);
    setStatusFromWorker(String(u"sent after the shutdown"));
    bool ranAfter = false;
    window->postToGuiThread([&] { ranAfter = true; });
    ASSERT_TRUE(processEventsUntil([&] { return ranAfter; }));
    EXPECT_EQ(queueStatusLineText(window), "before");
}

TEST_F(GuiTest, TasksFromManyThreadsRunInTheirOrderHoldingTheMainMutex)
{
    const int threads = 4;
    const int tasksEach = 200;
    std::map<int, std::vector<int>> seen;
    bool alwaysHeld = true;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < tasksEach; ++i) {
                window->postToGuiThread([&, t, i] {
                    alwaysHeld = alwaysHeld && MainWindow::mutex().heldByCurrentThread();
                    seen[t].push_back(i);
                });
            }
        });
    }
    for (auto& worker : workers) worker.join();
    ASSERT_TRUE(processEventsUntil([&] {
        size_t total = 0;
        for (const auto& entry : seen) total += entry.second.size();
        return total == size_t(threads * tasksEach);
    }));
    EXPECT_TRUE(alwaysHeld);
    for (int t = 0; t < threads; ++t) {
        ASSERT_EQ(seen[t].size(), size_t(tasksEach));
        for (int i = 0; i < tasksEach; ++i) ASSERT_EQ(seen[t][i], i) << "thread " << t;
    }
}

TEST_F(GuiTest, AFailingTaskIsReportedAndTheTasksAfterItStillRun)
{
    std::vector<int> ran;
    std::thread worker([&] {
        window->postToGuiThread([&] { ran.push_back(1); });
        window->postToGuiThread([&] { throw Exception(String(u"WatchlistTable::refill - no such watchlist")); });
        window->postToGuiThread([&] { ran.push_back(3); });
    });
    worker.join();
    ASSERT_TRUE(processEventsUntil([&] { return ran.size() == 2; }));
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.last().text,
              String(u"GuiTaskQueue::runPending failed. Exception : WatchlistTable::refill - no such watchlist"));
}

// The GUI thread waits for a worker with the main mutex released; the worker
// posts view work while it holds the mutex, and nothing hangs.
TEST_F(GuiTest, AWorkerPostingUnderTheMutexCanBeJoinedFromAHandler)
{
    bool shown = false;
    {
        MainMutex::Lock handler(MainWindow::mutex());
        MainMutex::Lock nested(MainWindow::mutex());
        std::thread worker([&] {
            MainMutex::Lock lock(MainWindow::mutex());
            window->postToGuiThread([&] { shown = true; });
        });
        MainMutex::FullRelease release(MainWindow::mutex());
        worker.join();
    }
    EXPECT_TRUE(processEventsUntil([&] { return shown; }));
}

TEST_F(GuiTest, TasksWaitWhileTheGuiThreadIsInsideACommand)
{
    bool ran = false;
    {
        // A command holds the lock and opens a modal loop (a question, a progress
        // dialog): the worker's task must not run in the middle of its work.
        MainMutex::Lock command(MainWindow::mutex());
        window->postToGuiThread([&] { ran = true; });
        EXPECT_FALSE(processEventsUntil([&] { return ran; }, 200));
    }
    EXPECT_TRUE(processEventsUntil([&] { return ran; }));
}

// Paced work that comes due while a command works on the records waits for
// the command, as every task does; the first of a kind runs at once, the
// next only once the pause has passed. The queue measures its pauses by the
// test's clock, which moves only at the test's steps, so the order of the
// steps, not the machine's speed, decides when the pause is over.
TEST_F(GuiTest, PacedWorkThatComesDueInsideACommandWaitsForIt)
{
    GuiTaskQueue::Clock::time_point now{};
    GuiTaskQueue queue(app, MainWindow::mutex(), [&now] { return now; });
    const String kind(u"test refill");
    std::vector<int> ran;
    std::thread worker([&] {
        MainMutex::Lock lock(MainWindow::mutex());
        queue.postPaced(kind, [&] { ran.push_back(1); });
    });
    worker.join();
    ASSERT_TRUE(processEventsUntil([&] { return ran.size() == 1; })) << "the first of a kind waits for nothing";
    queue.postPaced(kind, [&] { ran.push_back(2); });
    ASSERT_TRUE(processEventsUntil([&] { return queue.pacedWorkWaits(); })) << "the next waits out the pause";
    EXPECT_EQ(ran.size(), 1u);
    {
        MainMutex::Lock command(MainWindow::mutex());
        // The pause ends, and its timer fires, inside the command.
        now += std::chrono::milliseconds(GuiTaskQueue::paceMilliseconds);
        queue.handle(&queue, FXSEL(FX::SEL_TIMEOUT, GuiTaskQueue::ID_PACE_DUE), nullptr);
        EXPECT_EQ(ran.size(), 1u) << "paced work ran inside a command";
        EXPECT_FALSE(processEventsUntil([&] { return ran.size() == 2; }, int(2 * GuiTaskQueue::retryMilliseconds)))
            << "paced work ran inside a command";
        EXPECT_TRUE(queue.pacedWorkWaits());
    }
    EXPECT_TRUE(processEventsUntil([&] { return ran.size() == 2; })) << "the command's end left the work waiting";
    EXPECT_FALSE(queue.pacedWorkWaits());
}
