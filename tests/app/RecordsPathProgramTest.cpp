// The built program while something other than a file stands in the records'
// place: it never waits on it, tells the user plainly, serves a request to end
// at once, and the change reaches the disk.
#include "ProgramRun.h"
#include "StartupHome.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>

using namespace Korvel::Test;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

class RecordsPathProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
        prepareProgramHome(home.path());
    }
    std::string records() const { return home.path() + "/.local/share/Brindlemoor/Korvel/Data/Portfolios.xml"; }

    PrivateDisplay display;
    TemporaryFolder home;
};

} // namespace

// While the window is up, a named pipe (or a folder) takes the records
// file's place; then the user makes a portfolio. The window tells of it and
// still answers, and SIGTERM ends the program at once with status 0. The
// pipe is replaced by the records; a folder cannot be, and the change goes
// to a recovery file the next start names.
TEST_F(RecordsPathProgram, SomethingNotAFileInTheRecordsPlaceNeverHangsTheWindow)
{
    struct Row
    {
        const char* what;
        std::function<void(const std::string& path)> make;
        bool recordsWritten;
    };
    const Row rows[] = {
        {"a named pipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, true},
        {"a folder", [](const std::string& path) { fs::create_directory(path); }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        fs::remove_all(records());
        prepareProgramHome(home.path());
        ProgramRun program(display.name(), home.path());
        const std::optional<TopLevelWindow> window = program.waitForWindow("Korvel", 60s, 500);
        ASSERT_TRUE(window) << program.standardError();
        ASSERT_TRUE(program.waitForStartupEnd(60s)) << program.standardError();
        fs::remove(records());
        row.make(records());

        const std::optional<TopLevelWindow> dialog = program.openNewPortfolioDialog(window->id, 20s);
        ASSERT_TRUE(dialog) << "Ctrl+P opened no dialog; " << program.standardError();
        typeInto(display.name(), dialog->id, "zed");
        pressKey(display.name(), dialog->id, XK_Return);
        // The box that tells what stood there: the window is not stuck in a read.
        EXPECT_TRUE(program.waitForBox(window->id, 20s)) << "nothing was told; " << program.standardError();

        // A program stuck on what stands there never ends; one that ends late
        // on a loaded machine is sound, so the bound is minutes.
        program.signal(SIGTERM);
        const std::optional<int> status = program.waitForExit(120s);
        ASSERT_TRUE(status) << "still running 2 minutes after SIGTERM; " << program.standardError();
        ASSERT_TRUE(WIFEXITED(*status)) << program.standardError();
        EXPECT_EQ(WEXITSTATUS(*status), 0) << program.standardError();
        if (row.recordsWritten) {
            ASSERT_TRUE(fs::is_regular_file(records()));
            EXPECT_NE(readFile(records()).find("<String>zed</String>"), std::string::npos);
            continue;
        }
        EXPECT_TRUE(fs::is_directory(records()));
        EXPECT_NE(program.standardError().find("were written to"), std::string::npos) << program.standardError();
    }
}
