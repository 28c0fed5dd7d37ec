// The whole program as its user meets it: how soon a later start on the
// records of many holdings answers a key and ends on a request, and how often
// the window wakes while it has nothing to do. Each benchmark starts an X
// server of its own (Xvfb), so it needs no display:
//
//     build/bench/bench_many_holdings_start
//     KORVEL_BENCH_PROGRAM=other-build/Korvel build/bench/bench_many_holdings_start
//     KORVEL_BENCH_BASELINE_PROGRAM=other-build/Korvel build/bench/bench_many_holdings_start
//
// With KORVEL_BENCH_BASELINE_PROGRAM naming another build's program, each
// iteration also runs that one, the two taking turns at going first, so both
// meet the same machine load; its counters are prefixed baseline_.
//
// BM_LaterStartOfManyHoldings  20 portfolios of the same 50 codes, ten parcels
//     a holding, every price on a local quote site, under a window manager
//     (openbox); the first start, not measured, builds the daily records. Each
//     iteration starts the program again. Counters, per iteration:
//     startup_ms, the process's start to the start-up dialog gone; alt_f_ms,
//     from then to the File menu shown after Alt+F (goal: at most 1,500);
//     sigterm_end_ms, SIGTERM to the process's end (goal: at most 3,000);
//     load_average, the machine's over the last minute at the run's end.
// BM_IdleAfterSmallStart/60  a records file of one portfolio; from the
//     start-up's end the program is left alone for the argument's seconds.
//     gui_thread_sleeps, how often its GUI thread went to sleep meanwhile,
//     each time until something woke it (its voluntary context switches).
//     Goal: no timer's wakes, an idle window does not wake; the few that
//     remain are work the other threads hand over to it through its task
//     queue as the start settles; load_average.
#include "Measures.h"
#include "ProgramStarts.h"
#include "app/ManyHoldingsHome.h"
#include "app/ProgramRun.h"
#include "support/TestDesktop.h"
#include "support/TestEnvironment.h"

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace Korvel::Bench;
using namespace Korvel::Test;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// What the tests' program runs set: the advertisement and update threads find
// no server and no session bus, so nothing leaves this machine, and the quote
// site on this machine is reached directly.
std::vector<std::string> quietEnvironment(const std::string& home)
{
    return {"http_proxy=http://127.0.0.1:9", "https_proxy=http://127.0.0.1:9", "all_proxy=http://127.0.0.1:9",
            "no_proxy=127.0.0.1,localhost", "DBUS_SESSION_BUS_ADDRESS=unix:path=" + home + "/no-session-bus"};
}

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The main window of a run once its start-up has ended, and that moment.
TopLevelWindow startedWindow(ProgramRun& run, Clock::time_point& startupEnded)
{
    const std::optional<TopLevelWindow> window = run.waitForWindow("Korvel", 600s, 500);
    if (!window || !run.waitForStartupEnd(600s))
        throw std::runtime_error("the start-up was not seen to end; " + run.standardError());
    startupEnded = Clock::now();
    return *window;
}

void endAndWait(ProgramRun& run)
{
    run.signal(SIGTERM);
    if (!run.waitForExit(120s)) throw std::runtime_error("still running two minutes after SIGTERM");
}

// The programs measured: this build's, and the baseline's where one is named.
std::vector<std::string> programsByTurn(int turn)
{
    std::vector<std::string> programs = {builtProgram()};
    if (!baselineProgram().empty()) programs.insert(programs.begin() + (turn % 2), baselineProgram());
    return programs;
}

std::string prefixOf(const std::string& program)
{
    return program == builtProgram() ? "" : "baseline_";
}

// Runs the iterations, each given a program to measure; a failure is reported
// as an error that says why.
template <class Measure>
void measureByTurns(benchmark::State& state, Measure measure)
{
    int turn = 0;
    for (auto _ : state) {
        try {
            for (const std::string& program : programsByTurn(turn)) measure(program);
            ++turn;
        } catch (const std::exception& failure) {
            state.SkipWithError(failure.what());
            break;
        }
    }
    state.counters["load_average"] = loadAverage();
}

// Sums each counter over the iterations and gives its mean.
class Sums
{
public:
    void add(const std::string& name, double value) { m_sums[name] += value; }
    void report(benchmark::State& state) const
    {
        for (const auto& sum : m_sums) state.counters[sum.first] = sum.second / double(state.iterations());
    }

private:
    std::map<std::string, double> m_sums;
};

void BM_LaterStartOfManyHoldings(benchmark::State& state)
{
    const PrivateDisplay display;
    if (display.name().empty()) return state.SkipWithError("Xvfb did not start");
    // The desktop's end runs what waits for this process's own toolkit
    // application, which it makes on the display named here.
    ::setenv("DISPLAY", display.name().c_str(), 1);
    const TestDesktop desktop(false, display.name());
    if (!desktop.ready()) return state.SkipWithError(("no window manager: " + desktop.failure()).c_str());
    // A home of its own for each program: the first start of each builds its daily records.
    std::map<std::string, std::unique_ptr<ManyHoldingsHome>> homes;
    Sums sums;
    measureByTurns(state, [&](const std::string& program) {
        std::unique_ptr<ManyHoldingsHome>& home = homes[program];
        if (!home) {
            home = std::make_unique<ManyHoldingsHome>();
            ProgramRun first(display.name(), home->path(), program, quietEnvironment(home->path()));
            Clock::time_point ended;
            startedWindow(first, ended);
            endAndWait(first);
        }
        const Clock::time_point started = Clock::now();
        ProgramRun run(display.name(), home->path(), program, quietEnvironment(home->path()));
        Clock::time_point startupEnded;
        const TopLevelWindow window = startedWindow(run, startupEnded);
        const std::optional<Clock::time_point> shown =
            pressKeyForWindow(display.name(), window.id, XK_f, Mod1Mask, 120s);
        if (!shown) throw std::runtime_error("Alt+F opened no menu for two minutes after the start-up");
        pressKey(display.name(), window.id, XK_Escape);
        const Clock::time_point asked = Clock::now();
        endAndWait(run);
        const std::string prefix = prefixOf(program);
        sums.add(prefix + "startup_ms", msBetween(started, startupEnded));
        sums.add(prefix + "alt_f_ms", msBetween(startupEnded, *shown));
        sums.add(prefix + "sigterm_end_ms", msBetween(asked, Clock::now()));
    });
    if (!state.error_occurred()) sums.report(state);
}
BENCHMARK(BM_LaterStartOfManyHoldings)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

void BM_IdleAfterSmallStart(benchmark::State& state)
{
    const PrivateDisplay display;
    if (display.name().empty()) return state.SkipWithError("Xvfb did not start");
    const auto idle = std::chrono::seconds(state.range(0));
    Sums sums;
    measureByTurns(state, [&](const std::string& program) {
        const TemporaryFolder home;
        prepareProgramHome(home.path());
        ProgramRun run(display.name(), home.path(), program, quietEnvironment(home.path()));
        Clock::time_point startupEnded;
        startedWindow(run, startupEnded);
        const std::optional<long> before = run.guiThreadSleeps();
        std::this_thread::sleep_for(idle);
        const std::optional<long> after = run.guiThreadSleeps();
        if (!before || !after) throw std::runtime_error("the program ended while idle; " + run.standardError());
        endAndWait(run);
        sums.add(prefixOf(program) + "gui_thread_sleeps", double(*after - *before));
    });
    if (!state.error_occurred()) sums.report(state);
}
BENCHMARK(BM_IdleAfterSmallStart)->Arg(60)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace
