// Whole-program runs over the records of a heavy user: P portfolios holding
// the same 50 codes, ten parcels each over the last half year (500 events a
// portfolio: 100,000 at 200), every price on a local quote site whose current
// prices are the closes the daily records hold for today. A home is prepared
// once per P (the first start builds the daily records and the price cache,
// then ends), and each run starts on a copy of it on an X server of its own;
// the site and the benchmark wait for the updater's first price pass, which
// comes five seconds after the start, before they act.
//
// Each run has an Xvfb of its own, so no display is needed; the benchmark is
// built where the tests' support library is (KORVEL_TESTS on).
//
//     build-release/bench/bench_many_holdings_runs --benchmark_repetitions=3
//     KORVEL_BENCH_BASELINE_PROGRAM=other-build/Korvel build-release/bench/bench_many_holdings_runs
//         --benchmark_repetitions=3 --benchmark_filter=SaveAndEnd      (one command line)
//
// With KORVEL_BENCH_BASELINE_PROGRAM naming another build's program, each
// iteration also runs that one on a copy of the same home, the two taking
// turns at going first, so both meet the same load; its counters carry the
// prefix baseline_. load_average is the machine's over the last minute at the
// iteration's end (the machine may be shared: read the figures beside it).
//
// BM_SaveAndEndAfterAPricePass/P  after the pass, one change the user
//     confirms (a new watchlist: Ctrl+W, a name, Return) is saved; then the
//     user refreshes the prices (Ctrl+R: a pass announcing the same prices
//     again) and the program gets SIGTERM. save_MB and save_files: the bytes
//     and files the save wrote (every file of the home whose identity
//     changed, or new), save_daily_files the daily records files among them;
//     save_s, from the Return to the last file written. end_MB, end_files,
//     end_daily_files: the same for the end; end_s, from SIGTERM to the
//     program's exit, and end_after_last_write_s, the part of it after the
//     last file the end wrote. The home is prepared by the baseline's program where
//     one is named, so that neither start fetches history the other's did
//     not.
// BM_ViewDateStep/late_ms/from_1_july  (20 portfolios) with the Portfolios
//     page shown, one click on "Back a day", the site answering every page
//     late_ms late from then on: step_s, from the click to the File menu
//     opened by Alt+F pressed right after it (the window answers nothing
//     before the step ends); history_requests, the history pages the site
//     was asked for by then. From today the watchlists' cells find every
//     close they need in the cache the start filled; with from_1_july the
//     view date is first set to 1 July through the calendar, and the step to
//     30 June moves each code's financial-year reference a year back, a
//     history page the cache lacks.
// BM_FirstShowOfTheTables/late_ms/cache  (20 portfolios) after the start and
//     the first price pass, the site answering every page late_ms late, the
//     price cache emptied before the start (cache 0) or as the preparing
//     start left it (cache 1): Ctrl+Tab to the Watchlists page, and
//     watchlists_deaf_s, from the key to the File menu opened by Alt+F
//     pressed right after it; then back to the Portfolios page and Down,
//     Right, Down to the first portfolio's Shares Held, first shown, and
//     holdings_deaf_s, from the last key to the File menu. filled_s: from
//     the Ctrl+Tab to the answer of the last history page asked for (when no
//     more came for three seconds past the lateness), when every cell has its
//     close; history_requests, the history pages asked for in all.
// BM_RefreshWithClosesQueued/portfolios:P  with the price cache emptied
//     before the start, history pages a second late: Ctrl+Tab to the
//     Watchlists page, and Ctrl+R once the site has been asked for the first
//     close it queues. first_quote_s, from Ctrl+R to the first quote asked;
//     history_requests_before, the history pages asked meanwhile.
// BM_KeysWhilePagesCome/portfolios:P  the same Watchlists page, then Alt+F
//     and Escape again and again, a fifth of a second apart, while 200
//     history pages come a second late each (or until the site is quiet, as
//     for filled_s). gui_busy_share, the GUI thread's processor time over the
//     time from Ctrl+Tab to the last page seen answered (pages_s,
//     history_pages); slowest_key_s and key_p90_s, the longest and the
//     ninth-decile wait from a key to its menu (the Ctrl+Tab's counted as the
//     first), over keys keys. A program that fetches on the GUI thread is deaf
//     while it waits on the site without being busy: read its waits.
// BM_GuiWhilePagesCome/portfolios:P/late_ms:L  the same Watchlists page,
//     each history page L ms late; from the window's answer to the Ctrl+Tab
//     (the page's first show done), nothing pressed, to a second after the
//     last page answered (every page the page queued when they come at once,
//     the 60th when late; pages_s): gui_ms_per_page, the GUI thread's
//     processor time over the pages answered (history_pages), and
//     gui_busy_share, over the clock's time. The second after the last page
//     takes in the views' refill for it. What each page costs the views: a
//     refill for every page, or one for the pages that came meanwhile.
// BM_FirstQuoteAfterSlowStartup/portfolios:P  a start after a week away: the
//     daily records' last seven days and the price cache are removed from the
//     copied home, so the start-up builds those days from history pages
//     behind its dialog; pages a second late, quotes half a second.
//     startup_s, from the start to the start-up dialog gone;
//     history_requests_in_startup and quotes_in_startup, asked within it;
//     first_quote_s, from the start to the first quote asked (900 when none
//     came within 900 s of the start-up's end); quotes_by_a_minute_after,
//     the quotes asked from the start to a minute after the start-up's end.
#include "ProgramRun.h"
#include "ProgramStarts.h"

#include "foundation/Date.h"
#include "foundation/String.h"
#include "records/elements/XMLPortfolios.h"
#include "support/FixtureQuoteSite.h"
#include "support/FixtureWebServer.h"
#include "support/RecordsBuilders.h"
#include "support/TestEnvironment.h"

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace Korvel;
using namespace Korvel::Bench;
using namespace Korvel::Test;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

constexpr int holdings = 50;
constexpr int parcelsPerHolding = 10;
// The first parcel's age in days: every code is held from mid-June on, so
// 1 July (BM_ViewDateStep) sees every list full.
constexpr int halfAYear = 180;

std::string codeOf(int holding)
{
    return "H" + std::to_string(holding) + ".AX";
}

Date daysAgo(int days)
{
    return Date(Date::systemToday().julianDay() - unsigned(days));
}

// The day whose close the daily records hold for today: today, or the
// weekday before a weekend, whose close the cache carries forward.
Date lastTradingDay()
{
    Date day = Date::systemToday();
    while (day.isWeekend()) day.addDays(-1);
    return day;
}

// Each portfolio holds the 50 codes, the ten parcels of each bought at even
// steps from half a year ago to five days ago.
std::string manyHoldings(int portfolios)
{
    const int step = (halfAYear - 5) / (parcelsPerHolding - 1);
    XMLPortfolios root;
    for (int p = 0; p < portfolios; ++p) {
        XMLSharePortfolio* portfolio = addPortfolio(root, String(u"Portfolio ") + String::fromLong(p));
        addCash(portfolio, daysAgo(halfAYear + 6), 1e7, 4, String(u"DEPOSIT"));
        for (int h = 0; h < holdings; ++h)
            for (int parcel = 0; parcel < parcelsPerHolding; ++parcel)
                addParcel(portfolio, String(codeOf(h)), daysAgo(halfAYear - parcel * step), 10 + parcel, 1.5 + h,
                          9.95);
    }
    return encoded(root);
}

// The quote site of the runs: the 50 codes, each history page and each
// quote answered late by as much as the benchmark says. It keeps when each
// request came and when each was answered.
class Site
{
public:
    Site()
    {
        for (int h = 0; h < holdings; ++h) {
            const std::string code = codeOf(h);
            m_quotes[code] = {code, "Holding " + code, "Australia",
                              String::fromDouble(FixtureQuoteSite::closeOn(code, lastTradingDay()), 2).toUTF8()};
        }
        server.handle(FixtureQuoteSite::QuotePath, [this](const FixtureRequest& request) {
            return answer(m_quoteTimes, quoteLateMs, FixtureQuoteSite::quotePage(quoteOf(request)));
        });
        server.handle(FixtureQuoteSite::HistoryPath, [this](const FixtureRequest& request) {
            const auto range = FixtureQuoteSite::historyRange(request);
            return answer(m_historyTimes, historyLateMs,
                          FixtureQuoteSite::historyPage(quoteOf(request), range.first, range.second, 66));
        });
    }

    // Every page late by as much.
    void lateBy(int ms)
    {
        historyLateMs = ms;
        quoteLateMs = ms;
    }

    size_t requestsFor(const std::string& path) const
    {
        size_t count = 0;
        for (const FixtureRequest& request : server.requests()) count += request.path == path;
        return count;
    }

    // The requests of the path that came within the times.
    size_t askedBetween(const std::string& path, Clock::time_point from, Clock::time_point to) const
    {
        const std::lock_guard<std::mutex> lock(m_timesMutex);
        size_t count = 0;
        for (const Times& times : timesOf(path)) count += times.asked >= from && times.asked <= to;
        return count;
    }

    // The first request of the path that came after the moment, waited for
    // up to the bound; none after it.
    std::optional<Clock::time_point> firstAskedAfter(const std::string& path, Clock::time_point from,
                                                     std::chrono::seconds bound) const
    {
        for (const Clock::time_point giveUp = Clock::now() + bound;; std::this_thread::sleep_for(10ms)) {
            {
                const std::lock_guard<std::mutex> lock(m_timesMutex);
                for (const Times& times : timesOf(path))
                    if (times.asked > from) return times.asked;
            }
            if (Clock::now() > giveUp) return std::nullopt;
        }
    }

    // The history pages asked since the moment and answered; and whether
    // the site has gone quiet since it: every page asked answered, and none
    // asked for the quiet time.
    size_t historyAnsweredSince(Clock::time_point from) const
    {
        const std::lock_guard<std::mutex> lock(m_timesMutex);
        size_t count = 0;
        for (const Times& times : m_historyTimes) count += times.asked >= from && times.answered.has_value();
        return count;
    }
    // The history pages answered since the moment, whenever asked.
    size_t historyAnsweredAfter(Clock::time_point from) const
    {
        const std::lock_guard<std::mutex> lock(m_timesMutex);
        size_t count = 0;
        for (const Times& times : m_historyTimes) count += times.answered.has_value() && *times.answered >= from;
        return count;
    }
    bool historyQuietSince(Clock::time_point from, std::chrono::milliseconds quiet) const
    {
        const std::lock_guard<std::mutex> lock(m_timesMutex);
        Clock::time_point last = from;
        for (const Times& times : m_historyTimes) {
            if (!times.answered) return false;
            last = std::max(last, times.asked);
        }
        return Clock::now() - last >= quiet;
    }

    FixtureWebServer server;
    FixtureQuoteSite site{server}; // its locator files; the pages are the handlers above
    std::atomic<int> historyLateMs{0}, quoteLateMs{0};

private:
    struct Times
    {
        Clock::time_point asked;
        std::optional<Clock::time_point> answered;
    };

    const std::vector<Times>& timesOf(const std::string& path) const
    {
        return path == FixtureQuoteSite::QuotePath ? m_quoteTimes : m_historyTimes;
    }
    FixtureQuote quoteOf(const FixtureRequest& request) const
    {
        const auto found = m_quotes.find(queryValue(request.query, "s"));
        return found != m_quotes.end() ? found->second : FixtureQuote{"NONE", "None", "N/A", "N/A"};
    }
    FixtureResponse answer(std::vector<Times>& times, const std::atomic<int>& lateMs, const std::string& page)
    {
        size_t index = 0;
        {
            const std::lock_guard<std::mutex> lock(m_timesMutex);
            index = times.size();
            times.push_back({Clock::now(), std::nullopt});
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(lateMs.load()));
        {
            const std::lock_guard<std::mutex> lock(m_timesMutex);
            times[index].answered = Clock::now();
        }
        FixtureResponse response;
        response.headers = {{"Content-Type", "text/html"}};
        response.body = page;
        return response;
    }

    std::map<std::string, FixtureQuote> m_quotes;
    mutable std::mutex m_timesMutex;
    std::vector<Times> m_quoteTimes, m_historyTimes;
};

std::string productFolder(const std::string& home)
{
    return home + "/.local/share/Brindlemoor/Korvel";
}

// ---------------------------------------------------------------- the files written

struct FileState
{
    unsigned long long inode = 0;
    long long modified = 0; // nanoseconds
    long long size = 0;
    bool operator!=(const FileState& other) const
    {
        return inode != other.inode || modified != other.modified || size != other.size;
    }
};
using Snapshot = std::map<std::string, FileState>;

bool isDailyRecords(const std::string& path)
{
    const std::string suffix = "CapRecord.xml";
    return path.size() > suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
}

Snapshot snapshotOf(const std::string& home)
{
    Snapshot files;
    std::error_code error;
    for (fs::recursive_directory_iterator entry(home, error), end; !error && entry != end; entry.increment(error)) {
        struct stat status {};
        if (::lstat(entry->path().c_str(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
        if (entry->path().filename() == "program-stderr.txt") continue;
        files[entry->path().string()] = {status.st_ino, status.st_mtim.tv_sec * 1000000000LL + status.st_mtim.tv_nsec,
                                         status.st_size};
    }
    return files;
}

struct Written
{
    double megabytes = 0;
    int files = 0;
    int dailyFiles = 0;
};

Written writtenBetween(const Snapshot& before, const Snapshot& after)
{
    Written written;
    for (const auto& [path, state] : after) {
        const auto old = before.find(path);
        if (old != before.end() && !(old->second != state)) continue;
        written.megabytes += double(state.size) / (1024.0 * 1024.0);
        ++written.files;
        if (isDailyRecords(path)) ++written.dailyFiles;
    }
    return written;
}

double secondsSince(Clock::time_point start, Clock::time_point end = Clock::now())
{
    return std::chrono::duration<double>(end - start).count();
}

double loadAverage()
{
    double load = -1;
    if (FILE* file = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(file, "%lf", &load) != 1) load = -1;
        std::fclose(file);
    }
    return load;
}

// ---------------------------------------------------------------- the program

// The display's mapped top-level windows.
std::set<unsigned long> mappedWindowIds(const std::string& display)
{
    std::set<unsigned long> ids;
    for (const TopLevelWindow& window : mappedTopLevelWindows(display)) ids.insert(window.id);
    return ids;
}

bool isSubset(const std::set<unsigned long>& some, const std::set<unsigned long>& all)
{
    return std::includes(all.begin(), all.end(), some.begin(), some.end());
}

struct RemovedFolder
{
    std::string path;
    ~RemovedFolder() { fs::remove_all(path); }
};

// The program on the display in the home, its quote site the benchmark's:
// nothing else it asks for leaves this machine.
ProgramRun* startIn(std::optional<ProgramRun>& run, const std::string& display, const std::string& home,
                    const std::string& program, const Site& site)
{
    site.site.writeLocatorFiles(productFolder(home) + "/Config");
    run.emplace(display, home, program,
                std::vector<std::string>{"http_proxy=http://127.0.0.1:9", "https_proxy=http://127.0.0.1:9",
                                         "all_proxy=http://127.0.0.1:9", "no_proxy=127.0.0.1"});
    return &*run;
}

// The home the runs of a size start from, prepared once.
const std::string& preparedHome(int portfolios, const Site& site)
{
    static std::map<int, RemovedFolder> homes;
    auto found = homes.find(portfolios);
    if (found != homes.end()) return found->second.path;
    std::string pattern = "/tmp/korvel-bench-many-holdings-" + std::to_string(portfolios) + "-XXXXXX";
    const std::string home = ::mkdtemp(pattern.data());
    homes[portfolios].path = home;
    prepareProgramHome(home);
    fs::create_directories(productFolder(home) + "/Config");
    std::ofstream(productFolder(home) + "/Data/Portfolios.xml") << manyHoldings(portfolios);
    PrivateDisplay display;
    std::optional<ProgramRun> run;
    // The baseline's start, where one is named, fetches whatever its start
    // needs: neither program's run then meets pages the other never asked for.
    const std::string program = baselineProgram().empty() ? builtProgram() : baselineProgram();
    ProgramRun* first = startIn(run, display.name(), home, program, site);
    if (!first->waitForWindow("Korvel", 1800s, 500) || !first->waitForStartupEnd(1800s))
        throw std::runtime_error("the preparing start did not end: " + first->standardError());
    first->signal(SIGTERM);
    if (!first->waitForExit(600s)) throw std::runtime_error("the preparing run did not end");
    return homes[portfolios].path;
}

// A run of the program on a copy of the prepared home, once its start-up
// has ended and, unless told otherwise, the updater's first pass has been
// answered.
class Run
{
public:
    enum class FirstPass { awaited, notAwaited };

    // beforeStart changes the copied home before the program starts in it.
    Run(const std::string& prepared, const std::string& program, const Site& site,
        const std::function<void(const std::string& home)>& beforeStart = {},
        FirstPass firstPass = FirstPass::awaited)
        : m_home{prepared + "-run"}, m_quotesBefore(site.requestsFor(FixtureQuoteSite::QuotePath))
    {
        fs::remove_all(m_home.path);
        fs::copy(prepared, m_home.path, fs::copy_options::recursive);
        if (beforeStart) beforeStart(m_home.path);
        started = Clock::now();
        startIn(m_program, m_display.name(), m_home.path, program, site);
        window = m_program->waitForWindow("Korvel", 600s, 500);
        if (!window || !m_program->waitForStartupEnd(600s))
            throw std::runtime_error("the start did not end: " + m_program->standardError());
        startupEnded = Clock::now();
        if (firstPass == FirstPass::awaited) awaitPricePass(site);
    }

    // Waits until the site has answered a pass over every code since the
    // last one, and the window, which hears of its end through its task
    // queue, answers a key.
    void awaitPricePass(const Site& site)
    {
        const Clock::time_point giveUp = Clock::now() + 300s;
        while (site.requestsFor(FixtureQuoteSite::QuotePath) < m_quotesBefore + holdings) {
            if (Clock::now() > giveUp) throw std::runtime_error("no price pass");
            std::this_thread::sleep_for(50ms);
        }
        m_quotesBefore += holdings;
        if (!answersAltF(300s)) throw std::runtime_error("no answer after the price pass");
    }

    const std::string& display() const { return m_display.name(); }
    const std::string& home() const { return m_home.path; }
    ProgramRun& program() { return *m_program; }

    // The File menu opened by Alt+F: when the window answered, or none. The
    // menu is a window mapped that was not at the key, and Escape closes it
    // again before this returns: a menu still open when the next keys come
    // would be among the windows they find shown, and the next Alt+F, which
    // shows the same window again, would never be seen answered.
    std::optional<Clock::time_point> answersAltF(std::chrono::seconds bound)
    {
        const std::set<unsigned long> shownBefore = mappedWindowIds(display());
        pressKey(display(), window->id, XK_f, Mod1Mask);
        std::optional<Clock::time_point> answered;
        for (const Clock::time_point giveUp = Clock::now() + bound; !answered && Clock::now() < giveUp;) {
            if (!isSubset(mappedWindowIds(display()), shownBefore)) answered = Clock::now();
            else std::this_thread::sleep_for(10ms);
        }
        if (answered) closeWhatTheKeyShowed(shownBefore);
        return answered;
    }

    // SIGTERM: the seconds to the exit, and of those the seconds after the
    // last file the end wrote (the home watched every 20 ms, so the figure is
    // at most that much too large).
    std::pair<double, double> end()
    {
        const Clock::time_point asked = Clock::now();
        Snapshot files = snapshotOf(home());
        Clock::time_point lastWritten = asked;
        m_program->signal(SIGTERM);
        for (;;) {
            if (Clock::now() - asked > 600s) throw std::runtime_error("no end ten minutes after SIGTERM");
            const bool ended = m_program->waitForExit(20ms).has_value();
            Snapshot next = snapshotOf(home());
            if (writtenBetween(files, next).files > 0) lastWritten = Clock::now();
            files = std::move(next);
            if (ended) break;
        }
        const Clock::time_point exited = Clock::now();
        return {secondsSince(asked, exited), secondsSince(lastWritten, exited)};
    }

    std::optional<TopLevelWindow> window;
    // When the program was started, and when its start-up dialog was seen gone.
    Clock::time_point started, startupEnded;

private:
    // Escape, and every window shown since the moment gone.
    void closeWhatTheKeyShowed(const std::set<unsigned long>& shownBefore)
    {
        pressKey(display(), window->id, XK_Escape);
        const Clock::time_point giveUp = Clock::now() + 60s;
        while (!isSubset(mappedWindowIds(display()), shownBefore)) {
            if (Clock::now() > giveUp) throw std::runtime_error("the File menu stayed open after Escape");
            std::this_thread::sleep_for(10ms);
        }
    }

    PrivateDisplay m_display;
    RemovedFolder m_home;
    size_t m_quotesBefore;
    std::optional<ProgramRun> m_program;
};

// Polls the home until no file has changed for the quiet time (a minute
// when none changes at all): the moment the last one changed, and the files
// then.
std::pair<Clock::time_point, Snapshot> lastWrite(const std::string& home, Clock::time_point from,
                                                 std::chrono::milliseconds quiet)
{
    Snapshot now = snapshotOf(home);
    Clock::time_point changed = from;
    for (;;) {
        std::this_thread::sleep_for(20ms);
        Snapshot next = snapshotOf(home);
        if (writtenBetween(now, next).files > 0) changed = Clock::now();
        now = std::move(next);
        if (Clock::now() - changed >= (changed == from ? std::chrono::milliseconds(60s) : quiet)) return {changed, now};
    }
}

// ---------------------------------------------------------------- the benchmarks

void setCounters(benchmark::State& state, const std::string& prefix, const std::map<std::string, double>& values)
{
    for (const auto& [name, value] : values) state.counters[prefix + name] = value;
}

// The programs of an iteration, in turns when a baseline is named.
std::vector<std::pair<std::string, std::string>> programsOf(int iteration)
{
    std::vector<std::pair<std::string, std::string>> programs{{"", builtProgram()}};
    if (!baselineProgram().empty()) programs.emplace_back("baseline_", baselineProgram());
    if (iteration % 2 == 1) std::swap(programs.front(), programs.back());
    return programs;
}

std::map<std::string, double> saveAndEnd(const std::string& prepared, const std::string& program, const Site& site)
{
    Run run(prepared, program, site);
    const Snapshot before = snapshotOf(run.home());
    pressKey(run.display(), run.window->id, XK_w, ControlMask);
    const std::optional<TopLevelWindow> dialog = run.program().waitForWindow("Add New Watchlist", 120s);
    if (!dialog) throw std::runtime_error("no new watchlist dialog");
    typeInto(run.display(), dialog->id, "mining");
    const Clock::time_point confirmed = Clock::now();
    pressKey(run.display(), dialog->id, XK_Return);
    const auto [saved, afterSave] = lastWrite(run.home(), confirmed, 3000ms);
    const Written save = writtenBetween(before, afterSave);
    pressKey(run.display(), run.window->id, XK_r, ControlMask);
    run.awaitPricePass(site);
    const Snapshot beforeEnd = snapshotOf(run.home());
    const auto [endSeconds, afterLastWrite] = run.end();
    const Written end = writtenBetween(beforeEnd, snapshotOf(run.home()));
    return {{"save_MB", save.megabytes},       {"save_files", save.files}, {"save_daily_files", save.dailyFiles},
            {"save_s", secondsSince(confirmed, saved)}, {"end_MB", end.megabytes},   {"end_files", end.files},
            {"end_daily_files", end.dailyFiles}, {"end_s", endSeconds},
            {"end_after_last_write_s", afterLastWrite}, {"load_average", loadAverage()}};
}

void BM_SaveAndEndAfterAPricePass(benchmark::State& state)
{
    Site site;
    const std::string& prepared = preparedHome(int(state.range(0)), site);
    static int iteration = 0; // the turns go on from repetition to repetition
    for (auto _ : state) {
        for (const auto& [prefix, program] : programsOf(iteration))
            setCounters(state, prefix, saveAndEnd(prepared, program, site));
        ++iteration;
    }
}
BENCHMARK(BM_SaveAndEndAfterAPricePass)->Arg(20)->Arg(200)->Iterations(1)->Unit(benchmark::kSecond);

// The toolbar is the window's one row of many children; its widest child is
// the view-date field, and "Back a day" stands left of it.
struct Place
{
    int x = 0, y = 0;
};
struct ViewDateControls
{
    Place field;
    Place backADay;
};

Place middleOf(Display* connection, Window window, const XWindowAttributes& attributes)
{
    Window child = 0;
    Place place;
    XTranslateCoordinates(connection, window, DefaultRootWindow(connection), attributes.width / 2,
                          attributes.height / 2, &place.x, &place.y, &child);
    return place;
}

std::optional<ViewDateControls> viewDateControls(const std::string& displayName, unsigned long mainWindow)
{
    Display* connection = XOpenDisplay(displayName.c_str());
    if (!connection) return std::nullopt;
    Window busiest = 0;
    unsigned most = 0;
    std::function<void(Window)> walk = [&](Window window) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(connection, window, &root, &parent, &children, &count)) return;
        if (count > most) {
            most = count;
            busiest = window;
        }
        for (unsigned i = 0; i < count; ++i) walk(children[i]);
        if (children) XFree(children);
    };
    walk(Window(mainWindow));
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::optional<ViewDateControls> controls;
    if (busiest && XQueryTree(connection, busiest, &root, &parent, &children, &count) && count > 0) {
        std::vector<XWindowAttributes> widgets(count);
        size_t widest = 0;
        for (unsigned i = 0; i < count; ++i) {
            XGetWindowAttributes(connection, children[i], &widgets[i]);
            if (widgets[i].width > widgets[widest].width) widest = i;
        }
        std::optional<size_t> left;
        for (unsigned i = 0; i < count; ++i)
            if (widgets[i].map_state == IsViewable && widgets[i].x < widgets[widest].x &&
                (!left || widgets[i].x > widgets[*left].x))
                left = i;
        if (left)
            controls = ViewDateControls{middleOf(connection, children[widest], widgets[widest]),
                                        middleOf(connection, children[*left], widgets[*left])};
    }
    if (children) XFree(children);
    XCloseDisplay(connection);
    return controls;
}

void clickAt(const std::string& displayName, const Place& place)
{
    Display* connection = XOpenDisplay(displayName.c_str());
    if (!connection) return;
    XTestFakeMotionEvent(connection, DefaultScreen(connection), place.x, place.y, CurrentTime);
    XTestFakeButtonEvent(connection, 1, True, CurrentTime);
    XTestFakeButtonEvent(connection, 1, False, CurrentTime);
    XSync(connection, False);
    XCloseDisplay(connection);
}

// The view date set to 1 July of this year through the calendar the field
// opens (a month back per Page Up, a day per Left), the refresh after it
// waited for.
void viewFirstOfJuly(Run& run, const Place& field)
{
    clickAt(run.display(), field);
    const std::optional<TopLevelWindow> calendar = run.program().waitForWindow("Choose the date", 120s);
    if (!calendar) throw std::runtime_error("no calendar");
    const Date today = Date::systemToday();
    for (int month = today.month(); month > 7; --month) pressKey(run.display(), calendar->id, XK_Page_Up);
    for (int day = today.day(); day > 1; --day) pressKey(run.display(), calendar->id, XK_Left);
    pressKey(run.display(), calendar->id, XK_Return);
    if (!run.program().waitWhileShown(calendar->id, 120s) || !run.answersAltF(600s))
        throw std::runtime_error("no answer after the calendar");
}

std::map<std::string, double> viewDateStep(const std::string& prepared, const std::string& program, Site& site,
                                           int lateMs, bool fromFirstOfJuly)
{
    Run run(prepared, program, site);
    std::optional<ViewDateControls> controls = viewDateControls(run.display(), run.window->id);
    if (!controls) throw std::runtime_error("no view-date controls");
    if (fromFirstOfJuly) {
        viewFirstOfJuly(run, controls->field);
        controls = viewDateControls(run.display(), run.window->id); // the field shows a date now
    }
    const size_t historyBefore = site.requestsFor(FixtureQuoteSite::HistoryPath);
    site.lateBy(lateMs);
    const Clock::time_point clicked = Clock::now();
    clickAt(run.display(), controls->backADay);
    const std::optional<Clock::time_point> answered = run.answersAltF(600s);
    const size_t requests = site.requestsFor(FixtureQuoteSite::HistoryPath) - historyBefore;
    site.lateBy(0);
    if (!answered) throw std::runtime_error("no answer ten minutes after the step");
    run.end();
    return {{"step_s", secondsSince(clicked, *answered)},
            {"history_requests", double(requests)},
            {"load_average", loadAverage()}};
}

void emptyTheCache(const std::string& home)
{
    fs::remove_all(productFolder(home) + "/Cache");
}

// What one run of a program on a copy of the prepared home measures.
using Measure = std::function<std::map<std::string, double>(const std::string& prepared,
                                                            const std::string& program, Site& site)>;

// The runs of the benchmark's iterations on the home of so many portfolios,
// the programs taking turns.
void measurePortfolios(benchmark::State& state, int portfolios, const Measure& measure)
{
    Site site;
    const std::string& prepared = preparedHome(portfolios, site);
    static int iteration = 0; // the turns go on from repetition to repetition
    for (auto _ : state) {
        for (const auto& [prefix, program] : programsOf(iteration))
            setCounters(state, prefix, measure(prepared, program, site));
        ++iteration;
    }
}

void BM_ViewDateStep(benchmark::State& state)
{
    measurePortfolios(state, 20, [&](const std::string& prepared, const std::string& program, Site& site) {
        return viewDateStep(prepared, program, site, int(state.range(0)), state.range(1) != 0);
    });
}
BENCHMARK(BM_ViewDateStep)
    ->ArgNames({"late_ms", "from_1_july"})
    ->ArgsProduct({{0, 1000}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// The moment the last history page was answered: once no request has come
// for the quiet time past the lateness.
Clock::time_point lastHistoryAnswer(const Site& site, int lateMs)
{
    const auto quiet = std::chrono::milliseconds(3000 + lateMs);
    size_t seen = site.requestsFor(FixtureQuoteSite::HistoryPath);
    Clock::time_point last = Clock::now();
    for (Clock::time_point giveUp = last + 1800s; Clock::now() < giveUp;) {
        std::this_thread::sleep_for(50ms);
        const size_t now = site.requestsFor(FixtureQuoteSite::HistoryPath);
        if (now != seen) {
            seen = now;
            last = Clock::now();
        } else if (Clock::now() - last >= quiet) {
            return last + std::chrono::milliseconds(lateMs);
        }
    }
    throw std::runtime_error("history pages still asked for after half an hour");
}

// How long the window is deaf after the keys: until Alt+F opens the File
// menu, which is closed again before the next keys.
double deafAfter(Run& run, Clock::time_point pressed)
{
    const std::optional<Clock::time_point> answered = run.answersAltF(1800s);
    if (!answered) throw std::runtime_error("no answer half an hour after the keys");
    return secondsSince(pressed, *answered);
}

std::map<std::string, double> firstShowOfTheTables(const std::string& prepared, const std::string& program,
                                                   Site& site, int lateMs, bool keepCache)
{
    Run run(prepared, program, site, keepCache ? nullptr : emptyTheCache);
    const size_t historyBefore = site.requestsFor(FixtureQuoteSite::HistoryPath);
    site.lateBy(lateMs);
    const Clock::time_point tabbed = Clock::now();
    pressKey(run.display(), run.window->id, XK_Tab, ControlMask);
    const double watchlistsDeaf = deafAfter(run, tabbed);
    pressKey(run.display(), run.window->id, XK_Tab, ControlMask | ShiftMask);
    pressKey(run.display(), run.window->id, XK_Down);
    pressKey(run.display(), run.window->id, XK_Right);
    const Clock::time_point shown = Clock::now();
    pressKey(run.display(), run.window->id, XK_Down);
    const double holdingsDeaf = deafAfter(run, shown);
    const Clock::time_point filled = lastHistoryAnswer(site, lateMs);
    const size_t requests = site.requestsFor(FixtureQuoteSite::HistoryPath) - historyBefore;
    site.lateBy(0);
    run.end();
    return {{"watchlists_deaf_s", watchlistsDeaf},
            {"holdings_deaf_s", holdingsDeaf},
            {"filled_s", std::max(0.0, secondsSince(tabbed, filled))},
            {"history_requests", double(requests)},
            {"load_average", loadAverage()}};
}

void BM_FirstShowOfTheTables(benchmark::State& state)
{
    measurePortfolios(state, 20, [&](const std::string& prepared, const std::string& program, Site& site) {
        return firstShowOfTheTables(prepared, program, site, int(state.range(0)), state.range(1) != 0);
    });
}
BENCHMARK(BM_FirstShowOfTheTables)
    ->ArgNames({"late_ms", "cache"})
    ->ArgsProduct({{0, 1000}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// ---------------------------------------------------------------- prices behind a queue of closes

constexpr int lateHistoryMs = 1000;
constexpr int lateQuoteMs = 500;
constexpr size_t pagesWatched = 200;
// The days a start after a week away builds again.
constexpr int daysAway = 7;

// The processor time the program's GUI thread (its first) has had so far,
// from its utime and stime: the fields 14 and 15 of its stat, counted after
// the name in parentheses, which may hold spaces.
double guiThreadCpuSeconds(pid_t pid)
{
    const std::string thread = std::to_string(pid);
    std::ifstream stat("/proc/" + thread + "/task/" + thread + "/stat");
    std::string line;
    if (!std::getline(stat, line) || line.rfind(')') == std::string::npos)
        throw std::runtime_error("the GUI thread's stat cannot be read");
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string skipped;
    for (int field = 3; field < 14; ++field) fields >> skipped;
    double user = 0, system = 0;
    fields >> user >> system;
    return (user + system) / double(::sysconf(_SC_CLK_TCK));
}

// The home as a start after a week away finds it: the daily records' last
// week and the price cache gone, so that the start-up builds those days
// again from history pages the site must send.
void forgetTheLastWeek(const std::string& home)
{
    emptyTheCache(home);
    const std::string end = "</SharePortfolioCapitalRecord>";
    for (const auto& entry : fs::directory_iterator(productFolder(home) + "/Data")) {
        const std::string path = entry.path().string();
        if (!isDailyRecords(path)) continue;
        std::string text = readFile(path);
        const size_t close = text.rfind(end);
        size_t cut = close;
        for (int day = 0; day < daysAway && cut != std::string::npos && cut > 0; ++day)
            cut = text.rfind("<DayCap>", cut - 1);
        if (close == std::string::npos || cut == std::string::npos) continue;
        text.erase(cut, close - cut);
        writeFile(path, text);
    }
}

// The Watchlists page first shown (Ctrl+Tab) with the price cache emptied,
// the site answering each page a second late; once its first close has been
// asked for, Ctrl+R.
std::map<std::string, double> refreshWithClosesQueued(const std::string& prepared, const std::string& program,
                                                      Site& site)
{
    Run run(prepared, program, site, emptyTheCache);
    site.lateBy(lateHistoryMs);
    const Clock::time_point tabbed = Clock::now();
    pressKey(run.display(), run.window->id, XK_Tab, ControlMask);
    if (!site.firstAskedAfter(FixtureQuoteSite::HistoryPath, tabbed, 300s))
        throw std::runtime_error("the Watchlists page asked for no close");
    const Clock::time_point refreshed = Clock::now();
    pressKey(run.display(), run.window->id, XK_r, ControlMask);
    const std::optional<Clock::time_point> quoted =
        site.firstAskedAfter(FixtureQuoteSite::QuotePath, refreshed, 1800s);
    site.lateBy(0);
    if (!quoted) throw std::runtime_error("no quote asked for half an hour after Ctrl+R");
    return {{"first_quote_s", secondsSince(refreshed, *quoted)},
            {"history_requests_before", double(site.askedBetween(FixtureQuoteSite::HistoryPath, refreshed, *quoted))},
            {"load_average", loadAverage()}};
}

void BM_RefreshWithClosesQueued(benchmark::State& state)
{
    measurePortfolios(state, int(state.range(0)), refreshWithClosesQueued);
}
BENCHMARK(BM_RefreshWithClosesQueued)
    ->ArgName("portfolios")
    ->Arg(20)
    ->Arg(200)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// The GUI thread's processor time and the clock at the last page seen answered.
struct PagesSeen
{
    size_t pages = 0;
    Clock::time_point at;
    double cpuSeconds = 0;
};

// The Watchlists page first shown with the price cache emptied, the site
// answering each page a second late; then Alt+F and Escape again and again,
// a fifth of a second apart, until 200 pages have been answered or the site
// has gone quiet.
std::map<std::string, double> keysWhilePagesCome(const std::string& prepared, const std::string& program,
                                                 Site& site)
{
    Run run(prepared, program, site, emptyTheCache);
    const pid_t pid = run.program().pid();
    site.lateBy(lateHistoryMs);
    const Clock::time_point tabbed = Clock::now();
    PagesSeen last{0, tabbed, guiThreadCpuSeconds(pid)};
    const double cpuBefore = last.cpuSeconds;
    pressKey(run.display(), run.window->id, XK_Tab, ControlMask);
    std::vector<double> waits{deafAfter(run, tabbed)};
    const auto quiet = std::chrono::milliseconds(3000 + lateHistoryMs);
    for (;;) {
        const size_t pages = site.historyAnsweredSince(tabbed);
        if (pages > last.pages) last = {pages, Clock::now(), guiThreadCpuSeconds(pid)};
        if (pages >= pagesWatched || site.historyQuietSince(tabbed, quiet)) break;
        std::this_thread::sleep_for(200ms);
        waits.push_back(deafAfter(run, Clock::now()));
    }
    site.lateBy(0);
    std::sort(waits.begin(), waits.end());
    return {{"gui_busy_share", (last.cpuSeconds - cpuBefore) / std::max(1e-3, secondsSince(tabbed, last.at))},
            {"slowest_key_s", waits.back()},
            {"key_p90_s", waits[waits.size() * 9 / 10]},
            {"keys", double(waits.size())},
            {"history_pages", double(last.pages)},
            {"pages_s", secondsSince(tabbed, last.at)},
            {"load_average", loadAverage()}};
}

void BM_KeysWhilePagesCome(benchmark::State& state)
{
    measurePortfolios(state, int(state.range(0)), keysWhilePagesCome);
}
BENCHMARK(BM_KeysWhilePagesCome)
    ->ArgName("portfolios")
    ->Arg(20)
    ->Arg(200)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// The Watchlists page first shown with the price cache emptied, every
// history page late by as much; once the window answers again, the GUI
// thread's processor time while the pages come, nothing pressed. Late pages
// are counted to the 60th: every page the page queued would take minutes.
constexpr size_t latePagesCounted = 60;

std::map<std::string, double> guiWhilePagesCome(const std::string& prepared, const std::string& program, Site& site,
                                                int lateMs)
{
    Run run(prepared, program, site, emptyTheCache);
    const pid_t pid = run.program().pid();
    site.lateBy(lateMs);
    const Clock::time_point tabbed = Clock::now();
    pressKey(run.display(), run.window->id, XK_Tab, ControlMask);
    deafAfter(run, tabbed);
    const Clock::time_point shown = Clock::now();
    const double cpuBefore = guiThreadCpuSeconds(pid);
    Clock::time_point lastAnswered = shown;
    size_t answered = 0;
    const auto quiet = std::chrono::milliseconds(3000 + lateMs);
    for (;;) {
        const size_t pages = site.historyAnsweredAfter(shown);
        if (pages > answered) {
            answered = pages;
            lastAnswered = Clock::now();
        }
        if ((lateMs > 0 && pages >= latePagesCounted) || site.historyQuietSince(shown, quiet)) break;
        std::this_thread::sleep_for(20ms);
    }
    // An idle window uses no processor time: read later, the figure is the
    // one at the end of the second after the last page.
    const Clock::time_point settled = lastAnswered + 1s;
    std::this_thread::sleep_until(settled);
    const double cpu = guiThreadCpuSeconds(pid) - cpuBefore;
    const size_t pages = site.historyAnsweredAfter(shown);
    site.lateBy(0);
    run.end();
    return {{"gui_ms_per_page", cpu * 1000.0 / double(std::max<size_t>(1, pages))},
            {"gui_busy_share", cpu / secondsSince(shown, settled)},
            {"history_pages", double(pages)},
            {"pages_s", secondsSince(shown, lastAnswered)},
            {"load_average", loadAverage()}};
}

void BM_GuiWhilePagesCome(benchmark::State& state)
{
    measurePortfolios(state, int(state.range(0)), [&](const std::string& prepared, const std::string& program,
                                                      Site& site) {
        return guiWhilePagesCome(prepared, program, site, int(state.range(1)));
    });
}
BENCHMARK(BM_GuiWhilePagesCome)
    ->ArgNames({"portfolios", "late_ms"})
    ->ArgsProduct({{200}, {0, 1000}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// A start after a week away, history pages a second late and quotes half a
// second: the quotes asked from the start to a minute after the start-up's
// end, and when the first was.
std::map<std::string, double> firstQuoteAfterSlowStartup(const std::string& prepared, const std::string& program,
                                                         Site& site)
{
    constexpr auto bound = 900s;
    site.historyLateMs = lateHistoryMs;
    site.quoteLateMs = lateQuoteMs;
    Run run(prepared, program, site, forgetTheLastWeek, Run::FirstPass::notAwaited);
    const std::optional<Clock::time_point> quoted =
        site.firstAskedAfter(FixtureQuoteSite::QuotePath, run.started, bound);
    std::this_thread::sleep_until(run.startupEnded + 60s);
    site.lateBy(0);
    const auto asked = [&](const std::string& path, Clock::time_point to) {
        return double(site.askedBetween(path, run.started, to));
    };
    return {{"startup_s", secondsSince(run.started, run.startupEnded)},
            {"history_requests_in_startup", asked(FixtureQuoteSite::HistoryPath, run.startupEnded)},
            {"quotes_in_startup", asked(FixtureQuoteSite::QuotePath, run.startupEnded)},
            {"quotes_by_a_minute_after", asked(FixtureQuoteSite::QuotePath, run.startupEnded + 60s)},
            {"first_quote_s", quoted ? secondsSince(run.started, *quoted) : double(bound.count())},
            {"load_average", loadAverage()}};
}

void BM_FirstQuoteAfterSlowStartup(benchmark::State& state)
{
    measurePortfolios(state, int(state.range(0)), firstQuoteAfterSlowStartup);
}
BENCHMARK(BM_FirstQuoteAfterSlowStartup)
    ->ArgName("portfolios")
    ->Arg(20)
    ->Arg(200)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace
