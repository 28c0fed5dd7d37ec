// The whole program left alone after a small start: with nothing to do, its
// GUI thread sleeps until something happens. A timer that looked for work a
// few times a second would wake it, and the processor with it, for as long
// as the window stays open.
#include "app/ProgramRun.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <thread>

using namespace Korvel::Test;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

// Long beside any interval a timer of the window could have, short beside the
// time the start's last work may take to settle.
constexpr auto restWatched = 5s;
constexpr auto settleAllowed = 30s;

} // namespace

TEST(IdleWindow, SleepsUntilSomethingHappens)
{
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    TemporaryFolder home;
    prepareProgramHome(home.path());
    ProgramRun program(display.name(), home.path());
    ASSERT_TRUE(program.waitForWindow("Korvel", 60s, 500)) << program.standardError();
    ASSERT_TRUE(program.waitForStartupEnd(60s)) << program.standardError();

    // The start's last work may still be under way: the thread must then
    // come to rest, and stay asleep for a stretch with nothing waking it.
    const Clock::time_point watched = Clock::now();
    std::optional<long> sleeps = program.guiThreadSleeps();
    ASSERT_TRUE(sleeps) << "the program ended; " << program.standardError();
    Clock::time_point restingSince = watched;
    long wakes = 0;
    while (Clock::now() - restingSince < restWatched && Clock::now() - watched < settleAllowed + restWatched) {
        std::this_thread::sleep_for(100ms);
        const std::optional<long> now = program.guiThreadSleeps();
        ASSERT_TRUE(now) << "the program ended; " << program.standardError();
        if (*now == *sleeps) continue;
        wakes += *now - *sleeps;
        sleeps = now;
        restingSince = Clock::now();
    }
    const bool rested = Clock::now() - restingSince >= restWatched;
    EXPECT_TRUE(rested) << "the GUI thread of an idle window woke " << wakes << " times in "
        << std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - watched).count() << " s";

    program.signal(SIGTERM);
    EXPECT_EQ(program.endFailure(program.endBound()), "");
}
