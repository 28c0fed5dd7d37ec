// A wake of the GUI thread's event loop from another thread. The toolkit
// looks at which inputs are ready once, then serves them one after another:
// a handler that runs an event loop of its own (a box, a progress dialog)
// may serve the next ready wake inside it, and the outer loop, back from the
// handler, then serves that wake again with nothing left to take.
#include "gui/WakePipe.h"

#include "support/GuiApplication.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

// Whichever wake is served first runs an inner loop until the other one has
// been served in it, as a box shown by a queued task serves a request to end.
class NestingTarget : public FX::FXObject
{
public:
    long handle(FX::FXObject*, FX::FXSelector sel, void*) override
    {
        if (FXSELTYPE(sel) != FX::SEL_IO_READ) return 0;
        ++served[FXSELID(sel) - 1];
        if (served[0] + served[1] == 1) innerLoopServedTheOther = processEventsUntil([this] { return both(); }, 3000);
        return 1;
    }
    bool both() const { return served[0] > 0 && served[1] > 0; }

    int served[2] = {0, 0};
    bool innerLoopServedTheOther = false;
};

} // namespace

TEST(WakePipe, AWakeTakenByAnInnerLoopLeavesTheOuterLoopFree)
{
    FX::FXApp* app = application();
    NestingTarget target;
    WakePipe first(app, &target, 1);
    WakePipe second(app, &target, 2);
    first.signal();
    second.signal();

    // Were the outer loop to wait for a wake already taken, nothing would
    // free it but a later wake: this one, seconds on, tells the test so.
    std::atomic<bool> done{false};
    std::atomic<bool> rescued{false};
    std::thread watchdog([&] {
        for (int waited = 0; waited < 100 && !done; ++waited) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (done) return;
        rescued = true;
        first.signal();
        second.signal();
    });
    const bool served = processEventsUntil([&] { return target.both(); });
    processEventsUntil([] { return false; }, 300);
    done = true;
    watchdog.join();

    EXPECT_TRUE(served);
    EXPECT_TRUE(target.innerLoopServedTheOther);
    EXPECT_FALSE(rescued) << "the outer loop waited for a wake the inner loop had taken";
    EXPECT_EQ(target.served[0] + target.served[1], 2) << "each wake is served once";
}

// Many wakes before the loop looks are one: the handler runs once for them,
// and a thread that wakes without end never blocks on a full pipe.
TEST(WakePipe, WakesBeforeTheLoopLooksAreServedOnceAndNeverBlockTheWaker)
{
    NestingTarget target;
    target.served[1] = 1; // no inner loop
    WakePipe wake(application(), &target, 1);
    std::thread waker([&] {
        for (int i = 0; i < 200000; ++i) wake.signal();
    });
    waker.join();
    EXPECT_TRUE(processEventsUntil([&] { return target.served[0] > 0; }));
    processEventsUntil([] { return false; }, 300);
    EXPECT_EQ(target.served[0], 1);
}
