#include "foundation/Thread.h"

#include "foundation/Exception.h"

#include <algorithm>
#include <chrono>
#include <csignal>

#include <pthread.h>

namespace Korvel {

namespace {

// Longer waits gain nothing and could overflow the clock's arithmetic.
constexpr std::int64_t longestWaitMs = std::int64_t(100) * 366 * 24 * 3600 * 1000;

std::chrono::milliseconds boundedWait(std::int64_t ms)
{
    return std::chrono::milliseconds(std::clamp<std::int64_t>(ms, 0, longestWaitMs));
}

} // namespace

Thread::Thread(std::int64_t intervalMs, bool autoDelete, std::int64_t startDelayMs)
    : intervalMs(intervalMs), startDelayMs(startDelayMs), autoDelete(autoDelete)
{
}

Thread::~Thread()
{
    if (autoDelete) return; // the worker itself is deleting the object
    stop();
    join();
}

void Thread::start()
{
    std::lock_guard<std::mutex> guard(stateMutex);
    if (stopRequested) return;
    if (running) {
        wakeRequested = true;
        wakeCondition.notify_all();
        return;
    }
    // An ended worker has made its last use of the object's state; wait for its
    // thread to go before the handle takes the new one.
    if (worker.joinable()) worker.join();
    finished = false;
    wakeRequested = false;
    running = true;
    startWorker();
}

void Thread::startWorker()
{
    // The requests to end the program (SIGTERM, SIGINT, SIGHUP) are for the
    // thread that runs the event loop, which shuts down in order. A worker is
    // born with them blocked, so none ever lands on it; one that arrives while
    // the worker is made waits for the creating thread.
    sigset_t endRequests, previous;
    sigemptyset(&endRequests);
    for (int request : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&endRequests, request);
    pthread_sigmask(SIG_BLOCK, &endRequests, &previous);
    worker = std::thread(&Thread::run, this);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    // A worker that deletes its object cannot be joined through the object.
    if (autoDelete) worker.detach();
}

void Thread::stop()
{
    std::lock_guard<std::mutex> guard(stateMutex);
    if (finished) return;
    stopRequested = true;
    wakeCondition.notify_all();
}

void Thread::wakeUp()
{
    wakeUpArrived();
    bool ended;
    {
        std::lock_guard<std::mutex> guard(stateMutex);
        if (stopRequested) return;
        ended = finished;
        if (!ended) {
            wakeRequested = true;
            wakeCondition.notify_all();
        }
    }
    if (ended) start();
}

void Thread::wakeUpIfRunning()
{
    std::lock_guard<std::mutex> guard(stateMutex);
    if (stopRequested || !running) return;
    wakeRequested = true;
    wakeCondition.notify_all();
}

void Thread::join()
{
    std::thread ending;
    {
        std::lock_guard<std::mutex> guard(stateMutex);
        if (!worker.joinable() || worker.get_id() == std::this_thread::get_id()) return;
        ending = std::move(worker);
    }
    ending.join();
}

bool Thread::isFinished() const
{
    std::lock_guard<std::mutex> guard(stateMutex);
    return finished;
}

bool Thread::isRunning() const
{
    std::lock_guard<std::mutex> guard(stateMutex);
    return running;
}

bool Thread::isStopRequested() const
{
    std::lock_guard<std::mutex> guard(stateMutex);
    return stopRequested;
}

void Thread::sleep(std::int64_t ms)
{
    std::this_thread::sleep_for(boundedWait(ms));
}

void Thread::threadFunction()
{
}

// Waits up to ms for a stop (or, when wakeEnds, a wake-up). Answers whether the
// worker is to stop.
bool Thread::waitUnlessStopped(std::unique_lock<std::mutex>& lock, std::int64_t ms, bool wakeEnds)
{
    wakeCondition.wait_for(lock, boundedWait(ms), [&] { return stopRequested || (wakeEnds && wakeRequested); });
    return stopRequested;
}

void Thread::run()
{
    std::unique_lock<std::mutex> lock(stateMutex);
    // A wake-up does not cut the start delay short; a stop does, so that an
    // owner shutting down soon after the start need not wait out the delay.
    bool stopping = waitUnlessStopped(lock, startDelayMs, false);
    while (!stopping) {
        wakeRequested = false;
        lock.unlock();
        try {
            threadFunction();
        } catch (const Exception&) {
            // A failed pass ends only that pass; the next one comes after the pause.
        }
        const std::int64_t pause = intervalMs.load();
        lock.lock();
        if (pause <= 0 || stopRequested) break;
        stopping = waitUnlessStopped(lock, pause, true);
    }
    finished = true;
    stopRequested = false;
    running = false;
    lock.unlock();
    if (autoDelete) delete this;
}

} // namespace Korvel
