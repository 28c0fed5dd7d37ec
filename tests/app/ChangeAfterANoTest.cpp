// The built program started over a records file that does not load, a change
// made, and the question whether to save over that file answered No: at each
// way the program ends, the change is in a file the next start names, and
// the file that did not load is as it was.
//
// The table crosses the kinds of records path that do not load with the
// ends, but not wholly: every kind with one end, and the damaged file with
// every end. Each row is a test of its own, so ctest runs the rows side by side.
#include "ProgramRun.h"
#include "StartupHome.h"

#include "support/Precondition.h"
#include "support/TestDesktop.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Korvel::Test;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

struct Kind
{
    const char* name;
    // Puts the kind in the records' place, in the Data folder.
    std::function<void(const std::string& records)> make;
    // The program runs without root's power to read whatever it likes.
    bool asUserOtherThanRoot = false;
};

const char* const damagedRecords = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                   "<!DOCTYPE Portfolios SYSTEM \"Korvel Records.dtd\">\n"
                                   "<Portfolios>\n  <SharePortfolio>\n    <String>Growth</String>\n    <Held";

void makeSocket(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path) << path;
    std::strcpy(address.sun_path, path.c_str());
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(socket, 0);
    EXPECT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // The socket's file stays when nobody listens on it.
    ::close(socket);
}

const Kind damaged{"DamagedFile", [](const std::string& records) { writeFile(records, damagedRecords); }};

const Kind kinds[] = {
    damaged,
    {"Mode000File",
     [](const std::string& records) {
         writeFile(records, recordsText({"Growth"}));
         fs::permissions(records, fs::perms::none);
     },
     true},
    {"NamedPipe", [](const std::string& records) { ASSERT_EQ(::mkfifo(records.c_str(), 0600), 0); }},
    {"Socket", makeSocket},
    {"Folder", [](const std::string& records) { fs::create_directory(records); }},
    {"LinkToAFolder",
     [](const std::string& records) {
         fs::create_directory(fs::path(records).parent_path() / "Elsewhere");
         fs::create_symlink("Elsewhere", records);
     }},
    {"LinkToDevNull", [](const std::string& records) { fs::create_symlink("/dev/null", records); }},
    {"LoopOfLinks",
     [](const std::string& records) {
         fs::create_symlink("Portfolios loop.xml", records);
         fs::create_symlink("Portfolios.xml", fs::path(records).parent_path() / "Portfolios loop.xml");
     }},
};

enum class End
{
    Sigterm,
    Sigint,
    LostDisplay,
    // The main window's close box, and the question it asks again, answered No.
    CloseBox,
};

const char* nameOf(End end)
{
    switch (end) {
    case End::Sigterm: return "SIGTERM";
    case End::Sigint: return "SIGINT";
    case End::LostDisplay: return "LostDisplay";
    case End::CloseBox: return "CloseBox";
    }
    return "";
}

struct ChangeCase
{
    Kind kind;
    End end;
};

std::vector<ChangeCase> rows()
{
    const End ends[] = {End::Sigterm, End::LostDisplay, End::CloseBox, End::Sigint};
    std::vector<ChangeCase> table;
    // Each kind with one end, the ends in turn, so each end meets two kinds.
    for (size_t i = 0; i < std::size(kinds); ++i) table.push_back({kinds[i], ends[i % std::size(ends)]});
    // The damaged file, the commonest, with the ends it has not met.
    for (size_t i = 1; i < std::size(ends); ++i) table.push_back({damaged, ends[i]});
    return table;
}

void PrintTo(const ChangeCase& row, std::ostream* out)
{
    *out << row.kind.name << " " << nameOf(row.end);
}

// The powers by which root reads and writes whatever a file's mode says;
// a user other than root has none of them.
const char* const powersOverModes = "-dac_override,-dac_read_search,-fowner";

std::vector<std::string> launcherFor(const Kind& kind)
{
    if (!kind.asUserOtherThanRoot || ::geteuid() != 0) return {};
    return {"setpriv", "--bounding-set", powersOverModes, "--inh-caps", powersOverModes, "--"};
}

// What stands at the path, told without following a link: its type, mode,
// link target, and the bytes of a file.
std::string whatStandsAt(const std::string& path)
{
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    std::ostringstream told;
    told << "type " << int(status.type()) << " mode " << std::oct << int(status.permissions());
    if (status.type() == fs::file_type::symlink) told << " to " << fs::read_symlink(path, error).string();
    if (status.type() == fs::file_type::regular) {
        told << " size " << fs::file_size(path, error);
        if (::access(path.c_str(), R_OK) == 0) told << " bytes " << readFile(path);
    }
    return told.str();
}

// The files a start named: the lines of its standard error that are whole paths to records.
std::vector<std::string> pathsNamed(const std::string& errors)
{
    std::vector<std::string> paths;
    std::istringstream lines(errors);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] == '/' && line.size() > 4 && line.compare(line.size() - 4, 4, ".xml") == 0)
            paths.push_back(line);
    return paths;
}

class ChangeAfterANo : public ::testing::TestWithParam<ChangeCase>
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
        prepareProgramHome(home.path());
        fs::create_directories(home.path() + "/tmp");
    }
    std::string records() const { return home.path() + "/.local/share/Brindlemoor/Korvel/Data/Portfolios.xml"; }
    // Every place the program keeps anything is in the home, so no row sees another's files.
    std::vector<std::string> environment() const
    {
        return {"XDG_STATE_HOME=" + home.path() + "/.local/state", "TMPDIR=" + home.path() + "/tmp"};
    }

    void answerNo(ProgramRun& program, const TopLevelWindow& box)
    {
        pressKey(display.name(), box.id, XK_Escape);
        ASSERT_TRUE(program.waitWhileShown(box.id, 20s)) << "the box stayed";
    }

    // From the start to the title that says the changes are held back: the
    // load's failure told, a portfolio "zed" made, the question answered No.
    TopLevelWindow startChangeAndSayNo(ProgramRun& program)
    {
        const std::optional<TopLevelWindow> mainWindow = program.waitForWindow("Korvel", 60s, 500);
        EXPECT_TRUE(mainWindow) << program.standardError();
        if (!mainWindow) return {};
        const std::optional<TopLevelWindow> failure = program.waitForBox(mainWindow->id, 60s);
        EXPECT_TRUE(failure) << "the start told of no load problem; " << program.standardError();
        if (!failure) return {};
        answerNo(program, *failure);
        EXPECT_TRUE(program.waitWhileWindow("Korvel startup", 60s)) << program.standardError();

        // Typed as soon as the dialog shows, as a quick user types: every key
        // counts from then on.
        const std::optional<TopLevelWindow> dialog = program.openNewPortfolioDialog(mainWindow->id, 20s);
        EXPECT_TRUE(dialog) << "Ctrl+P opened no dialog; " << program.standardError();
        if (!dialog) return {};
        typeInto(display.name(), dialog->id, "zed");
        pressKey(display.name(), dialog->id, XK_Return);
        const std::optional<TopLevelWindow> question = program.waitForBox(mainWindow->id, 20s);
        EXPECT_TRUE(question) << "the save asked nothing; " << program.standardError();
        if (!question) return {};
        answerNo(program, *question);
        EXPECT_TRUE(program.waitForWindow("Korvel - changes are not being saved", 20s))
            << "the title does not say the change is held back; " << program.standardError();
        return *mainWindow;
    }

    void end(End how, ProgramRun& program, const TopLevelWindow& mainWindow)
    {
        switch (how) {
        case End::Sigterm:
        case End::Sigint:
            program.signal(how == End::Sigterm ? SIGTERM : SIGINT);
            EXPECT_EQ(program.endFailure(program.endBound()), "");
            return;
        case End::LostDisplay:
            display.kill();
            EXPECT_EQ(program.endFailure(std::max<std::chrono::milliseconds>(30s, program.endBound())), "");
            display.restart();
            return;
        case End::CloseBox: {
            ASSERT_TRUE(clickCloseBox(display.name(), mainWindow.id)) << "the window manager framed no window";
            // The question asked again at the end is answered No, and any box after it closed.
            int boxesAnswered = 0;
            while (const std::optional<TopLevelWindow> box = program.waitForBox(mainWindow.id, 5s)) {
                ASSERT_NO_FATAL_FAILURE(answerNo(program, *box));
                ASSERT_LT(++boxesAnswered, 10) << "the boxes keep coming";
            }
            EXPECT_GE(boxesAnswered, 1) << "the close box asked nothing";
            EXPECT_EQ(program.endFailure(program.endBound()), "");
            return;
        }
        }
    }

    // The next start: its first box tells again of the load's failure; a
    // request to end then puts every later box's text on its standard error.
    std::vector<std::string> filesTheNextStartNames(const std::vector<std::string>& launcher)
    {
        ProgramRun next(display.name(), home.path(), ProgramRun::defaultProgram(), environment(), launcher);
        const std::optional<TopLevelWindow> nextWindow = next.waitForWindow("Korvel", 60s, 500);
        EXPECT_TRUE(nextWindow) << next.standardError();
        if (!nextWindow) return {};
        EXPECT_TRUE(next.waitForBox(nextWindow->id, 60s)) << "the next start showed no box; " << next.standardError();
        next.signal(SIGTERM);
        EXPECT_EQ(next.endFailure(next.endBound()), "");
        return pathsNamed(next.standardError());
    }

    PrivateDisplay display;
    TemporaryFolder home;
};

} // namespace

TEST_P(ChangeAfterANo, IsInAFileTheNextStartNames)
{
    const ChangeCase& row = GetParam();
    const std::vector<std::string> launcher = launcherFor(row.kind);
    if (!launcher.empty()) {
        REQUIRE_PRECONDITION(runCommand(std::string("setpriv --bounding-set ") + powersOverModes + " --inh-caps " +
                                        powersOverModes + " -- true >/dev/null 2>&1")
                                 .status == 0)
            << "root cannot give up its power over a file's mode here (setpriv)";
    }
    std::optional<TestDesktop> desktop;
    if (row.end == End::CloseBox) {
        desktop.emplace(false, display.name());
        ASSERT_TRUE(desktop->ready()) << desktop->failure();
    }
    fs::remove(records());
    ASSERT_NO_FATAL_FAILURE(row.kind.make(records()));
    const std::string before = whatStandsAt(records());

    {
        ProgramRun program(display.name(), home.path(), ProgramRun::defaultProgram(), environment(), launcher);
        const TopLevelWindow mainWindow = startChangeAndSayNo(program);
        ASSERT_FALSE(HasFailure());
        ASSERT_NO_FATAL_FAILURE(end(row.end, program, mainWindow));
    }
    EXPECT_EQ(whatStandsAt(records()), before) << "the No was not kept";

    const std::vector<std::string> named = filesTheNextStartNames(launcher);
    bool changeFound = false;
    for (const std::string& file : named)
        changeFound = changeFound || readFile(file).find("<String>zed</String>") != std::string::npos;
    EXPECT_TRUE(changeFound) << "the next start named " << named.size() << " files, none with the change";
    EXPECT_EQ(whatStandsAt(records()), before);
}

INSTANTIATE_TEST_SUITE_P(EachKindAndEnd, ChangeAfterANo, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<ChangeCase>& info) {
                             return std::string(info.param.kind.name) + "_" + nameOf(info.param.end);
                         });
