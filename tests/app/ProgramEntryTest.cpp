// The built program started as a user starts it, each run on a display and in
// a home of its own: the single-instance rule, the hand-over to the update
// installer with its exit codes, and the requests to end the program.
#include "ProgramRun.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Korvel::Test;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

std::string productFolder(const std::string& home)
{
    return home + "/.local/share/Brindlemoor/Korvel";
}

// Every file of the home with its bytes, but the program's own error output.
std::map<std::string, std::string> filesOf(const std::string& home)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(home))
        if (entry.is_regular_file() && entry.path().filename() != "program-stderr.txt")
            files[entry.path().string()] = readFile(entry.path().string());
    return files;
}

// The process of another Korvel of this user, as far as the rule can tell: it
// holds the lock.
class LockHolder
{
public:
    explicit LockHolder(const std::string& path)
        : m_descriptor(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
    }
    ~LockHolder() { ::close(m_descriptor); }
    bool holds() const { return m_descriptor >= 0 && ::flock(m_descriptor, LOCK_EX | LOCK_NB) == 0; }

private:
    int m_descriptor;
};

class ProgramEntry : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
        prepareProgramHome(home.path());
        fs::create_directories(productFolder(home.path()) + "/Data");
    }
    std::string updates() const { return productFolder(home.path()) + "/Updates"; }
    std::string marker() const { return productFolder(home.path()) + "/override.start.korvel"; }
    std::string records() const { return productFolder(home.path()) + "/Data/Portfolios.xml"; }

    // Closes the box as the user does and gives the exit status.
    std::optional<int> closeBoxAndWait(ProgramRun& program, const std::string& title)
    {
        const std::optional<TopLevelWindow> box = program.waitForWindow(title, 60s);
        EXPECT_TRUE(box) << "no box titled " << title << "; " << program.standardError();
        if (box) closeWindow(display.name(), box->id);
        return program.waitForExit(60s);
    }
    // Waits for the main window and the end of the start-up, then sends the signal.
    std::optional<int> startNormallyAndEnd(ProgramRun& program, int request = SIGTERM)
    {
        EXPECT_TRUE(program.waitForWindow("Korvel", 60s, 500)) << program.standardError();
        EXPECT_TRUE(program.waitForStartupEnd(60s)) << program.standardError();
        program.signal(request);
        return program.waitForExit(60s);
    }

    PrivateDisplay display;
    TemporaryFolder home;
};

bool waitForTheRuns(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

void expectExitCode(const std::optional<int>& status, int code)
{
    ASSERT_TRUE(status) << "the program did not end";
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), code);
}

} // namespace

// Another Korvel of this user holds the lock: the box, exit code 0, and not
// a file of the home touched.
TEST_F(ProgramEntry, AnotherRunningInstanceGivesTheBoxAndZeroAndTouchesNothing)
{
    LockHolder other(productFolder(home.path()) + "/Korvel.lock");
    ASSERT_TRUE(other.holds());
    fs::create_directories(updates());
    writeFile(updates() + "/Korvel-1.4.0.bin", "waiting");
    writeFile(records(), "<Portfolios/>");
    const auto before = filesOf(home.path());

    ProgramRun program(display.name(), home.path());
    expectExitCode(closeBoxAndWait(program, "Korvel"), 0);
    EXPECT_NE(program.standardError().find("An instance of Korvel is already running."), std::string::npos)
        << program.standardError();
    EXPECT_EQ(filesOf(home.path()), before);
}

// A request to end while that box is up answers it: the program ends with
// status 0 as the box's own close does.
TEST_F(ProgramEntry, ARequestToEndClosesTheAnotherInstanceBoxWithZero)
{
    LockHolder other(productFolder(home.path()) + "/Korvel.lock");
    ASSERT_TRUE(other.holds());
    for (const int request : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(request));
        ProgramRun program(display.name(), home.path());
        ASSERT_TRUE(program.waitForWindow("Korvel", 60s)) << program.standardError();
        program.signal(request);
        expectExitCode(program.waitForEnd(), 0);
    }
}

TEST_F(ProgramEntry, PendingUpdatesWithoutAnInstallerGiveTheBoxTheMarkerAndOne)
{
    fs::create_directories(updates());
    writeFile(updates() + "/Korvel-1.4.0.bin", "waiting");
    const std::string recordsBefore = readFile(records());
    ProgramRun program(display.name(), home.path());
    expectExitCode(closeBoxAndWait(program, "Updating Korvel"), 1);
    EXPECT_NE(program.standardError().find(
                  "Updates found in update directory, but unable to start updater process.\nPlease restart."),
              std::string::npos)
        << program.standardError();
    EXPECT_TRUE(fs::is_regular_file(marker()));
    EXPECT_EQ(readFile(records()), recordsBefore);

    // The marker lets the next start go ahead, once.
    ProgramRun next(display.name(), home.path());
    expectExitCode(startNormallyAndEnd(next), 0);
    EXPECT_FALSE(fs::exists(marker()));
    EXPECT_TRUE(fs::exists(updates() + "/Korvel-1.4.0.bin")) << "the updates still wait";
}

// The installer is the program beside Korvel itself, started with the update
// folder and the program to start again; Korvel then ends at once.
TEST_F(ProgramEntry, PendingUpdatesAreHandedToTheInstallerBesideTheProgram)
{
    TemporaryFolder installed;
    const std::string program = installed.file("Korvel");
    std::error_code linked;
    fs::create_hard_link(ProgramRun::defaultProgram(), program, linked);
    if (linked) fs::copy_file(ProgramRun::defaultProgram(), program);
    const std::string ran = installed.file("installer-ran");
    writeFile(installed.file("UpdateInstaller"), "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + ran + "'\n");
    fs::permissions(installed.file("UpdateInstaller"), fs::perms::owner_all);
    // Nothing of the working folder is ever run: a decoy there stays unrun.
    const std::string decoyRan = home.file("decoy-ran");
    writeFile(home.file("UpdateInstaller"), "#!/bin/sh\ntouch '" + decoyRan + "'\n");
    fs::permissions(home.file("UpdateInstaller"), fs::perms::owner_all);
    fs::create_directories(updates());
    writeFile(updates() + "/Korvel-1.4.0.bin", "waiting");

    ProgramRun run(display.name(), home.path(), program);
    expectExitCode(run.waitForExit(60s), 1);
    ASSERT_TRUE(waitForTheRuns([&] { return fs::exists(ran); }));
    EXPECT_EQ(readFile(ran), updates() + "/\n" + program + "\n");
    EXPECT_FALSE(fs::exists(marker()));
    EXPECT_FALSE(fs::exists(decoyRan));
    EXPECT_TRUE(mappedTopLevelWindows(display.name()).empty());
}

// Two starts at the same moment: exactly one of them runs.
TEST_F(ProgramEntry, OfTwoStartsAtTheSameMomentExactlyOneRuns)
{
    ProgramRun first(display.name(), home.path());
    ProgramRun second(display.name(), home.path());
    const std::optional<TopLevelWindow> mainWindow = first.waitForWindow("Korvel", 60s, 500);
    ASSERT_TRUE(mainWindow);
    std::optional<TopLevelWindow> box;
    ASSERT_TRUE(waitForTheRuns([&] {
        for (const TopLevelWindow& window : mappedTopLevelWindows(display.name()))
            if (window.title == "Korvel" && window.width < 500) box = window;
        return box.has_value();
    })) << "no box for the second start";
    closeWindow(display.name(), box->id);
    std::optional<int> firstEnd, secondEnd;
    ASSERT_TRUE(waitForTheRuns([&] {
        if (!firstEnd) firstEnd = first.waitForExit(0ms);
        if (!secondEnd) secondEnd = second.waitForExit(0ms);
        return firstEnd || secondEnd;
    }));
    ASSERT_FALSE((firstEnd ? second : first).waitForExit(500ms)) << "the other one runs on";
    expectExitCode(firstEnd ? firstEnd : secondEnd, 0);
    ProgramRun& running = firstEnd ? second : first;
    EXPECT_TRUE(running.waitWhileWindow("Korvel startup", 60s));
    running.signal(SIGTERM);
    expectExitCode(running.waitForExit(60s), 0);
}

TEST_F(ProgramEntry, AnEmptyUpdateFolderStartsNormally)
{
    fs::create_directories(updates());
    ProgramRun program(display.name(), home.path());
    expectExitCode(startNormallyAndEnd(program), 0);
    EXPECT_FALSE(fs::exists(marker()));
}

// The end of the desktop session, kill and Ctrl+C end the program as Exit
// does: the records are saved (rewritten in the program's own form, the file
// as it was kept as the backup) and the exit code is 0.
TEST_F(ProgramEntry, EachRequestToEndSavesAndEndsWithZero)
{
    const std::string asWritten = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                  "<!DOCTYPE Portfolios SYSTEM \"Korvel Records.dtd\">\n"
                                  "<Portfolios>\n  <SharePortfolio>\n    <String>Growth</String>\n"
                                  "    <HeldShares/>\n    <SoldShares/>\n    <Dividends/>\n    <CashReserve/>\n"
                                  "  </SharePortfolio>\n</Portfolios>\n";
    for (const int request : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(request));
        writeFile(records(), asWritten);
        fs::remove(records() + ".bak");
        ProgramRun program(display.name(), home.path());
        expectExitCode(startNormallyAndEnd(program, request), 0);
        EXPECT_EQ(readFile(records() + ".bak"), asWritten);
        const std::string saved = readFile(records());
        EXPECT_NE(saved, asWritten);
        EXPECT_NE(saved.find("<SharePortfolio><String>Growth</String><HeldShares></HeldShares>"), std::string::npos)
            << saved;
    }
}

namespace {

// The variables a process was started with, as /proc keeps them.
std::vector<std::string> startingEnvironment(pid_t pid)
{
    std::vector<std::string> variables;
    std::istringstream all(readFile("/proc/" + std::to_string(pid) + "/environ"));
    for (std::string variable; std::getline(all, variable, '\0');) variables.push_back(variable);
    return variables;
}

// The variables that tune the C library, or that carry such tunables.
std::vector<std::string> tunableVariables(const std::vector<std::string>& environment)
{
    std::vector<std::string> found;
    for (const std::string& variable : environment)
        if (variable.find("GLIBC_TUNABLES") != std::string::npos) found.push_back(variable);
    return found;
}

std::vector<std::string> ownEnvironment()
{
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable) variables.push_back(*variable);
    return variables;
}

} // namespace

// The program runs as the process it was started as, with the environment it
// was given: process lists, signals by name and crash reports find it as
// "Korvel", and a launcher that starts it through the dynamic loader gets a
// running program.
TEST_F(ProgramEntry, TheProgramRunsAsTheProcessStartedWithTheEnvironmentGiven)
{
    const struct
    {
        const char* how;
        std::vector<std::string> launcher;
        const char* processName; // none: the loader's
    } cases[] = {
        {"directly", {}, "Korvel\n"},
        {"through the dynamic loader", {"/lib64/ld-linux-x86-64.so.2"}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        ProgramRun running(display.name(), home.path(), ProgramRun::defaultProgram(), {}, c.launcher);
        ASSERT_TRUE(running.waitForWindow("Korvel", 60s, 500)) << running.standardError();
        if (c.processName) {
            EXPECT_EQ(readFile("/proc/" + std::to_string(running.pid()) + "/comm"), c.processName);
        }
        EXPECT_EQ(tunableVariables(startingEnvironment(running.pid())), tunableVariables(ownEnvironment()));
        EXPECT_TRUE(running.waitWhileWindow("Korvel startup", 60s));
        running.signal(SIGTERM);
        expectExitCode(running.waitForExit(60s), 0);
    }
}
