// The warm start of the program with a long history written by the
// bookkeeping itself (one portfolio of 8 codes, events from 1995 to today;
// 1,000, 10,000 and 100,000 events), its daily records and price cache saved:
// from the process's start to the start-up dialog gone, against a bare SAX2
// parse of every file it reads for them (the records, the daily records, the
// 8 cache files), measured in the same run. Needs an X display:
//
//     xvfb-run -a build/bench/bench_long_history_start
//     KORVEL_BENCH_PROGRAM=other-build/Korvel xvfb-run -a build/bench/bench_long_history_start
//
// Counters, in milliseconds per iteration: startup_ms, the start; bare_ms, the
// bare parse; startup_work_ms, the start without the start-up dialog's pause
// with its bar full; work_over_bare, the ratio (goal: at most 5).
#include "BareSAX2Reader.h"
#include "BookkeepingHistory.h"
#include "Measures.h"
#include "ProgramStarts.h"
#include "foundation/ShippedConfiguration.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace Korvel;
using namespace Korvel::Bench;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

const double finishPauseMs = 300;

// A home in which the program starts without a question, its data folder
// holding the long history.
class ProgramHome
{
public:
    explicit ProgramHome(int events)
    {
        char pattern[] = "/tmp/korvel-bench-start-XXXXXX";
        if (!::mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
        m_path = pattern;
        fs::create_directories(m_path + "/.foxrc/Brindlemoor");
        std::ofstream(m_path + "/.foxrc/Brindlemoor/Korvel") << "[Config]\nCountry=Australia\n";
        select();
        ShippedConfiguration::installMissingFiles();
        BookkeepingHistory::write(events);
    }
    ~ProgramHome() { fs::remove_all(m_path); }
    ProgramHome(const ProgramHome&) = delete;
    ProgramHome& operator=(const ProgramHome&) = delete;

    void select() const { ::setenv("XDG_DATA_HOME", dataHome().c_str(), 1); }
    std::string dataHome() const { return m_path + "/.local/share"; }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

ProgramHome& homeFor(int events)
{
    static std::map<int, std::unique_ptr<ProgramHome>> homes;
    auto& home = homes[events];
    if (!home) home = std::make_unique<ProgramHome>(events);
    home->select();
    return *home;
}

pid_t startProgram(const ProgramHome& home)
{
    return startProgramIn(home.path(), home.dataHome());
}

// Process start to the start-up dialog gone; the program is then asked to end.
double startupMs(Display* display, const ProgramHome& home)
{
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, True);
    const Clock::time_point start = Clock::now();
    const pid_t program = startProgram(home);
    const Clock::time_point deadline = start + std::chrono::seconds(600);
    double startup = 0;
    Window startupDialog = 0;
    XEvent event;
    while (startup == 0 && nextEvent(display, event, deadline)) {
        if (event.type == MapNotify && titleOf(display, event.xmap.window) == "Korvel startup")
            startupDialog = event.xmap.window;
        else if ((event.type == UnmapNotify && event.xunmap.window == startupDialog) ||
                 (event.type == DestroyNotify && event.xdestroywindow.window == startupDialog))
            if (startupDialog) startup = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    XSelectInput(display, DefaultRootWindow(display), NoEventMask);
    ::kill(program, SIGTERM);
    ::waitpid(program, nullptr, 0);
    if (startup == 0) throw std::runtime_error("the program's start-up was not seen to end");
    return startup;
}

void BM_WarmStartAgainstBareParse(benchmark::State& state)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        state.SkipWithError("no X display: run under xvfb-run");
        return;
    }
    const ProgramHome& home = homeFor(int(state.range(0)));
    BareSAX2Reader reader;
    double bare = 0, startup = 0;
    for (auto _ : state) {
        bare += 1000 * secondsOf([&] {
            for (const String& file : BookkeepingHistory::filesRead()) reader.parse(file);
        });
        startup += startupMs(display, home);
    }
    XCloseDisplay(display);
    const double n = double(state.iterations());
    const double work = startup - n * finishPauseMs;
    state.counters["bare_ms"] = bare / n;
    state.counters["startup_ms"] = startup / n;
    state.counters["startup_work_ms"] = work / n;
    state.counters["work_over_bare"] = work / bare;
}
BENCHMARK(BM_WarmStartAgainstBareParse)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->UseRealTime()->Iterations(2);

} // namespace
