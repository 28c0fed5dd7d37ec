// One cycle of the price updater over 200 watched codes against the fixture
// quote site on 127.0.0.1, beside the same pages fetched by the HTTP client
// alone, one after another on one thread.
//
//     bench_price_updater --benchmark_min_time=10 --benchmark_repetitions=3
//
// Arguments: the site's answer delay in milliseconds (0, or 10 for a site a
// little further away than this machine), and whether recent history falls due
// in the cycle (a quote page and a 66-row history page per code).
//
// Counters, the median of the iterations (each iteration fetches the pages
// alone first, then runs one cycle):
//   cycle_ms          one cycle, from wakeUp to pricesUpdated
//   fetch_alone_ms    the same pages through the HTTP client alone
//   cycle_over_fetch  the ratio of the two
//   page_ms           one page through the HTTP client alone
//   parse_ms          the HTML parse of the fetched pages, which the cycle
//                     makes and fetch_alone_ms leaves out
//   cycle_over_fetch_parse  the cycle against fetching and parsing the pages
//   longest_wait_ms   the longest any other thread waited for the main mutex
//                     during the cycles: a thread asks for it every 100 us, so
//                     this is the longest hold of the updater seen by the GUI.
#include "foundation/MainMutex.h"
#include "foundation/Platform.h"
#include "internet/html/HTMLParser.h"
#include "internet/http/HTTPClient.h"
#include "internet/prices/KorvelInternet.h"
#include "support/FixtureQuoteSite.h"
#include "support/FixtureWebServer.h"
#include "support/TestEnvironment.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

using Clock = std::chrono::steady_clock;

const int codeCount = 200;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The middle value: on a shared machine a few iterations meet other work.
double median(std::vector<double> values)
{
    if (values.empty()) return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// Tells the benchmark when a cycle has ended.
class CycleEnd : public PriceUpdater::PricesObserver
{
public:
    void pricesUpdated() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_cycles;
        m_ended.notify_all();
    }

    int cycles()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_cycles;
    }

    bool waitFor(int cycles)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_ended.wait_for(lock, std::chrono::seconds(120), [&] { return m_cycles >= cycles; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ended;
    int m_cycles = 0;
};

// Another thread that wants the main mutex every 100 us, as a busy GUI would,
// and keeps the longest it had to wait.
class MutexProbe
{
public:
    MutexProbe() : m_thread([this] { run(); }) {}
    ~MutexProbe()
    {
        m_stop = true;
        m_thread.join();
    }

    double longestWaitMs() const { return m_longestUs.load() / 1000.0; }

private:
    void run()
    {
        while (!m_stop) {
            const Clock::time_point asked = Clock::now();
            mainMutex().lock();
            const long waitedUs = long(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - asked).count());
            mainMutex().unlock();
            if (waitedUs > m_longestUs) m_longestUs = waitedUs;
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    }

    std::atomic<bool> m_stop{false};
    std::atomic<long> m_longestUs{0};
    std::thread m_thread;
};

// A data folder of its own with the locator files pointing at a fixture site
// that knows the 200 codes and answers each page after a delay.
class Site
{
public:
    Site()
    {
        ::setenv("HOME", m_home.path().c_str(), 1);
        ::setenv("XDG_DATA_HOME", m_home.path().c_str(), 1);
        for (int i = 0; i < codeCount; ++i) {
            char code[16];
            std::snprintf(code, sizeof code, "C%03d.AX", i);
            const FixtureQuote quote{code, std::string("COMPANY ") + code, "Australia", "12.34", true, false};
            m_site.addQuote(quote);
            m_codes.push_back(String(code));
        }
        m_server.handle(FixtureQuoteSite::QuotePath, [this](const FixtureRequest& request) {
            return delayed(FixtureQuoteSite::quotePage(quoteOf(request)));
        });
        m_server.handle(FixtureQuoteSite::HistoryPath, [this](const FixtureRequest& request) {
            const auto range = FixtureQuoteSite::historyRange(request);
            return delayed(FixtureQuoteSite::historyPage(quoteOf(request), range.first, range.second, 66));
        });
        m_site.writeLocatorFiles(Platform::Instance()->configDirectory(String(u"Korvel")).toUTF8());
    }

    void setDelayMs(int ms) { m_delayMs = ms; }
    const std::vector<String>& codes() const { return m_codes; }

    std::string quoteURL(const String& code) const
    {
        return m_server.url(std::string(FixtureQuoteSite::QuotePath) + "?s=" + code.toUTF8());
    }

    std::string historyURL(const String& code, const KorvelInternet::HistoryWindow& window) const
    {
        auto part = [](const char* key, long value) { return std::string("&") + key + "=" + std::to_string(value); };
        return m_server.url(std::string(FixtureQuoteSite::HistoryPath) + "?s=" + code.toUTF8() +
                            part("a", window.start.month() - 1) + part("b", window.start.day()) +
                            part("c", window.start.year()) + part("d", window.end.month() - 1) +
                            part("e", window.end.day()) + part("f", window.end.year()) + "&g=d");
    }

private:
    FixtureQuote quoteOf(const FixtureRequest& request) const
    {
        const std::string code = queryValue(request.query, "s");
        return {code, "COMPANY " + code, "Australia", "12.34", true, false};
    }

    FixtureResponse delayed(const std::string& page) const
    {
        if (m_delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(m_delayMs.load()));
        FixtureResponse response;
        response.headers = {{"Content-Type", "text/html; charset=utf-8"}};
        response.body = page;
        return response;
    }

    TemporaryFolder m_home;
    FixtureWebServer m_server;
    FixtureQuoteSite m_site{m_server};
    std::vector<String> m_codes;
    std::atomic<int> m_delayMs{0};
};

Site& site()
{
    static Site theSite;
    return theSite;
}

void BM_UpdateCycle(benchmark::State& state)
{
    site().setDelayMs(int(state.range(0)));
    const bool withHistory = state.range(1) != 0;

    KorvelInternet* service;
    std::unique_ptr<PriceUpdater> updater;
    CycleEnd cycleEnd;
    {
        MainMutex::Lock lock(mainMutex());
        service = KorvelInternet::Instance();
        updater = std::make_unique<PriceUpdater>(service, 0);
        for (const String& code : site().codes()) updater->addCode(code);
        updater->addObserver(&cycleEnd);
    }
    // The first cycle opens the connection and reads the cache files.
    if (!cycleEnd.waitFor(1)) state.SkipWithError("the first cycle did not end");

    const std::unique_ptr<HTTPClient> client = HTTPClient::create();
    client->goOnline();
    KorvelInternet::HistoryWindow window;
    {
        MainMutex::Lock lock(mainMutex());
        window = service->historyWindow(Date(), true);
    }

    std::vector<double> cycleMs;
    std::vector<double> fetchMs;
    std::vector<double> parseMs;
    std::vector<double> ratios;
    std::vector<double> parsedRatios;
    double longestWaitMs = 0;
    for (auto _ : state) {
        double fetching = 0;
        double parsing = 0;
        auto fetchAndParse = [&](const std::string& url) {
            Clock::time_point begin = Clock::now();
            const String page = client->getPage(URL(String(url)));
            fetching += millisecondsSince(begin);
            begin = Clock::now();
            benchmark::DoNotOptimize(HTMLParser::Parse(page));
            parsing += millisecondsSince(begin);
        };
        for (const String& code : site().codes()) {
            fetchAndParse(site().quoteURL(code));
            if (withHistory) fetchAndParse(site().historyURL(code, window));
        }
        fetchMs.push_back(fetching);
        parseMs.push_back(parsing);

        const int cycles = cycleEnd.cycles();
        MutexProbe probe;
        {
            MainMutex::Lock lock(mainMutex());
            if (withHistory) updater->makeHistoryDue();
        }
        const Clock::time_point start = Clock::now();
        updater->wakeUp();
        if (!cycleEnd.waitFor(cycles + 1)) state.SkipWithError("a cycle did not end");
        cycleMs.push_back(millisecondsSince(start));
        state.SetIterationTime(cycleMs.back() / 1000.0);
        ratios.push_back(cycleMs.back() / fetchMs.back());
        parsedRatios.push_back(cycleMs.back() / (fetchMs.back() + parseMs.back()));
        longestWaitMs = std::max(longestWaitMs, probe.longestWaitMs());
    }
    const double pages = double(codeCount) * (withHistory ? 2 : 1);
    state.counters["cycle_ms"] = median(cycleMs);
    state.counters["fetch_alone_ms"] = median(fetchMs);
    state.counters["cycle_over_fetch"] = median(ratios);
    state.counters["page_ms"] = median(fetchMs) / pages;
    state.counters["parse_ms"] = median(parseMs);
    state.counters["cycle_over_fetch_parse"] = median(parsedRatios);
    state.counters["longest_wait_ms"] = longestWaitMs;

    MainMutex::Lock lock(mainMutex());
    updater.reset();
    KorvelInternet::reset();
}

} // namespace

BENCHMARK(BM_UpdateCycle)
    ->ArgNames({"delay_ms", "history"})
    ->Args({0, 0})
    ->Args({10, 0})
    ->Args({0, 1})
    ->Args({10, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

