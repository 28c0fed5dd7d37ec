// The built program asked to end at each stage of a run, in every way a
// request to end comes (the signals of a session's end, kill and Ctrl+C, the
// close box, Alt+F4): it ends with status 0 within seconds, whatever is open,
// and its records file holds every change the user confirmed. And the display
// going away under it: it saves what it holds and ends as on a request.
#include "ProgramRun.h"
#include "ReadOnlyFolder.h"
#include "StartupHome.h"

#include "foundation/Constants.h"
#include "foundation/Date.h"
#include "records/elements/XMLPortfolios.h"
#include "support/FixtureQuoteSite.h"
#include "support/FixtureWebServer.h"
#include "support/Precondition.h"
#include "support/RecordsBuilders.h"
#include "support/TestDesktop.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Korvel;
using namespace Korvel::Test;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

struct EndRequest
{
    const char* what;
    // Sends the request; mainWindow is the program's main window.
    std::function<void(ProgramRun& program, const std::string& display, unsigned long mainWindow)> send;
    // Only a window that has the keyboard hears a key: not the main window behind a modal one.
    bool needsKeyboard = false;
};

const std::vector<EndRequest>& endRequests()
{
    static const std::vector<EndRequest> requests = {
        {"SIGTERM", [](ProgramRun& program, const std::string&, unsigned long) { program.signal(SIGTERM); }},
        {"SIGHUP", [](ProgramRun& program, const std::string&, unsigned long) { program.signal(SIGHUP); }},
        {"SIGINT", [](ProgramRun& program, const std::string&, unsigned long) { program.signal(SIGINT); }},
        {"the close box",
         [](ProgramRun&, const std::string& display, unsigned long mainWindow) { closeWindow(display, mainWindow); }},
        {"Alt+F4",
         [](ProgramRun&, const std::string& display, unsigned long mainWindow) {
             pressKey(display, mainWindow, XK_F4, Mod1Mask);
         },
         true},
    };
    return requests;
}

class ProgramEnding : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
        prepareProgramHome(home.path());
    }
    std::string product() const { return home.path() + "/.local/share/Brindlemoor/Korvel"; }
    std::string records() const { return product() + "/Data/Portfolios.xml"; }

    // The main window once the start-up is done.
    TopLevelWindow startedWindow(ProgramRun& program)
    {
        const std::optional<TopLevelWindow> window = program.waitForWindow("Korvel", 60s, 500);
        EXPECT_TRUE(window) << program.standardError();
        EXPECT_TRUE(program.waitForStartupEnd(60s)) << program.standardError();
        return window.value_or(TopLevelWindow{});
    }
    std::optional<TopLevelWindow> openNewPortfolioDialog(ProgramRun& program, const TopLevelWindow& mainWindow)
    {
        const std::optional<TopLevelWindow> dialog = program.openNewPortfolioDialog(mainWindow.id, 20s);
        EXPECT_TRUE(dialog) << "Ctrl+P opened no dialog; windows:" << windowList();
        return dialog;
    }
    std::string windowList() const
    {
        std::string shown;
        for (const TopLevelWindow& window : mappedTopLevelWindows(display.name()))
            shown += " [" + window.title + " " + std::to_string(window.width) + "]";
        return shown;
    }
    // The program ends within the bound of a request served at once.
    void expectEndsWithZero(ProgramRun& program) { EXPECT_EQ(program.endFailure(program.endBound()), ""); }

    // A box of the program: a window of the main window's title, not the main window.
    std::optional<TopLevelWindow> waitForBox(ProgramRun& program, const TopLevelWindow& mainWindow,
                                             std::chrono::milliseconds timeout) const
    {
        return program.waitForBox(mainWindow.id, timeout);
    }
    // A portfolio made through the menu's command and its dialog, the user's
    // confirmed change, which the command saves at once.
    void makePortfolio(ProgramRun& program, const TopLevelWindow& mainWindow, const std::string& name)
    {
        const std::optional<TopLevelWindow> dialog = openNewPortfolioDialog(program, mainWindow);
        if (!dialog) return;
        typeInto(display.name(), dialog->id, name);
        pressKey(display.name(), dialog->id, XK_Return);
    }
    // The portfolio "zed" made while the Data folder refuses writes: the
    // failure's box is up when this returns.
    void makeAChangeTheDiskRefuses(ProgramRun& program, const TopLevelWindow& mainWindow)
    {
        makePortfolio(program, mainWindow, "zed");
        ASSERT_TRUE(waitForBox(program, mainWindow, 20s)) << "no box told of the failed save; "
                                                          << program.standardError();
    }
    // After the close box behind a box: the program answers that box itself
    // and runs the shutdown, whose progress display stays up while it saves
    // and asks. Every box the shutdown puts is answered No (Escape), as a
    // user who keeps the change would, until the shutdown is over: its
    // display gone with no box up. However long a step of the shutdown takes
    // (seconds on a busy machine), its boxes are waited for: a key pressed
    // while the shutdown still asks reaches a box that nobody answers.
    void answerTheShutdownWithNo(ProgramRun& program, const TopLevelWindow& mainWindow, int& boxesAnswered)
    {
        ASSERT_TRUE(program.waitForWindow("Korvel shutdown", 120s))
            << "the close box began no shutdown; windows:" << windowList() << "; " << program.standardError();
        const auto hangGuard = std::chrono::steady_clock::now() + 120s;
        for (;;) {
            const std::vector<TopLevelWindow> shown = mappedTopLevelWindows(display.name());
            const auto box = std::find_if(shown.begin(), shown.end(), [&](const TopLevelWindow& window) {
                return window.title == "Korvel" && window.id != mainWindow.id;
            });
            if (box != shown.end()) {
                pressKey(display.name(), box->id, XK_Escape);
                ASSERT_TRUE(program.waitWhileShown(box->id, 60s)) << "a box stayed after its Escape";
                ++boxesAnswered;
                ASSERT_LT(boxesAnswered, 10) << "the boxes keep coming";
                continue;
            }
            const bool shuttingDown = std::any_of(shown.begin(), shown.end(), [](const TopLevelWindow& window) {
                return window.title == "Korvel shutdown";
            });
            if (!shuttingDown || program.waitForExit(0ms)) return;
            ASSERT_LT(std::chrono::steady_clock::now(), hangGuard)
                << "the shutdown neither ended nor asked; windows:" << windowList();
            std::this_thread::sleep_for(50ms);
        }
    }
    std::vector<std::string> recoveryFiles() const
    {
        std::vector<std::string> files;
        const std::string folder = home.path() + "/.local/state/Brindlemoor/Korvel/Recovery";
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder, error)) files.push_back(entry.path().string());
        return files;
    }

    PrivateDisplay display;
    TemporaryFolder home;
};

// A records file of one portfolio holding BHP.AX since 2006.
std::string recordsWithAHolding()
{
    XMLPortfolios portfolios;
    XMLSharePortfolio* growth = addPortfolio(portfolios, u"Growth");
    addParcel(growth, u"BHP.AX", Date(2006, 7, 3), 100, 10.0, 20.0);
    return encoded(portfolios);
}

} // namespace

// The records as another program wrote them: the save rewrites them in the
// program's own form and keeps them so as the backup.
const std::string recordsAsWritten = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                     "<!DOCTYPE Portfolios SYSTEM \"Korvel Records.dtd\">\n"
                                     "<Portfolios>\n  <SharePortfolio>\n    <String>Growth</String>\n"
                                     "    <HeldShares/>\n    <SoldShares/>\n    <Dividends/>\n    <CashReserve/>\n"
                                     "  </SharePortfolio>\n</Portfolios>\n";

// Idle, and with a dialog open over the window: the program ends, saved;
// what was half-typed into the open dialog is no confirmed change.
TEST_F(ProgramEnding, IdleOrWithADialogOpenEachRequestSavesAndEnds)
{
    for (const bool dialogOpen : {false, true})
        for (const EndRequest& request : endRequests()) {
            if (dialogOpen && request.needsKeyboard) continue;
            SCOPED_TRACE(std::string(request.what) + (dialogOpen ? ", a dialog open" : ", idle"));
            writeFile(records(), recordsAsWritten);
            fs::remove(records() + ".bak");
            ProgramRun program(display.name(), home.path());
            const TopLevelWindow mainWindow = startedWindow(program);
            if (dialogOpen) {
                const std::optional<TopLevelWindow> dialog = openNewPortfolioDialog(program, mainWindow);
                if (dialog) typeInto(display.name(), dialog->id, "halfway");
            }
            request.send(program, display.name(), mainWindow.id);
            expectEndsWithZero(program);
            EXPECT_EQ(readFile(records() + ".bak"), recordsAsWritten);
            const std::string saved = readFile(records());
            EXPECT_NE(saved.find("<SharePortfolio><String>Growth</String><HeldShares></HeldShares>"),
                      std::string::npos)
                << saved;
            EXPECT_EQ(saved.find("halfway"), std::string::npos) << saved;
        }
}

// The first start: the wizard is cancelled as its Cancel does, and the
// program ends without a portfolio.
TEST_F(ProgramEnding, WithTheWizardOpenEachRequestEndsTheProgram)
{
    for (const EndRequest& request : endRequests()) {
        if (request.needsKeyboard) continue;
        SCOPED_TRACE(request.what);
        fs::remove(records());
        ProgramRun program(display.name(), home.path());
        ASSERT_TRUE(program.waitForWindow("Korvel - Getting Started", 60s)) << program.standardError();
        const std::optional<TopLevelWindow> mainWindow = program.waitForWindow("Korvel", 0s);
        ASSERT_TRUE(mainWindow);
        request.send(program, display.name(), mainWindow->id);
        expectEndsWithZero(program);
        if (fs::exists(records())) {
            EXPECT_EQ(readFile(records()).find("<SharePortfolio>"), std::string::npos);
        }
    }
}

// The quote site fails, and the start-up asks whether to retry: the question
// answers No, and so does every one after it.
TEST_F(ProgramEnding, WithAStartUpQuestionUpEachRequestEndsTheProgram)
{
    FixtureWebServer server;
    FixtureQuoteSite site(server);
    fs::create_directories(product() + "/Config");
    site.writeLocatorFiles(product() + "/Config");
    // Any failure of the site asks the question; an error status answers at
    // once, so the question comes without waiting on a time limit.
    server.status(FixtureQuoteSite::QuotePath, 500, "Internal Server Error");
    server.status(FixtureQuoteSite::HistoryPath, 500, "Internal Server Error");
    const std::string original = recordsWithAHolding();
    for (const EndRequest& request : endRequests()) {
        if (request.needsKeyboard) continue;
        SCOPED_TRACE(request.what);
        writeFile(records(), original);
        ProgramRun program(display.name(), home.path());
        std::optional<TopLevelWindow> question;
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (!question && std::chrono::steady_clock::now() < deadline) {
            for (const TopLevelWindow& window : mappedTopLevelWindows(display.name()))
                if (window.title == "Korvel" && window.width < 500) question = window;
            if (!question) std::this_thread::sleep_for(50ms);
        }
        ASSERT_TRUE(question) << "no question at start-up; " << program.standardError();
        const std::optional<TopLevelWindow> mainWindow = program.waitForWindow("Korvel", 0s, 500);
        ASSERT_TRUE(mainWindow);
        request.send(program, display.name(), mainWindow->id);
        expectEndsWithZero(program);
        EXPECT_NE(readFile(records()).find("BHP.AX"), std::string::npos);
    }
}

// The request comes as soon as the start-up's progress display shows.
TEST_F(ProgramEnding, WhileTheStartUpProgressRunsEachSignalEndsTheProgram)
{
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        writeFile(records(), recordsText({"Growth", "Income", "Travel"}));
        ProgramRun program(display.name(), home.path());
        ASSERT_TRUE(program.waitForWindow("Korvel startup", 60s)) << program.standardError();
        program.signal(signal);
        expectEndsWithZero(program);
        EXPECT_NE(readFile(records()).find("<String>Travel</String>"), std::string::npos);
    }
}

// The display goes away with the records only saved in memory and prices
// fetched: both are on disk afterwards, and the program ends with status 0.
TEST_F(ProgramEnding, LosingTheDisplaySavesTheChangesAndThePriceCache)
{
    FixtureWebServer server;
    FixtureQuoteSite site(server);
    fs::create_directories(product() + "/Config");
    site.writeLocatorFiles(product() + "/Config");
    const std::string original = recordsWithAHolding();
    writeFile(records(), original);
    ProgramRun program(display.name(), home.path());
    startedWindow(program);
    display.kill();
    const std::optional<int> status = program.waitForExit(30s);
    ASSERT_TRUE(status) << "still running after the display went; " << program.standardError();
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status) << "; " << program.standardError();
    EXPECT_EQ(WEXITSTATUS(*status), 0) << program.standardError();
    ASSERT_TRUE(fs::exists(records() + ".bak")) << "the records were not saved; " << program.standardError();
    EXPECT_EQ(readFile(records() + ".bak"), original);
    EXPECT_NE(readFile(records()).find("BHP.AX"), std::string::npos);
    EXPECT_TRUE(fs::exists(product() + "/Cache/" + priceCacheFilePrefix.toUTF8() + ".BHP.AX.xml"))
        << program.standardError();
}

// The disk refuses the save of a confirmed change, and the user clicks the
// main window's close box while the failure's box is up: the user is there,
// so the program asks before it ends without the change. No keeps it open;
// once the disk takes writes again, Exit saves the change.
TEST_F(ProgramEnding, TheCloseBoxBehindAFailedSaveAsksBeforeEndingWithoutTheChange)
{
    TestDesktop desktop(false, display.name());
    ASSERT_TRUE(desktop.ready()) << desktop.failure();
    ReadOnlyFolder readOnly(product() + "/Data");
    ProgramRun program(display.name(), home.path(), ProgramRun::defaultProgram(), {}, readOnly.launcher());
    const TopLevelWindow mainWindow = startedWindow(program);
    REQUIRE_PRECONDITION(readOnly.makeReadOnly(program.pid())) << "no read-only folder here: " << readOnly.failure();
    ASSERT_NO_FATAL_FAILURE(makeAChangeTheDiskRefuses(program, mainWindow));

    ASSERT_TRUE(clickCloseBox(display.name(), mainWindow.id)) << "the window manager framed no window";
    int boxesAnswered = 0;
    ASSERT_NO_FATAL_FAILURE(answerTheShutdownWithNo(program, mainWindow, boxesAnswered));
    EXPECT_GE(boxesAnswered, 2) << "the failed save's box, then the question";
    // The window takes commands again; a program ending opens no dialog.
    const std::optional<TopLevelWindow> dialog = program.openNewPortfolioDialog(mainWindow.id, 20s);
    ASSERT_TRUE(dialog) << "the program ended at the close box without asking; " << program.standardError();
    pressKey(display.name(), dialog->id, XK_Escape);
    ASSERT_TRUE(program.waitWhileShown(dialog->id, 60s)) << "the dialog stayed after its Escape";

    readOnly.makeWritable();
    pressKey(display.name(), mainWindow.id, XK_F4, Mod1Mask);
    expectEndsWithZero(program);
    EXPECT_NE(readFile(records()).find("<String>zed</String>"), std::string::npos) << readFile(records());
    EXPECT_TRUE(recoveryFiles().empty()) << "the user was there to be asked";
}

// The disk refuses the save of a confirmed change, and the program is asked to
// end where nobody can be asked (a signal at logout, the display gone): the
// records go to a recovery file outside the Data folder, and the next start
// tells of it.
TEST_F(ProgramEnding, WithNobodyToAskAFailedSaveLeavesARecoveryFileTheNextStartTellsOf)
{
    struct Case
    {
        const char* what;
        std::function<void(ProgramRun& program, PrivateDisplay& display)> end;
    };
    const Case cases[] = {
        {"SIGTERM", [](ProgramRun& program, PrivateDisplay&) { program.signal(SIGTERM); }},
        {"the display lost", [](ProgramRun&, PrivateDisplay& display) { display.kill(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& file : recoveryFiles()) fs::remove(file);
        writeFile(records(), recordsAsWritten);
        {
            ReadOnlyFolder readOnly(product() + "/Data");
            ProgramRun program(display.name(), home.path(), ProgramRun::defaultProgram(), {}, readOnly.launcher());
            const TopLevelWindow mainWindow = startedWindow(program);
            REQUIRE_PRECONDITION(readOnly.makeReadOnly(program.pid()))
                << "no read-only folder here: " << readOnly.failure();
            ASSERT_NO_FATAL_FAILURE(makeAChangeTheDiskRefuses(program, mainWindow));
            c.end(program, display);
            expectEndsWithZero(program);
        }
        EXPECT_EQ(readFile(records()).find("zed"), std::string::npos);
        const std::vector<std::string> recovered = recoveryFiles();
        ASSERT_EQ(recovered.size(), 1u);
        EXPECT_EQ(fs::path(recovered[0]).extension(), ".xml") << "the import dialog offers it";
        EXPECT_NE(readFile(recovered[0]).find("<String>zed</String>"), std::string::npos);
        EXPECT_NE(readFile(recovered[0]).find("<String>Growth</String>"), std::string::npos);

        display.restart();
        ProgramRun next(display.name(), home.path());
        // The main window shows before the start-up's progress display and its boxes.
        const std::optional<TopLevelWindow> nextWindow = next.waitForWindow("Korvel", 60s, 500);
        ASSERT_TRUE(nextWindow) << next.standardError();
        const std::optional<TopLevelWindow> box = waitForBox(next, *nextWindow, 60s);
        ASSERT_TRUE(box) << "the next start told of no recovery file; " << next.standardError();
        pressKey(display.name(), box->id, XK_Escape);
        EXPECT_TRUE(next.waitWhileWindow("Korvel startup", 60s)) << next.standardError();
        next.signal(SIGTERM);
        expectEndsWithZero(next);
        EXPECT_EQ(recoveryFiles(), recovered) << "the file waits until the user takes it away";
    }
}

// Another program puts its own records file in place while the window is up
// (a sync tool, a restore by hand); the user then confirms a change and
// exits. The other file is kept beside the records under a name of its own,
// the user is told, and the backup stays as it was: it is made only from the
// file the run found, which is no longer there.
TEST_F(ProgramEnding, ARecordsFileReplacedUnderTheProgramIsKeptAndTheUserTold)
{
    writeFile(records(), recordsAsWritten);
    const std::string backup = recordsText({"Before"});
    writeFile(records() + ".bak", backup);
    ProgramRun program(display.name(), home.path());
    const TopLevelWindow mainWindow = startedWindow(program);
    const std::string theirs = recordsText({"Elsewhere"});
    writeFile(records() + ".incoming", theirs);
    fs::rename(records() + ".incoming", records());

    makePortfolio(program, mainWindow, "zed");
    const std::optional<TopLevelWindow> told = waitForBox(program, mainWindow, 20s);
    ASSERT_TRUE(told) << "nobody was told of the file kept aside; " << program.standardError();
    pressKey(display.name(), told->id, XK_Escape);
    pressKey(display.name(), mainWindow.id, XK_F4, Mod1Mask);
    expectEndsWithZero(program);

    std::vector<std::string> kept;
    for (const auto& entry : fs::directory_iterator(product() + "/Data"))
        if (entry.path().filename().string().rfind("Portfolios changed elsewhere ", 0) == 0)
            kept.push_back(entry.path().string());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(readFile(kept[0]), theirs);
    const std::string saved = readFile(records());
    EXPECT_NE(saved.find("<String>zed</String>"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("Elsewhere"), std::string::npos) << saved;
    EXPECT_EQ(readFile(records() + ".bak"), backup);
}

namespace {

// Whether the process holds a socket: the first it opens is its display's.
bool holdsSocket(pid_t pid)
{
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        const fs::path target = fs::read_symlink(entry.path(), error);
        if (!error && target.string().rfind("socket:", 0) == 0) return true;
    }
    return false;
}

// Whether the process holds the file open.
bool holdsOpen(pid_t pid, const fs::path& file)
{
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        const fs::path target = fs::read_symlink(entry.path(), error);
        if (!error && target == file) return true;
    }
    return false;
}

// A display that takes the connection and never answers, as a stale
// forwarded or remote DISPLAY does: the program waits for its greeting for ever.
class SilentDisplay
{
public:
    SilentDisplay()
    {
        for (int number = 700 + int(getpid() % 200); number < 1000 && m_socket < 0; ++number) {
            const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
            if (fs::exists(path) || path.size() >= sizeof(sockaddr_un::sun_path)) continue;
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::strcpy(address.sun_path, path.c_str());
            const int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
                ::listen(listening, 4) != 0) {
                ::close(listening);
                continue;
            }
            m_socket = listening;
            m_path = path;
            m_name = ":" + std::to_string(number);
        }
    }
    ~SilentDisplay()
    {
        if (m_client >= 0) ::close(m_client);
        if (m_socket < 0) return;
        ::close(m_socket);
        ::unlink(m_path.c_str());
    }
    SilentDisplay(const SilentDisplay&) = delete;
    SilentDisplay& operator=(const SilentDisplay&) = delete;

    std::string name() const { return m_name; }
    // Takes the program's connection, which then stays open and unanswered.
    bool acceptConnection(std::chrono::milliseconds timeout)
    {
        pollfd waiting{m_socket, POLLIN, 0};
        if (::poll(&waiting, 1, int(timeout.count())) != 1) return false;
        m_client = ::accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
        return m_client >= 0;
    }

private:
    int m_socket = -1;
    int m_client = -1;
    std::string m_path;
    std::string m_name;
};

} // namespace

// The display takes the connection and never answers: each request to end
// ends the program still waiting for it, at once and with status 0, with
// nothing loaded and nothing written.
TEST_F(ProgramEnding, ARequestWhileTheDisplayNeverAnswersEndsTheProgramWithZero)
{
    writeFile(records(), recordsAsWritten);
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        SilentDisplay silent;
        ASSERT_FALSE(silent.name().empty()) << "no display number free";
        ProgramRun program(silent.name(), home.path());
        ASSERT_TRUE(silent.acceptConnection(60s)) << program.standardError();
        program.signal(signal);
        // Only a program that never serves the request comes near this bound.
        const std::optional<int> status = program.waitForExit(30s);
        ASSERT_TRUE(status) << "still waiting for the display 30 s after the request";
        ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
        EXPECT_EQ(WEXITSTATUS(*status), 0) << program.standardError();
        EXPECT_EQ(readFile(records()), recordsAsWritten);
    }
}

// A request to end that comes while the program is still starting (its
// toolkit just connected to the display, its window not yet there) waits for
// the program to serve it: the program ends with status 0, the records as
// they were.
TEST_F(ProgramEnding, ASignalWhileTheProgramStartsEndsItWithZero)
{
    writeFile(records(), recordsAsWritten);
    for (const int signal : {SIGINT, SIGHUP})
        for (const auto delay : {0ms, 20ms, 50ms, 100ms, 200ms}) {
            SCOPED_TRACE(std::string(strsignal(signal)) + " " + std::to_string(delay.count()) +
                         " ms after the display connection");
            ProgramRun program(display.name(), home.path());
            const auto deadline = std::chrono::steady_clock::now() + 30s;
            while (!holdsSocket(program.pid()) && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(1ms);
            std::this_thread::sleep_for(delay);
            program.signal(signal);
            expectEndsWithZero(program);
            EXPECT_NE(readFile(records()).find("<String>Growth</String>"), std::string::npos);
        }
}

// The display goes while the program ends after its close box (saving,
// destroying its window, closing the display): it ends with status 0 all the
// same, its records saved.
TEST_F(ProgramEnding, LosingTheDisplayWhileTheProgramEndsEndsItWithZero)
{
    for (const auto delay : {0ms, 100ms, 200ms}) {
        SCOPED_TRACE("display killed " + std::to_string(delay.count()) + " ms after the close box");
        PrivateDisplay ownDisplay;
        ASSERT_FALSE(ownDisplay.name().empty()) << "Xvfb did not start";
        writeFile(records(), recordsAsWritten);
        ProgramRun program(ownDisplay.name(), home.path());
        const std::optional<TopLevelWindow> window = program.waitForWindow("Korvel", 60s, 500);
        ASSERT_TRUE(window) << program.standardError();
        ASSERT_TRUE(program.waitForStartupEnd(60s)) << program.standardError();
        closeWindow(ownDisplay.name(), window->id);
        std::this_thread::sleep_for(delay);
        ownDisplay.kill();
        expectEndsWithZero(program);
        EXPECT_NE(readFile(records()).find("<String>Growth</String>"), std::string::npos);
    }
}

// A portfolio named with 100 MB of characters (valid, if absurd): the start-up
// holds the records and no whole copy of the name in what shows it, and a
// request to end while it loads ends the program within seconds, the records
// file as it was.
TEST_F(ProgramEnding, AHundredMegabyteNameEndsOnRequestWithinBoundedMemory)
{
    const size_t nameBytes = 100'000'000;
    writeFile(records(), recordsText({std::string(nameBytes, 'n')}));
    const auto fileBytes = fs::file_size(records());
    ProgramRun program(display.name(), home.path());
    ASSERT_TRUE(program.waitForWindow("Korvel startup", 60s)) << program.standardError();
    // The main window shows before the start-up's progress display.
    const std::optional<TopLevelWindow> mainWindow = program.waitForWindow("Korvel", 0s, 500);
    ASSERT_TRUE(mainWindow);
    // The request lands in the records' read: once the program holds the
    // file open, or at the latest once the read has ended.
    const auto readGuard = std::chrono::steady_clock::now() + 300s;
    for (int poll = 1; !holdsOpen(program.pid(), records()); ++poll) {
        if (poll % 50 == 0 && markedStep(display.name(), mainWindow->id) == "records read") break;
        ASSERT_LT(std::chrono::steady_clock::now(), readGuard) << "the records never read";
        ASSERT_FALSE(program.waitForExit(0ms)) << program.standardError();
        std::this_thread::sleep_for(1ms);
    }
    program.signal(SIGTERM);
    // The start-up stops between its steps, and reading the records is one:
    // the request waits for the read to end (on a busy machine, under the
    // sanitizers, twenty seconds and more for this file), and the read has
    // only a hang guard. The end is timed from the
    // read's end, which the program marks on its window, so that each step
    // after it (the daily records, the tree) is shown to give way: or from
    // the start-up's end, where a request before the read ended it unread.
    long peakKB = 0;
    std::optional<int> status;
    std::optional<std::chrono::steady_clock::time_point> deadline;
    const char* timedFrom = "";
    const auto hangGuard = std::chrono::steady_clock::now() + 300s;
    while (!status && std::chrono::steady_clock::now() < deadline.value_or(hangGuard)) {
        peakKB = std::max(peakKB, program.peakMemoryKB().value_or(0));
        status = program.waitForExit(50ms);
        if (status || deadline) continue;
        if (markedStep(display.name(), mainWindow->id) == "records read") timedFrom = "the records' read";
        else if (program.waitWhileWindow("Korvel startup", 0ms)) timedFrom = "the start-up's end";
        else continue;
        deadline = std::chrono::steady_clock::now() + program.endBound();
    }
    ASSERT_TRUE(status) << (deadline ? "still running " + std::to_string(program.endBound().count()) +
                                           " ms after " + timedFrom + "; "
                                     : std::string("the records still being read 300 s after SIGTERM; "))
                        << program.standardError();
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 0) << program.standardError();
    // The records' own tree and the load's buffers take about 8 times the
    // file under the sanitizers; copies of the name in labels, the log and
    // the tree would add a few times more.
    EXPECT_LT(peakKB * 1024, 12 * long(fileBytes)) << "peak " << peakKB / 1024 << " MB";
    EXPECT_EQ(fs::file_size(records()), fileBytes);
    // Served between the steps, the request leaves the records unloaded: no
    // daily records were made of them, and the end saved nothing, so no
    // backup was made either.
    std::vector<std::string> data;
    for (const auto& entry : fs::directory_iterator(product() + "/Data")) data.push_back(entry.path().filename());
    EXPECT_EQ(data, std::vector<std::string>{"Portfolios.xml"}) << "the start-up went on after the read";
}
