// The start of the program with a long history written by the bookkeeping
// itself (one portfolio of 8 codes, events from 1995 to today; 1,000, 10,000
// and 100,000 events), from the process's start to the start-up dialog gone.
// Needs an X display, and GLIBC_TUNABLES unset (the program must reach its
// goals on its own):
//
//     xvfb-run -a build/bench/bench_long_history_start
//     KORVEL_BENCH_PROGRAM=other-build/Korvel xvfb-run -a build/bench/bench_long_history_start
//     KORVEL_BENCH_BASELINE_PROGRAM=other-build/Korvel xvfb-run -a build/bench/bench_long_history_start
//         --benchmark_filter=WarmStart --benchmark_repetitions=5     (one command line)
//
// BM_WarmStartAgainstBareParse  the daily records and price cache saved,
//     against a bare SAX2 parse of every file the start reads for them (the
//     records, the daily records, the 8 cache files), measured in the same
//     run. Counters, in milliseconds per iteration: startup_ms, the start;
//     bare_ms, the bare parse; startup_work_ms, the start without the
//     start-up dialog's pause with its bar full; work_over_bare, the ratio
//     (goal: at most 5); peak_over_files, the most memory the program held
//     (VmHWM) over the bytes of those files (goal: at most 7.2); page_faults,
//     the faults the program took by the start's end; processor_ms, the
//     processor time it took by then (user and system); load_average, the
//     machine's load average over the last minute at the run's end.
//     With KORVEL_BENCH_BASELINE_PROGRAM naming another build's program, each
//     iteration also starts that one, on a home of its own with the same
//     history, the two taking turns at going first: the same counters prefixed
//     baseline_, work_over_baseline, startup_work_ms over the baseline's, and
//     processor_over_baseline, processor_ms over the baseline's.
// BM_FirstStartWithoutCacheAgainstNoWindow  the first start of a history
//     with no price cached and no daily records (a new user's imported
//     history, a cleared cache), the quote sites out of reach: the daily
//     records built in the window, from their progress dialog's showing to
//     its going less its pause with the bar full (window_build_ms), against
//     the same daily records built by this build's engine without a window,
//     in the benchmark's process (no_window_build_ms); window_over_no_window, the
//     ratio (goal: at most 2). The question whether to try the site again is
//     answered No as it comes; boxes counts such boxes. The window's side
//     waits on the X server and the no-window side does not, so read the
//     ratio on a quiet machine: beside a suite of GUI tests it rises by up to
//     half, most of it at 1,000 events, where the build itself is shortest.
#include "BareSAX2Reader.h"
#include "BookkeepingHistory.h"
#include "Measures.h"
#include "ProgramStarts.h"
#include "foundation/ShippedConfiguration.h"
#include "internet/prices/SiteAskingScope.h"
#include "records/SharePortfolioUser.h"
#include "records/capital/SharePortfolioCapitalRecordUser.h"
#include "records/elements/XMLPortfolios.h"
#include "support/CloseRequest.h"
#include "support/ProcessStatus.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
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
    ProgramHome(int events, bool cached) : m_cached(cached)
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

    // An uncached home loses what the last start saved of prices and daily records.
    void select() const
    {
        ::setenv("XDG_DATA_HOME", dataHome().c_str(), 1);
        if (m_cached) return;
        for (int c = 0; c < BookkeepingHistory::codeCount; ++c)
            fs::remove(BookkeepingHistory::cachePath(c).toUTF8());
        fs::remove(BookkeepingHistory::capitalRecordPath().toUTF8());
    }
    std::string dataHome() const { return m_path + "/.local/share"; }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
    bool m_cached;
};

// The home of the history of that many events; the baseline program has one of its own.
ProgramHome& homeFor(int events, bool cached = true, bool baseline = false)
{
    static std::map<std::tuple<int, bool, bool>, std::unique_ptr<ProgramHome>> homes;
    auto& home = homes[{events, cached, baseline}];
    if (!home) home = std::make_unique<ProgramHome>(events, cached);
    home->select();
    return *home;
}

double filesReadBytes()
{
    double bytes = 0;
    for (const String& file : BookkeepingHistory::filesRead()) bytes += double(fs::file_size(file.toUTF8()));
    return bytes;
}

// The fields of /proc/PID/stat after the command's closing parenthesis:
// the line's 3rd field (state) is the first.
std::vector<std::string> statFieldsOf(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    return std::vector<std::string>((std::istream_iterator<std::string>(fields)), std::istream_iterator<std::string>());
}

// The page faults the process has taken, minor (the line's 10th field) and major (12th).
double pageFaultsOf(const std::vector<std::string>& field)
{
    return field.size() > 9 ? std::stod(field[7]) + std::stod(field[9]) : 0;
}

// The processor time the process has taken, in user (the line's 14th field)
// and system mode (15th), in milliseconds. Unlike the time to the dialog's
// end, it leaves out the waits for a processor a busy machine brings.
double processorMsOf(const std::vector<std::string>& field)
{
    if (field.size() <= 12) return 0;
    return (std::stod(field[11]) + std::stod(field[12])) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

struct StartMeasure
{
    double ms = 0;             // process start to the start-up dialog gone
    double peakBytes = 0;      // the most memory the program held by then
    double faults = 0;         // the page faults the program took by then
    double processorMs = 0;    // the processor time the program took by then
    double dailyRecordsMs = 0; // the daily records' progress dialogs in view, less their pauses with the bar full
    int boxes = 0;             // questions and notices, each answered No at once
};

// A box of the program: titled as its main window, but a small one. At a
// start that can fetch no price (no site here) the program asks whether to
// try again and whether to go offline.
bool isBox(Display* display, Window window, const std::string& title)
{
    XWindowAttributes attributes{};
    return (title == "Korvel" || title == "Share Prices") && XGetWindowAttributes(display, window, &attributes) &&
           attributes.width < 600;
}

// Process start to the start-up dialog gone; the program is then asked to end.
StartMeasure startOf(Display* display, const ProgramHome& home, const std::string& programPath = builtProgram())
{
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, True);
    const Clock::time_point start = Clock::now();
    const pid_t program = startProgramIn(home.path(), home.dataHome(), programPath);
    const Clock::time_point deadline = start + std::chrono::seconds(600);
    StartMeasure measure;
    std::map<Window, Clock::time_point> buildDialogs; // the daily records' progress dialogs in view, since when
    Window startupDialog = 0;
    XEvent event;
    while (measure.ms == 0 && nextEvent(display, event, deadline)) {
        if (event.type == MapNotify) {
            const std::string title = titleOf(display, event.xmap.window);
            if (title == "Korvel startup") startupDialog = event.xmap.window;
            if (title.rfind("Updating daily capital records", 0) == 0) buildDialogs[event.xmap.window] = Clock::now();
            if (isBox(display, event.xmap.window, title)) {
                Test::sendCloseRequest(display, event.xmap.window);
                ++measure.boxes;
            }
        } else if (event.type == UnmapNotify || event.type == DestroyNotify) {
            const Window gone = event.type == UnmapNotify ? event.xunmap.window : event.xdestroywindow.window;
            if (gone == startupDialog)
                measure.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            const auto build = buildDialogs.find(gone);
            if (build != buildDialogs.end()) {
                measure.dailyRecordsMs +=
                    std::chrono::duration<double, std::milli>(Clock::now() - build->second).count() - finishPauseMs;
                buildDialogs.erase(build);
            }
        }
    }
    XSelectInput(display, DefaultRootWindow(display), NoEventMask);
    measure.peakBytes = 1024.0 * double(Test::peakMemoryKB(program).value_or(0));
    const std::vector<std::string> stat = statFieldsOf(program);
    measure.faults = pageFaultsOf(stat);
    measure.processorMs = processorMsOf(stat);
    ::kill(program, SIGTERM);
    ::waitpid(program, nullptr, 0);
    if (measure.ms == 0) throw std::runtime_error("the program's start-up was not seen to end");
    return measure;
}

// The display, waited for a while: a connection to the server that served the
// repetition before can fail for a moment on a busy machine, and a repetition
// that gave up at once would lose its figures.
Display* openDisplay()
{
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
    for (;;) {
        if (Display* display = XOpenDisplay(nullptr)) return display;
        if (Clock::now() >= deadline) return nullptr;
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
}

// Runs a start benchmark's iterations, each given the display to watch the
// program's windows on. A repetition that cannot measure (no display, a start
// not seen to end) is reported as an error that says why, and the others keep
// their figures: the error is raised where Benchmark counts the repetition at
// the iterations asked for, as it counts the others. Left before its
// iterations, it would count none, and the statistics over the repetitions
// abort on the difference, losing every figure of the run.
template <class Iteration>
bool measureStarts(benchmark::State& state, Iteration iteration)
{
    Display* display = openDisplay();
    if (!display) {
        const char* name = std::getenv("DISPLAY");
        state.SkipWithError(("cannot open the X display \"" + std::string(name ? name : "") +
                             "\" (waited 10 s): run under xvfb-run")
                                .c_str());
    }
    for (auto _ : state) {
        try {
            iteration(display);
        } catch (const std::exception& failure) {
            state.SkipWithError(failure.what());
            break;
        }
    }
    if (display) XCloseDisplay(display);
    return !state.error_occurred();
}

// The warm starts of one program, summed over a run's iterations.
struct WarmStarts
{
    double startup = 0, peak = 0, faults = 0, processorMs = 0;

    void add(const StartMeasure& measure)
    {
        startup += measure.ms;
        peak = std::max(peak, measure.peakBytes);
        faults += measure.faults;
        processorMs += measure.processorMs;
    }
    double workMs(double n) const { return startup - n * finishPauseMs; }
    void report(benchmark::State& state, const std::string& prefix, double bare) const
    {
        const double n = double(state.iterations());
        state.counters[prefix + "startup_ms"] = startup / n;
        state.counters[prefix + "startup_work_ms"] = workMs(n) / n;
        state.counters[prefix + "work_over_bare"] = workMs(n) / bare;
        state.counters[prefix + "peak_MB"] = peak / (1024.0 * 1024.0);
        state.counters[prefix + "peak_over_files"] = peak / filesReadBytes();
        state.counters[prefix + "page_faults"] = faults / n;
        state.counters[prefix + "processor_ms"] = processorMs / n;
    }
};

void BM_WarmStartAgainstBareParse(benchmark::State& state)
{
    const int events = int(state.range(0));
    const std::string baseline = baselineProgram();
    const ProgramHome* baselineHome = baseline.empty() ? nullptr : &homeFor(events, true, true);
    const ProgramHome& home = homeFor(events); // selected last: the bare parse reads its files
    BareSAX2Reader reader;
    double bare = 0;
    WarmStarts own, other;
    int turn = 0;
    const bool measured = measureStarts(state, [&](Display* display) {
        bare += 1000 * secondsOf([&] {
            for (const String& file : BookkeepingHistory::filesRead()) reader.parse(file);
        });
        // By turns, so that neither program always starts in the wake of the other's end.
        const bool baselineFirst = turn++ % 2 == 1;
        if (baselineHome && baselineFirst) other.add(startOf(display, *baselineHome, baseline));
        own.add(startOf(display, home));
        if (baselineHome && !baselineFirst) other.add(startOf(display, *baselineHome, baseline));
    });
    if (!measured) return;
    const double n = double(state.iterations());
    state.counters["bare_ms"] = bare / n;
    state.counters["files_MB"] = filesReadBytes() / (1024.0 * 1024.0);
    state.counters["load_average"] = loadAverage();
    own.report(state, "", bare);
    if (!baselineHome) return;
    other.report(state, "baseline_", bare);
    state.counters["work_over_baseline"] = own.workMs(n) / other.workMs(n);
    state.counters["processor_over_baseline"] = own.processorMs / other.processorMs;
}
BENCHMARK(BM_WarmStartAgainstBareParse)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->UseRealTime()->Iterations(2);

// The daily records built without a window, as the engine builds them with
// nobody to show progress to or to ask: the quote sites out of reach as for
// the program (every request goes to a proxy on this machine that is not
// there), every price from the portfolio's own trades.
double noWindowBuildMs()
{
    for (const char* proxy : {"http_proxy", "https_proxy", "all_proxy"}) ::setenv(proxy, "http://127.0.0.1:9", 1);
    ::unsetenv("no_proxy");
    ::unsetenv("NO_PROXY");
    MainMutex::Lock lock(mainMutex());
    KorvelInternet::reset();
    XMLPortfolios root;
    root.decodeFile(BookkeepingHistory::recordsPath());
    SharePortfolioUser user(root.portfolio(0));
    // Asking the sites as the window's start-up does.
    const SiteAskingScope asAtStartUp;
    const double ms = 1000 * secondsOf([&] { user.capitalRecord().updateDayCaps(&user); });
    if (!user.capitalRecord().hasDayCapFor(Date())) std::abort();
    // Nothing is written back: the next iteration starts from the same files.
    user.capitalRecord().load();
    KorvelInternet::reset();
    return ms;
}

void BM_FirstStartWithoutCacheAgainstNoWindow(benchmark::State& state)
{
    const int events = int(state.range(0));
    double start = 0, window = 0, noWindow = 0, boxes = 0;
    const bool measured = measureStarts(state, [&](Display* display) {
        const StartMeasure measure = startOf(display, homeFor(events, false));
        start += measure.ms;
        window += measure.dailyRecordsMs;
        boxes += measure.boxes;
        homeFor(events, false);
        noWindow += noWindowBuildMs();
    });
    if (!measured) return;
    const double n = double(state.iterations());
    state.counters["startup_ms"] = start / n;
    state.counters["window_build_ms"] = window / n;
    state.counters["no_window_build_ms"] = noWindow / n;
    state.counters["window_over_no_window"] = window / noWindow;
    state.counters["boxes"] = boxes / n;
}
BENCHMARK(BM_FirstStartWithoutCacheAgainstNoWindow)->Arg(1000)->Arg(10000)->Arg(100000)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace
