/*
 * Runs worker threads built on Thread through their states and checks how many passes each one
 * makes. CountingWorker counts its passes in atomics on its own thread, while the test thread
 * polls those counters through eventually and staysFor. Each scenario pairs a worker's timing with
 * a script that starts, stops or wakes it, and one shared loop then joins the worker, checks the
 * totals and starts it once more. The remaining tests cover a worker that deletes its own object
 * and the lower bound of Thread::sleep.
 */
#include "foundation/Exception.h"
#include "foundation/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

using namespace Korvel;
using Clock = std::chrono::steady_clock;

namespace {

// Waits up to half a minute for a condition: far longer than a sanitizer build
// on a loaded machine takes, and far shorter than the long pause below, so a
// pause waited out shows as a timeout here rather than as a hang.
bool eventually(const std::function<bool()>& condition)
{
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    // The condition is tried before the clock, so one that already holds returns true without any
    // sleep.
    while (!condition()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Checks about once a millisecond that the condition holds for the whole span, and gives up at the
// first check that fails. A change that comes and goes between two checks is not noticed, so the
// scripts use it on counters that only grow and on states that last.
bool staysFor(std::chrono::milliseconds span, const std::function<bool()>& condition)
{
    const auto end = Clock::now() + span;
    while (Clock::now() < end) {
        if (!condition()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A worker that counts its passes, can take its time over each, can throw, and
// can end itself by setting its interval to 0 after a given pass.
class CountingWorker : public Thread
{
public:
    // The scenarios fill this by position: interval, start delay, length of a pass, failing
    // passes, last pass. Moving a field changes the meaning of every scenario without a compile
    // error.
    struct Behaviour
    {
        std::int64_t intervalMs = 10;
        std::int64_t startDelayMs = 0;
        int passMs = 0;
        int failingPasses = 0;  // the first passes throw an Exception
        int lastPass = 0;       // when set, this pass sets the interval to 0
    };

    // The base is built before m_behaviour, so it must take its values from the parameter and not
    // from the member.
    explicit CountingWorker(const Behaviour& behaviour)
        : Thread(behaviour.intervalMs, false, behaviour.startDelayMs), m_behaviour(behaviour)
    {
    }
    ~CountingWorker() override
    {
        // The thread calls threadFunction and uses the counters of this class, so it has to end
        // here, before those members are destroyed. Leaving this to the base destructor would be
        // too late.
        stop();
        join();
    }

    std::atomic<int> passesBegun{0};
    std::atomic<int> passesEnded{0};
    std::atomic<int> running{0};
    std::atomic<int> mostAtOnce{0};
    std::atomic<bool> stopSeenInPass{false};
    std::atomic<int> wakeUpsNoted{0};

protected:
    // Tells the two wake-up calls apart: the scenarios expect one note after wakeUp and none after
    // wakeUpIfRunning.
    void wakeUpArrived() override { ++wakeUpsNoted; }

    void threadFunction() override
    {
        const int now = ++running;
        // A value above 1 means that two passes overlapped, that is, that a second thread ran
        // beside the first.
        if (now > mostAtOnce) mostAtOnce = now;
        // Passes are numbered from 1, so the default 0 of lastPass and failingPasses matches no
        // pass.
        const int pass = ++passesBegun;
        if (m_behaviour.passMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(m_behaviour.passMs));
        // Read after the sleep, so that a stop which arrives while the pass is under way is seen.
        if (isStopRequested()) stopSeenInPass = true;
        if (pass == m_behaviour.lastPass) intervalMs = 0;
        --running;
        ++passesEnded;
        // Thrown after the counters are updated, so a failed pass still counts as ended. With
        // failingPasses 2 and lastPass 4, passes 1 and 2 throw, 3 returns and 4 sets the interval
        // to 0: four in all.
        if (pass <= m_behaviour.failingPasses) throw Exception(String(u"CountingWorker::threadFunction - failed"));
    }

private:
    const Behaviour m_behaviour;
};

using Milliseconds = std::chrono::milliseconds;
// Ten minutes, twenty times the half minute that eventually allows, so a pause that is not cut
// short cannot pass for one that is.
constexpr std::int64_t longPause = 600000; // far longer than any test may take

struct Scenario
{
    const char* name;
    CountingWorker::Behaviour behaviour;
    // Drives the worker; answers false when a step did not happen as expected.
    std::function<bool(CountingWorker&)> script;
    int passes;     // passes run in all, once the worker has ended
    bool restartable; // start() after the end runs it again
};

} // namespace

TEST(Thread, EachStateAndOperation)
{
    const Scenario scenarios[] = {
        {"interval 0 runs one pass after the start delay", {0, 1000, 0, 0, 0},
         [](CountingWorker& w) {
             w.start();
             // The 1000 ms delay leaves a wide margin around these 10 ms, even when the test
             // thread is slow to get here.
             const bool waited = staysFor(Milliseconds(10), [&] { return w.passesBegun == 0; });
             return waited && eventually([&] { return w.isFinished(); });
         },
         1, true},

        // Before the delay would have ended: a bound of the delay's own, not of the machine's speed.
        {"stop during the start delay ends the worker at once without a pass", {10, 5000, 0, 0, 0},
         [](CountingWorker& w) {
             // Taken before start, so the measured time can only be longer than the worker's own
             // delay, never shorter.
             const auto started = Clock::now();
             w.start();
             std::this_thread::sleep_for(Milliseconds(20));
             w.stop();
             return eventually([&] { return w.isFinished(); }) && Clock::now() - started < Milliseconds(5000);
         },
         0, true},

        {"stop during a pass lets it finish, then no pause and no further pass", {10, 0, 50, 0, 0},
         [](CountingWorker& w) {
             w.start();
             // Waits until the 50 ms pass has begun, so that the stop falls into the pass and not
             // into the time before it.
             if (!eventually([&] { return w.passesBegun == 1; })) return false;
             w.stop();
             return eventually([&] { return w.isFinished(); }) && w.passesEnded == 1 && w.stopSeenInPass;
         },
         1, true},

        {"stop during a pause ends it at once", {longPause, 0, 0, 0, 0},
         [](CountingWorker& w) {
             w.start();
             if (!eventually([&] { return w.passesEnded == 1; })) return false;
             w.stop();
             return eventually([&] { return w.isFinished(); });
         },
         1, true},

        {"wakeUp during a pause runs the next pass at once", {longPause, 0, 0, 0, 0},
         [](CountingWorker& w) {
             w.start();
             if (!eventually([&] { return w.passesEnded == 1; })) return false;
             w.wakeUp();
             if (!eventually([&] { return w.passesEnded == 2; })) return false;
             w.stop();
             return eventually([&] { return w.isFinished(); }) && w.wakeUpsNoted == 1;
         },
         2, true},

        {"wakeUp during a pass cuts the pause after it", {longPause, 0, 30, 0, 0},
         [](CountingWorker& w) {
             w.start();
             if (!eventually([&] { return w.passesBegun == 1; })) return false;
             // The worker is not pausing yet, so the wake-up has to be remembered until the pass
             // ends. If it were lost, the second pass would be ten minutes away.
             w.wakeUp();
             if (!eventually([&] { return w.passesEnded == 2; })) return false;
             w.stop();
             return eventually([&] { return w.isFinished(); });
         },
         2, true},

        {"wakeUp after the end starts the worker again", {0, 0, 0, 0, 0},
         [](CountingWorker& w) {
             w.start();
             if (!eventually([&] { return w.isFinished(); })) return false;
             w.wakeUp();
             // Both parts are needed: the count proves that a second run took place, and
             // isFinished that it ended too.
             return eventually([&] { return w.passesEnded == 2 && w.isFinished(); });
         },
         2, true},

        {"wakeUpIfRunning during a pause runs the next pass at once", {longPause, 0, 0, 0, 0},
         [](CountingWorker& w) {
             w.start();
             if (!eventually([&] { return w.passesEnded == 1; })) return false;
             w.wakeUpIfRunning();
             if (!eventually([&] { return w.passesEnded == 2; })) return false;
             w.stop();
             return eventually([&] { return w.isFinished(); }) && w.wakeUpsNoted == 0;
         },
         2, true},

        {"wakeUpIfRunning after the end leaves the worker ended", {0, 0, 0, 0, 0},
         [](CountingWorker& w) {
             w.start();
             if (!eventually([&] { return w.isFinished(); })) return false;
             w.wakeUpIfRunning();
             return !w.isRunning() && w.isFinished() && w.wakeUpsNoted == 0;
         },
         1, true},

        {"start while a stop is pending does nothing", {10, 0, 50, 0, 0},
         [](CountingWorker& w) {
             w.start();
             if (!eventually([&] { return w.passesBegun == 1; })) return false;
             w.stop();
             w.start();
             // Neither call may cancel the pending stop or queue another pass, so the total stays
             // at 1.
             w.wakeUp();
             return eventually([&] { return w.isFinished(); });
         },
         1, true},

        {"start on a running worker wakes it instead of starting a second", {longPause, 0, 0, 0, 0},
         [](CountingWorker& w) {
             w.start();
             if (!eventually([&] { return w.passesEnded == 1; })) return false;
             w.start();
             if (!eventually([&] { return w.passesEnded == 2; })) return false;
             w.stop();
             return eventually([&] { return w.isFinished(); }) && w.mostAtOnce == 1;
         },
         2, true},

        {"an Exception in a pass ends only that pass", {10, 0, 0, 2, 4},
         [](CountingWorker& w) {
             w.start();
             return eventually([&] { return w.isFinished(); });
         },
         4, true},

        {"a pass may end the worker through its interval", {10, 0, 0, 0, 3},
         [](CountingWorker& w) {
             w.start();
             return eventually([&] { return w.isFinished(); });
         },
         3, true},

        {"the largest option values pause without overflow or busy loop", {std::int64_t(71582) * 60000, 0, 0, 0, 0},
         [](CountingWorker& w) {
             w.start();
             if (!eventually([&] { return w.passesEnded == 1; })) return false;
             // The interval is 71582 * 60000 = 4,294,920,000 ms, beyond a signed 32-bit number and
             // just below 2^32. A pause cut down to a wrong short or negative value would start a
             // second pass within these 50 ms.
             if (!staysFor(Milliseconds(50), [&] { return w.passesBegun == 1 && !w.isFinished(); })) return false;
             w.stop();
             return eventually([&] { return w.isFinished(); });
         },
         1, true},

        {"a stop before any start stays pending: start and wakeUp run nothing", {0, 0, 0, 0, 0},
         [](CountingWorker& w) {
             w.stop();
             w.start();
             w.wakeUp();
             w.wakeUpIfRunning();
             // A worker that never ran is not finished either, which is why this scenario is
             // marked as not restartable.
             return staysFor(Milliseconds(30), [&] { return w.passesBegun == 0; }) && !w.isFinished();
         },
         0, false},
    };

    for (const Scenario& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        CountingWorker worker(scenario.behaviour);
        const auto begin = Clock::now();
        EXPECT_TRUE(scenario.script(worker));
        worker.join();
        // The join above counts too: a worker still in its long pause would hold it for ten
        // minutes and fail here.
        EXPECT_LT(Clock::now() - begin, Milliseconds(longPause)); // no long pause was waited out
        EXPECT_EQ(worker.passesEnded.load(), scenario.passes);
        EXPECT_EQ(worker.mostAtOnce.load(), scenario.passes > 0 ? 1 : 0);
        // A worker that has ended must have dropped its stop request, or the start below would run
        // nothing. A request pending on a worker that never ran is allowed.
        EXPECT_FALSE(worker.isStopRequested() && worker.isFinished());

        // Once ended and joined, start runs the worker again from its start delay.
        if (scenario.restartable) {
            worker.start();
            // The counters go on from the first run, so the new pass shows as a count above the
            // scenario's total.
            EXPECT_TRUE(eventually([&] { return worker.passesBegun > scenario.passes; }));
            worker.stop();
            worker.join();
            EXPECT_TRUE(worker.isFinished());
        } else {
            // The stop made before the first start is still pending, so this start must run
            // nothing as well.
            worker.start();
            EXPECT_TRUE(staysFor(Milliseconds(20), [&] { return worker.passesBegun == scenario.passes; }));
        }
    }
}

namespace {

// Neither stops nor joins in its destructor, unlike CountingWorker, because the destructor runs as
// part of the worker's own end. The counter lives outside the object, so it can be read after the
// object is gone.
class SelfDeletingWorker : public Thread
{
public:
    // Interval 0 gives a single pass, true turns on deletion at the end, and 10 is the start delay
    // in milliseconds.
    explicit SelfDeletingWorker(std::atomic<int>& deletions) : Thread(0, true, 10), m_deletions(deletions) {}
    ~SelfDeletingWorker() override { ++m_deletions; }

protected:
    void threadFunction() override {}

private:
    std::atomic<int>& m_deletions;
};

} // namespace

TEST(Thread, AutoDeleteWorkerDeletesItsObjectWhenItEnds)
{
    std::atomic<int> deletions{0};
    (new SelfDeletingWorker(deletions))->start();
    EXPECT_TRUE(eventually([&] { return deletions == 1; }));
}

TEST(Thread, SleepWaitsAtLeastTheTime)
{
    const auto begin = Clock::now();
    Thread::sleep(15);
    EXPECT_GE(Clock::now() - begin, Milliseconds(15));
    // Passes by returning at all: a negative time must not turn into a huge wait.
    Thread::sleep(-5); // nothing to wait for
}
