// The program's start with a heavy user's records: from the moment the
// process is started to its window shown with the records loaded, against
// loading the same "Portfolios.xml" (100,000 events) alone.
//
//     xvfb-run -a build/bench/bench_startup --benchmark_min_time=20
//
// Each iteration, in turn:
//   - loads the file into a fresh root in this process (warm: the heap has
//     held such a tree before);
//   - starts this benchmark again as a process that only loads the file and
//     says so, timed from its start to that moment (a new process, as the
//     program is);
//   - starts the built program (build/Korvel) in a home of its own holding
//     the file, and follows its windows on the X display: the main window
//     shown (the program shows it before it loads), then the start-up dialog
//     gone (the records loaded and the views built), then asks it to end
//     (SIGTERM), which it does after saving.
// Counters, in milliseconds per iteration:
//   load_ms            the file loaded in this process
//   fresh_load_ms      process start to the file loaded, in a process of its own
//   window_ms          process start to the main window shown
//   startup_ms         process start to the start-up done
//   finish_pause_ms    the start-up dialog's pause with its bar full, part of
//                      startup_ms: the work is done by then
//   startup_work_ms    startup_ms without that pause
//   work_over_fresh_load, work_over_load, startup_over_fresh_load: the ratios
//   shutdown_ms        SIGTERM to the end of the process (saving everything)
#include "GeneratedPortfolios.h"
#include "Measures.h"
#include "ProgramStarts.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
const char* const loadOnlyVariable = "KORVEL_BENCH_LOAD_ONLY";
const char* const loadedFdVariable = "KORVEL_BENCH_LOADED_FD";

// In the process that only loads the file: loads it, says so on the
// descriptor it was given, and ends.
void loadOnlyIfAsked()
{
    const char* file = std::getenv(loadOnlyVariable);
    if (!file) return;
    XMLPortfolios root;
    root.decodeFile(String(std::string(file)));
    const int loaded = std::atoi(std::getenv(loadedFdVariable));
    if (::write(loaded, "l", 1) != 1) std::_Exit(2);
    std::_Exit(0);
}

double freshLoadMs(const std::string& file)
{
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
    const Clock::time_point start = Clock::now();
    const pid_t loader = spawnWith(fs::read_symlink("/proc/self/exe").string(),
                                   {std::string(loadOnlyVariable) + "=" + file,
                                    std::string(loadedFdVariable) + "=" + std::to_string(fds[1])});
    ::close(fds[1]);
    char said = 0;
    const bool loaded = ::read(fds[0], &said, 1) == 1;
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    ::close(fds[0]);
    ::waitpid(loader, nullptr, 0);
    if (!loaded) throw std::runtime_error("the loading process did not load the file");
    return ms;
}

// A home in which the program starts without a question, its Data folder
// holding the generated records.
struct ProgramHome
{
    std::string path;

    ProgramHome()
    {
        char pattern[] = "/tmp/korvel-bench-home-XXXXXX";
        if (!::mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
        path = pattern;
        fs::create_directories(path + "/.foxrc/Brindlemoor");
        std::ofstream(path + "/.foxrc/Brindlemoor/Korvel") << "[Config]\nCountry=Australia\n";
    }
    ~ProgramHome() { fs::remove_all(path); }

    // The records as the generator wrote them: each start loads the same file.
    void placeRecords() const
    {
        const fs::path data = path + "/.local/share/Brindlemoor/Korvel/Data";
        fs::remove_all(data);
        fs::create_directories(data);
        fs::copy_file(portfoliosFile(), data / "Portfolios.xml");
    }
};

pid_t startProgram(const ProgramHome& home)
{
    return startProgramIn(home.path, home.path + "/.local/share");
}

struct StartTimes
{
    double windowMs = 0;
    double startupMs = 0;
    double shutdownMs = 0;
};

StartTimes runProgramOnce(Display* display, const ProgramHome& home)
{
    home.placeRecords();
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, True);
    const Clock::time_point start = Clock::now();
    const pid_t program = startProgram(home);
    const Clock::time_point deadline = start + std::chrono::seconds(120);
    auto msSinceStart = [start] { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); };
    StartTimes times;
    Window startupDialog = 0;
    XEvent event;
    while (times.startupMs == 0 && nextEvent(display, event, deadline)) {
        if (event.type == MapNotify) {
            const std::string title = titleOf(display, event.xmap.window);
            if (title == "Korvel" && times.windowMs == 0) times.windowMs = msSinceStart();
            if (title == "Korvel startup") startupDialog = event.xmap.window;
        } else if ((event.type == UnmapNotify && event.xunmap.window == startupDialog) ||
                   (event.type == DestroyNotify && event.xdestroywindow.window == startupDialog)) {
            if (startupDialog) times.startupMs = msSinceStart();
        }
    }
    XSelectInput(display, DefaultRootWindow(display), NoEventMask);
    const Clock::time_point endRequested = Clock::now();
    ::kill(program, SIGTERM);
    int status = 0;
    ::waitpid(program, &status, 0);
    times.shutdownMs = std::chrono::duration<double, std::milli>(Clock::now() - endRequested).count();
    if (times.startupMs == 0) throw std::runtime_error("the program's start-up was not seen to end");
    return times;
}

void BM_StartupAgainstLoadingTheRecordsAlone(benchmark::State& state)
{
    loadOnlyIfAsked();
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        state.SkipWithError("no X display: run under xvfb-run");
        return;
    }
    const ProgramHome home;
    const String records(portfoliosFile());
    double load = 0, freshLoad = 0, window = 0, startup = 0, shutdown = 0;
    for (auto _ : state) {
        auto root = std::make_unique<XMLPortfolios>();
        load += 1000 * secondsOf([&] { root->decodeFile(records); });
        root.reset();
        freshLoad += freshLoadMs(portfoliosFile());
        const StartTimes times = runProgramOnce(display, home);
        window += times.windowMs;
        startup += times.startupMs;
        shutdown += times.shutdownMs;
    }
    XCloseDisplay(display);
    const double n = double(state.iterations());
    const double work = startup - n * finishPauseMs;
    state.counters["load_ms"] = load / n;
    state.counters["fresh_load_ms"] = freshLoad / n;
    state.counters["window_ms"] = window / n;
    state.counters["startup_ms"] = startup / n;
    state.counters["finish_pause_ms"] = finishPauseMs;
    state.counters["startup_work_ms"] = work / n;
    state.counters["work_over_fresh_load"] = work / freshLoad;
    state.counters["work_over_load"] = work / load;
    state.counters["startup_over_fresh_load"] = startup / freshLoad;
    state.counters["shutdown_ms"] = shutdown / n;
}
BENCHMARK(BM_StartupAgainstLoadingTheRecordsAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
