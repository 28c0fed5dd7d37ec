#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace Korvel {

// A periodic background worker: after a start delay it runs its pass
// (threadFunction) again and again, pausing intervalMs between the end of one
// pass and the start of the next, until it is told to stop. A pause can be cut
// short to run the next pass at once.
//
// States: not started; running; stop pending (asked to stop, still running);
// ended. start() moves not started or ended to running, stop() moves running to
// stop pending, and the worker ends itself after a stop or after its one pass
// when intervalMs is 0. A stop is noticed at once during the start delay or a
// pause, otherwise after the current pass.
//
// Intervals are 64-bit milliseconds, so the largest option values (71582
// minutes, 1193 hours) fit; a negative value counts as 0.
class Thread
{
public:
    Thread(std::int64_t intervalMs, bool autoDelete, std::int64_t startDelayMs);
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;
    // A worker that still runs is stopped and waited for here, but a derived
    // worker must stop and join in its own destructor: its pass may not run on a
    // half-destroyed object.
    virtual ~Thread();

    // Starts the worker unless a stop is pending. An ended worker is started
    // afresh from its start delay; a running one is woken instead, as one object
    // never has two workers.
    void start();
    // Asks the worker to stop without waiting for it; a pause or the start delay
    // ends at once. On an object never started the stop stays pending, and
    // start() then does nothing.
    void stop();
    // Unless a stop is pending: starts an ended worker again, and makes a running
    // one begin its next pass without finishing the pause. A wake-up that arrives
    // during a pass cuts the pause after it.
    void wakeUp();
    // As wakeUp for a worker that runs; an ended or never-started worker stays
    // so. For work handed to the worker that waits for its next start.
    void wakeUpIfRunning();
    // wakeUp because the user asked for the next pass; a worker whose pass
    // answers the user differently then marks it first.
    virtual void wakeUpForUser() { wakeUp(); }
    // Waits until the worker has ended; at once when there is none. The owner
    // must not hold a lock that the pass waits for.
    void join();

    bool isFinished() const;
    // Whether a worker exists and has not ended (a stop may be pending).
    bool isRunning() const;
    bool isStopRequested() const;

    static void sleep(std::int64_t ms);

protected:
    // One pass; empty here. An Exception thrown by it ends the pass only; no
    // other kind of exception may escape it.
    virtual void threadFunction();

    // Read afresh before every pause, so a pass may change it.
    std::atomic<std::int64_t> intervalMs;

    // Called by wakeUp, on the caller's thread, before the worker is woken:
    // a worker whose pass differs when someone asked for it (rather than
    // the pause's end or wakeUpIfRunning) notes it here. Nothing here.
    virtual void wakeUpArrived() {}

private:
    void run();
    void startWorker();
    bool waitUnlessStopped(std::unique_lock<std::mutex>& lock, std::int64_t ms, bool wakeEnds);

    const std::int64_t startDelayMs;
    const bool autoDelete;

    // Guards the flags and the worker handle; the start delay and the pause wait
    // on wakeCondition under it, so a stop or wake-up can never be lost between
    // the check of the flags and the start of a wait.
    mutable std::mutex stateMutex;
    std::condition_variable wakeCondition;
    bool finished = false;
    bool stopRequested = false;
    bool wakeRequested = false;
    bool running = false; // a worker exists and has not ended
    std::thread worker;
};

} // namespace Korvel
