// The whole program against a quote site that drips, floods or lies: it stays
// answering, ends within seconds when asked (during its start-up too, while
// the GUI thread waits on a page; seconds that a busy machine stretches as it
// stretched the program's start) and asks the site nothing more, keeps its
// memory small, and the closes it had cached are still the site's own
// afterwards. The site's time limits are shortened through the program's
// environment so that each case takes seconds.
#include "ProgramRun.h"

#include "foundation/Date.h"
#include "internet/http/CurlHTTPClient.h"
#include "support/FixtureQuoteSite.h"
#include "support/FixtureWebServer.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

using Clock = std::chrono::steady_clock;

const std::string heldCode = "KVL.AX";
const std::string mainTitle = "Korvel";
const std::string startupTitle = "Korvel startup";
constexpr int heldDays = 14;
// The daily records reach back to the deposit, and their build looks a day further.
constexpr int recordedDays = 35;
constexpr long memoryBoundKB = 500 * 1024;
constexpr auto keyBound = std::chrono::seconds(1);

Date hostileSiteDaysAgo(int days)
{
    Date day = Date::systemToday();
    day.addDays(-days);
    return day;
}

std::string cents(double price)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", price);
    return text;
}

// The site's own price of the held code today: its quote page and its history
// row of today give the same.
std::string honestPrice()
{
    return cents(FixtureQuoteSite::closeOn(heldCode, Date::systemToday()));
}

std::string dayText(const Date& day)
{
    return day.toString(0).toUTF8();
}

// A portfolio holding the code since a fortnight ago, so that the start-up
// asks the site for its older prices on the GUI thread.
std::string recordsWithHolding()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE Portfolios SYSTEM \"Korvel Records.dtd\">\n<Portfolios><SharePortfolio><String>Growth</String>"
           "<HeldShares><HeldShare><String>" +
           heldCode + "</String><BuyEvent><Date>" + dayText(hostileSiteDaysAgo(heldDays)) +
           "</Date><Constant>100.00</Constant><Constant>10.0000</Constant><Constant>0.00</Constant></BuyEvent>"
           "<Constant></Constant><Constant></Constant><Constant></Constant></HeldShare></HeldShares>"
           "<SoldShares></SoldShares><Dividends></Dividends><CashReserve><CashEvent><Date>" +
           dayText(hostileSiteDaysAgo(30)) +
           "</Date><Constant>5000.00</Constant><Constant>4</Constant><String>DEPOSIT</String></CashEvent>"
           "</CashReserve></SharePortfolio></Portfolios>";
}

std::string cachedDay(const Date& day, const std::string& close, const std::string& volume)
{
    return "<ShareValue><Date>" + dayText(day) + "</Date><Constant>" + close + "</Constant><Constant>" + close +
           "</Constant><Constant>" + close + "</Constant><Constant>" + volume + "</Constant></ShareValue>";
}

// The closes of the days the portfolio has records for, as the site's history
// gave them, and today's as its quote page did: the daily records need no
// request, the watchlist's older days do.
std::string cacheOfTheHoldingsDays()
{
    std::string days;
    for (int age = recordedDays; age > 0; --age)
        days += cachedDay(hostileSiteDaysAgo(age), cents(FixtureQuoteSite::closeOn(heldCode, hostileSiteDaysAgo(age))),
                          "1000");
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE ShareValues SYSTEM \"Korvel Share Cache.dtd\">\n<ShareValues><String>" +
           heldCode + "</String>" + days + cachedDay(Date::systemToday(), honestPrice(), "0") + "</ShareValues>";
}

// The close the cache file holds for the day; none when it has no such day.
std::optional<double> cachedClose(const std::string& file, const Date& day)
{
    const std::string opening = "<ShareValue><Date>" + dayText(day) + "</Date><Constant>";
    const size_t at = file.find(opening);
    if (at == std::string::npos) return std::nullopt;
    return std::strtod(file.c_str() + at + opening.size(), nullptr);
}

std::string garbage(size_t bytes)
{
    std::mt19937 random(42);
    std::string text(bytes, '\0');
    for (char& byte : text) byte = char(random() & 0xFF);
    return text;
}

std::string hundredYearsOfHistory()
{
    return FixtureQuoteSite::historyPage({heldCode, "Korvel Test", "Australia", honestPrice()},
                                        hostileSiteDaysAgo(36525), Date::systemToday(), 0);
}

std::string hundredThousandRows()
{
    return FixtureQuoteSite::historyPage({heldCode, "Korvel Test", "Australia", honestPrice()},
                                        hostileSiteDaysAgo(140000), Date::systemToday(), 100000);
}

void dripEach(FixtureWebServer& server, const std::vector<const char*>& paths)
{
    const std::string page = FixtureQuoteSite::quotePage({heldCode, "Korvel Test", "Australia", honestPrice()});
    for (const char* path : paths) server.trickle(path, page + std::string(4000, ' '), std::chrono::seconds(1));
}

const std::vector<const char*> everyPage = {FixtureQuoteSite::QuotePath, FixtureQuoteSite::HistoryPath,
                                            FixtureQuoteSite::SearchPath};

struct HostileCase
{
    const char* name;
    // The price text of the held code's quote page.
    std::string price;
    std::function<void(FixtureWebServer&)> hostility;
    // The requests the site sees for one fetch: each hop of a redirect is one.
    size_t requestsPerFetch = 1;
};

void PrintTo(const HostileCase& hostile, std::ostream* out)
{
    *out << hostile.name;
}

std::vector<HostileCase> hostileCases()
{
    return {
        {"DripsEveryPage", honestPrice(), [](FixtureWebServer& server) { dripEach(server, everyPage); }},
        {"DripsTheCurrentPrice", honestPrice(),
         [](FixtureWebServer& server) { dripEach(server, {FixtureQuoteSite::QuotePath}); }},
        {"DripsTheHistory", honestPrice(),
         [](FixtureWebServer& server) { dripEach(server, {FixtureQuoteSite::HistoryPath}); }},
        {"SendsATwoGigabytePage", honestPrice(),
         [](FixtureWebServer& server) {
             for (const char* path : everyPage) server.flood(path, std::uint64_t(2) << 30);
         }},
        {"RedirectsInALoop", honestPrice(),
         [](FixtureWebServer& server) {
             for (const char* path : everyPage) server.redirect(path, path);
         },
         1 + CurlHTTPClient::MaxRedirects},
        {"SendsGarbageBytes", honestPrice(),
         [](FixtureWebServer& server) {
             for (const char* path : everyPage) server.page(path, garbage(64 * 1024));
         }},
        {"WritesThePriceAs1e308", "1e308", [](FixtureWebServer&) {}},
        {"ListsAHundredYearsWithTwoDigitYears", honestPrice(),
         [](FixtureWebServer& server) { server.page(FixtureQuoteSite::HistoryPath, hundredYearsOfHistory()); }},
        {"ListsAHundredThousandRows", honestPrice(),
         [](FixtureWebServer& server) { server.page(FixtureQuoteSite::HistoryPath, hundredThousandRows()); }},
    };
}

class HostileQuoteSite : public testing::TestWithParam<HostileCase>
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
        const std::string suppressions = std::string(KORVEL_TEST_FIXTURES) + "/../support/lsan.supp";
        setenv("LSAN_OPTIONS", ("suppressions=" + suppressions + ":print_suppressions=0").c_str(), 0);
        site.addQuote({heldCode, "Korvel Test", "Australia", GetParam().price});
        GetParam().hostility(server);
    }

    // A home of its own for each run: what one run remembers of the site
    // must not spare the next its requests.
    std::string freshHome()
    {
        homes.emplace_back();
        const std::string home = homes.back().path();
        prepareProgramHome(home);
        const std::string product = home + "/.local/share/Brindlemoor/Korvel";
        std::filesystem::create_directories(product + "/Config");
        std::filesystem::create_directories(product + "/Cache");
        site.writeLocatorFiles(product + "/Config");
        writeFile(product + "/Data/Portfolios.xml", recordsWithHolding());
        writeFile(cacheFile(home), cacheOfTheHoldingsDays());
        return home;
    }

    static std::string cacheFile(const std::string& home)
    {
        return home + "/.local/share/Brindlemoor/Korvel/Cache/PriceCache." + heldCode + ".xml";
    }

    // The address sanitizer keeps up to 256 MB of freed memory out of use to
    // catch late uses; that is the sanitizer's memory, not the program's, so
    // its keep is made small for the measure of the program's peak.
    std::unique_ptr<ProgramRun> start(const std::string& home)
    {
        const char* sanitizer = std::getenv("ASAN_OPTIONS");
        const std::string sanitizerOptions = std::string("ASAN_OPTIONS=") + (sanitizer ? sanitizer : "") +
                                             ":quarantine_size_mb=16:thread_local_quarantine_size_kb=256";
        return std::make_unique<ProgramRun>(display.name(), home, ProgramRun::defaultProgram(),
                                            std::vector<std::string>{"KORVEL_HTTP_TIME_LIMIT_MS=3000",
                                                                     "KORVEL_HTTP_RECEIVE_TIMEOUT_MS=2000",
                                                                     sanitizerOptions});
    }

    // Within the bound of a request served at once (ProgramRun::endBound).
    static void expectEndsSoon(ProgramRun& program, const char* how)
    {
        const Clock::time_point asked = Clock::now();
        const std::optional<int> status = program.waitForExit(std::chrono::seconds(120));
        ASSERT_TRUE(status) << "still running two minutes after " << how;
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - asked);
        EXPECT_LT(took.count(), program.endBound().count()) << "ms: ended, but slowly, after " << how;
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
            << how << ": status " << *status << "\n" << program.standardError();
    }

    // A key that opens the File menu: its pane shows within the bound, and
    // Escape closes it again.
    bool answersAKey(unsigned long window) const
    {
        const size_t shownBefore = mappedTopLevelWindows(display.name()).size();
        pressKey(display.name(), window, XK_f, Mod1Mask);
        const Clock::time_point deadline = Clock::now() + keyBound;
        while (Clock::now() < deadline) {
            const std::vector<TopLevelWindow> shown = mappedTopLevelWindows(display.name());
            if (shown.size() > shownBefore) {
                pressKey(display.name(), shown.back().id, XK_Escape);
                pressKey(display.name(), window, XK_Escape);
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    std::string shownTitles() const
    {
        std::string titles;
        for (const TopLevelWindow& shown : mappedTopLevelWindows(display.name())) titles += "\"" + shown.title + "\" ";
        return titles;
    }

    PrivateDisplay display;
    FixtureWebServer server;
    FixtureQuoteSite site{server};
    std::deque<TemporaryFolder> homes;
};

// The program runs on with the site hostile: its window answers, memory stays
// small, the close box ends it, and the closes it saved are the site's own.
TEST_P(HostileQuoteSite, TheRunningProgramAnswersEndsAndKeepsTheSitesCloses)
{
    const std::string home = freshHome();
    std::unique_ptr<ProgramRun> program = start(home);
    ASSERT_TRUE(program->started());
    const std::optional<TopLevelWindow> window = program->waitForWindow(mainTitle, std::chrono::seconds(90), 400);
    ASSERT_TRUE(window) << "no main window\n" << program->standardError();
    ASSERT_TRUE(program->waitForWindow(startupTitle, std::chrono::seconds(10)));
    ASSERT_TRUE(program->waitWhileWindow(startupTitle, std::chrono::seconds(120))) << "the start-up never ended";
    // The updater's first cycle meets the site meanwhile.
    const Clock::time_point settle = Clock::now() + std::chrono::seconds(4);
    while (Clock::now() < settle) {
        ASSERT_FALSE(program->waitForExit(std::chrono::milliseconds(100))) << program->standardError();
    }
    EXPECT_TRUE(answersAKey(window->id)) << "no answer to a key within a second; windows: " << shownTitles();
    const std::optional<long> peak = program->peakMemoryKB();
    ASSERT_TRUE(peak);
    EXPECT_LT(*peak, memoryBoundKB) << "peak memory in kB";
    const size_t askedBeforeTheClose = server.requests().size();
    closeWindow(display.name(), window->id);
    expectEndsSoon(*program, "the close box");
    // The end asks the site nothing: at most a fetch already on its way.
    EXPECT_LE(server.requests().size(), askedBeforeTheClose + GetParam().requestsPerFetch) << "the end asked the site";

    const std::string cache = readFile(cacheFile(home));
    EXPECT_EQ(cachedClose(cache, Date::systemToday()), std::strtod(honestPrice().c_str(), nullptr)) << cache;
    EXPECT_EQ(cachedClose(cache, hostileSiteDaysAgo(7)), FixtureQuoteSite::closeOn(heldCode, hostileSiteDaysAgo(7)))
        << cache;
    EXPECT_FALSE(cachedClose(cache, hostileSiteDaysAgo(36525 - 7))) << "no day outside the windows asked for is kept";
}

// A request to end while the start-up waits on the site, on the GUI thread,
// is served within seconds: SIGTERM, and the window's close box.
TEST_P(HostileQuoteSite, ASignalOrTheCloseBoxDuringTheStartUpEndsTheProgram)
{
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "the close box" : "SIGTERM");
        const size_t requestsBefore = server.requests().size();
        std::unique_ptr<ProgramRun> program = start(freshHome());
        ASSERT_TRUE(program->started());
        const std::optional<TopLevelWindow> window =
            program->waitForWindow(mainTitle, std::chrono::seconds(60), 400);
        ASSERT_TRUE(window) << "no main window\n" << program->standardError();
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(60);
        while (server.requests().size() == requestsBefore && Clock::now() < deadline) {
            ASSERT_FALSE(program->waitForExit(std::chrono::milliseconds(20))) << program->standardError();
        }
        ASSERT_GT(server.requests().size(), requestsBefore) << "the site was never asked";
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (closeBox)
            closeWindow(display.name(), window->id);
        else
            program->signal(SIGTERM);
        expectEndsSoon(*program, closeBox ? "the close box" : "SIGTERM");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileQuoteSite, testing::ValuesIn(hostileCases()),
                         [](const testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

} // namespace
