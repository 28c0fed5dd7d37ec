// Starts the built program under the test's X display and checks that it
// opens its main window, then asks it to end.
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace {

std::string commandOutput(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return output;
    char buffer[4096];
    size_t count;
    while ((count = fread(buffer, 1, sizeof(buffer), pipe)) > 0) output.append(buffer, count);
    pclose(pipe);
    return output;
}

// The top-level windows of the display with their names and classes.
bool korvelWindowShown()
{
    return commandOutput("xwininfo -root -children 2>/dev/null")
               .find("\"Korvel\": (\"Korvel\" \"Brindlemoor\")") != std::string::npos;
}

} // namespace

TEST(Program, OpensItsMainWindowTitledKorvelAndEndsCleanlyWhenAsked)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under xvfb-run";
    ASSERT_FALSE(korvelWindowShown()) << "another Korvel window is already on this display";
    // The program's own leak report must not count the system libraries' lifetime allocations.
    const std::string suppressions = std::string(KORVEL_TEST_FIXTURES) + "/../support/lsan.supp";
    setenv("LSAN_OPTIONS", ("suppressions=" + suppressions + ":print_suppressions=0").c_str(), 0);

    const std::string program = std::string(KORVEL_BINARY_DIR) + "/Korvel";
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0) << program;

    bool shown = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int status = 0;
    while (!shown && std::chrono::steady_clock::now() < deadline) {
        if (waitpid(pid, &status, WNOHANG) == pid) FAIL() << "the program ended before its window showed";
        shown = korvelWindowShown();
        if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(shown);

    kill(pid, SIGTERM);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
