// What the records path holds at a save, made with real files, and what each
// state gets: what is kept aside, whether the user is told, and that the
// records reach the disk.
#include "RecordsVersions.h"
#include "support/RecordingUserInteraction.h"
#include "support/RecordsBuilders.h"
#include "support/TestEnvironment.h"

#include "foundation/Exception.h"
#include "records/RecordsFile.h"
#include "records/elements/XMLPortfolios.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Korvel;
using namespace Korvel::Test;
namespace fs = std::filesystem;

namespace {

using State = RecordsFile::PathState;

// Bytes of the same size as version 3, which the run's first save writes,
// but not the same bytes: only their content tells them apart.
std::string otherBytesOfVersion3()
{
    std::string text = versionText(3);
    const size_t at = text.find("<String>P3</String>");
    text.replace(at, 19, "<String>Q3</String>");
    return text;
}

// Files beside the records whose names start with the stem and a blank.
std::vector<std::string> filesNamed(const std::string& folder, const std::string& stem)
{
    std::vector<std::string> paths;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind(stem + " ", 0) == 0) paths.push_back(entry.path().string());
    return paths;
}

void makeSocket(const std::string& path)
{
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
    ::close(descriptor);
}

timespec modifiedTime(const std::string& path)
{
    struct stat file;
    EXPECT_EQ(::stat(path.c_str(), &file), 0) << path;
    return file.st_mtim;
}

void setModifiedTime(const std::string& path, const timespec& time)
{
    const timespec times[2] = {{0, UTIME_OMIT}, time};
    EXPECT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// A file's change time comes from a clock that may move in ticks of some
// milliseconds: a write in the same tick as the save before it would keep
// its time. Waits until a change made now is stamped later than the file's
// last, as it is for any program writing after the save.
void waitForTheChangeClockToPass(const std::string& path)
{
    const std::string probe = path + ".clock";
    struct stat file, now;
    ASSERT_EQ(::stat(path.c_str(), &file), 0) << path;
    for (int tries = 0; tries < 10000; ++tries) {
        writeFile(probe, "");
        ASSERT_EQ(::stat(probe.c_str(), &now), 0) << probe;
        if (now.st_ctim.tv_sec > file.st_ctim.tv_sec ||
            (now.st_ctim.tv_sec == file.st_ctim.tv_sec && now.st_ctim.tv_nsec > file.st_ctim.tv_nsec))
            break;
        ::usleep(1000);
    }
    fs::remove(probe);
}

// Another program writes the bytes over the file in place, same file and
// same size, then sets its modification time back as `cp -p`, `touch -r`
// or a sync tool keeping times does.
void writeInPlaceKeepingTheTime(const std::string& path, const std::string& bytes)
{
    const timespec modified = modifiedTime(path);
    waitForTheChangeClockToPass(path);
    writeFile(path, bytes);
    setModifiedTime(path, modified);
}

// What one save answered, or that it threw.
struct Outcome
{
    bool threw = false;
    State state = State::AsKnown;
    bool told = false;
    std::string keptAside;
};

Outcome saveOnce(RecordsFile& file, XMLPortfolios& root)
{
    Outcome outcome;
    try {
        const RecordsFile::Saved saved = file.save(root);
        outcome.state = saved.state;
        outcome.told = saved.told;
        outcome.keptAside = saved.keptAside.toUTF8();
    } catch (const Exception&) {
        outcome.threw = true;
    }
    return outcome;
}

// Root reads whatever the mode: its child that saves gives up the powers
// that pass over a file's mode, so that mode 000 stops it as it stops a user.
void giveUpPowersOverModes()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0) ::_exit(93);
    for (const int power : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
        data[power / 32].effective &= ~(1u << (power % 32));
        data[power / 32].permitted &= ~(1u << (power % 32));
    }
    if (::syscall(SYS_capset, &header, data) != 0) ::_exit(94);
}

// A file this user may not read (mode 000, or another owner's).
Outcome saveUnableToRead(RecordsFile& file, XMLPortfolios& root, const std::string& folder)
{
    if (::geteuid() != 0) return saveOnce(file, root);
    const pid_t child = ::fork();
    if (child == 0) {
        giveUpPowersOverModes();
        const Outcome outcome = saveOnce(file, root);
        ::_exit(outcome.threw ? 91 : int(outcome.state) * 2 + (outcome.told ? 1 : 0));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    Outcome outcome;
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 92;
    EXPECT_LT(code, 90) << "the child's save";
    outcome.threw = code >= 90;
    outcome.state = State(code / 2);
    outcome.told = code % 2;
    const std::vector<std::string> kept = filesNamed(folder, "Portfolios unreadable");
    if (kept.size() == 1) outcome.keptAside = kept[0];
    return outcome;
}

class RecordsPathStates : public ::testing::Test
{
public:
    std::string path(const std::string& name) const { return folder.file(name); }

protected:
    TemporaryFolder folder;
};

} // namespace

// Each row: how the path was before the run read it, what came in its place
// after the run's first save, and what the next save does. The records reach
// the file in every row but the folder's, where they stay unsaved for the
// window to keep or save again.
TEST_F(RecordsPathStates, EachStateIsKeptToldAndWrittenAsItsRowSays)
{
    using Step = std::function<void(const RecordsPathStates&)>;
    struct Row
    {
        const char* what;
        Step before;     // the path before the run's load; none: version 2 written there
        bool loads;      // the load succeeds
        Step change;     // after the run's first save; none: no first save
        State expected;
        const char* keptStem; // null: nothing kept aside
        const char* recordsAt;
        bool written;
        bool unreadable = false;
        // What the file kept aside holds, but for the damaged file's row.
        std::string keptText = versionText(5);
    };
    const auto write2 = [](const RecordsPathStates& t) { writeFile(t.path("Portfolios.xml"), versionText(2)); };
    const auto link = [](const RecordsPathStates& t) {
        fs::create_directory(t.path("synced"));
        writeFile(t.path("synced/Portfolios.xml"), versionText(2));
        fs::create_symlink(t.path("synced/Portfolios.xml"), t.path("Portfolios.xml"));
    };
    const Row rows[] = {
        {"a regular file as written", write2, true, [](const RecordsPathStates&) {}, State::AsKnown, nullptr,
         "Portfolios.xml", true},
        {"the file touched", write2, true,
         [](const RecordsPathStates& t) {
             fs::last_write_time(t.path("Portfolios.xml"),
                                 fs::last_write_time(t.path("Portfolios.xml")) + std::chrono::seconds(5));
         },
         State::AsKnown, nullptr, "Portfolios.xml", true},
        {"the same bytes written anew through a rename", write2, true,
         [](const RecordsPathStates& t) {
             writeFile(t.path("incoming"), readFile(t.path("Portfolios.xml")));
             fs::rename(t.path("incoming"), t.path("Portfolios.xml"));
         },
         State::AsKnown, nullptr, "Portfolios.xml", true},
        {"other bytes", write2, true,
         [](const RecordsPathStates& t) { writeFile(t.path("Portfolios.xml"), versionText(5)); },
         State::OtherBytes, "Portfolios changed elsewhere", "Portfolios.xml", true},
        {"the same bytes written in place, the modification time set back", write2, true,
         [](const RecordsPathStates& t) {
             writeInPlaceKeepingTheTime(t.path("Portfolios.xml"), readFile(t.path("Portfolios.xml")));
         },
         State::AsKnown, nullptr, "Portfolios.xml", true},
        {"other bytes of the same size written in place, the modification time set back", write2, true,
         [](const RecordsPathStates& t) {
             writeInPlaceKeepingTheTime(t.path("Portfolios.xml"), otherBytesOfVersion3());
         },
         State::OtherBytes, "Portfolios changed elsewhere", "Portfolios.xml", true, false, otherBytesOfVersion3()},
        {"other bytes of the same size renamed in, with the same modification time", write2, true,
         [](const RecordsPathStates& t) {
             writeFile(t.path("incoming"), otherBytesOfVersion3());
             setModifiedTime(t.path("incoming"), modifiedTime(t.path("Portfolios.xml")));
             fs::rename(t.path("incoming"), t.path("Portfolios.xml"));
         },
         State::OtherBytes, "Portfolios changed elsewhere", "Portfolios.xml", true, false, otherBytesOfVersion3()},
        {"missing", write2, true, [](const RecordsPathStates& t) { fs::remove(t.path("Portfolios.xml")); },
         State::Missing, nullptr, "Portfolios.xml", true},
        {"a link into a synced folder", link, true, [](const RecordsPathStates&) {}, State::AsKnown, nullptr,
         "synced/Portfolios.xml", true},
        {"a link whose file was taken away", link, true,
         [](const RecordsPathStates& t) { fs::remove(t.path("synced/Portfolios.xml")); }, State::Missing, nullptr,
         "synced/Portfolios.xml", true},
        {"a named pipe", write2, true,
         [](const RecordsPathStates& t) {
             fs::remove(t.path("Portfolios.xml"));
             ASSERT_EQ(::mkfifo(t.path("Portfolios.xml").c_str(), 0600), 0);
         },
         State::NotAFile, nullptr, "Portfolios.xml", true},
        {"a socket", write2, true,
         [](const RecordsPathStates& t) {
             fs::remove(t.path("Portfolios.xml"));
             makeSocket(t.path("Portfolios.xml"));
         },
         State::NotAFile, nullptr, "Portfolios.xml", true},
        {"a link to the null device", write2, true,
         [](const RecordsPathStates& t) {
             fs::remove(t.path("Portfolios.xml"));
             fs::create_symlink("/dev/null", t.path("Portfolios.xml"));
         },
         State::LinkToNotAFile, nullptr, "Portfolios.xml", false},
        {"a link to a named pipe", write2, true,
         [](const RecordsPathStates& t) {
             fs::remove(t.path("Portfolios.xml"));
             ASSERT_EQ(::mkfifo(t.path("pipe").c_str(), 0600), 0);
             fs::create_symlink(t.path("pipe"), t.path("Portfolios.xml"));
         },
         State::LinkToNotAFile, nullptr, "Portfolios.xml", false},
        {"a folder", write2, true,
         [](const RecordsPathStates& t) {
             fs::remove(t.path("Portfolios.xml"));
             fs::create_directory(t.path("Portfolios.xml"));
         },
         State::Folder, nullptr, "Portfolios.xml", false},
        {"a file this user may not read", write2, true,
         [](const RecordsPathStates& t) {
             writeFile(t.path("incoming"), versionText(5));
             ::chmod(t.path("incoming").c_str(), 0);
             fs::rename(t.path("incoming"), t.path("Portfolios.xml"));
         },
         State::Unreadable, "Portfolios unreadable", "Portfolios.xml", true, true},
        {"damaged as loaded", [](const RecordsPathStates& t) {
             writeFile(t.path("Portfolios.xml"), versionText(2).substr(0, 90));
         },
         false, nullptr, State::DamagedAsLoaded, "Portfolios not loaded", "Portfolios.xml", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        fs::remove_all(folder.path());
        fs::create_directory(folder.path());
        row.before(*this);
        const std::string before = readFile(path("Portfolios.xml"));
        RecordsFile file{String(path("Portfolios.xml"))};
        XMLPortfolios root;
        if (row.loads) file.load(root);
        else EXPECT_THROW(file.load(root), Exception);
        if (row.change) {
            makeVersion(root, 3);
            file.save(root);
            row.change(*this);
        }
        const fs::file_type placed = fs::symlink_status(path("Portfolios.xml")).type();
        RecordingUserInteraction ui;
        makeVersion(root, 4);
        const Outcome outcome =
            row.unreadable ? saveUnableToRead(file, root, folder.path()) : saveOnce(file, root);

        EXPECT_EQ(outcome.threw, !row.written);
        EXPECT_TRUE(ui.shown().empty()) << "the records file tells nobody itself";
        if (row.written) {
            EXPECT_EQ(int(outcome.state), int(row.expected));
            EXPECT_EQ(readFile(path(row.recordsAt)), versionText(4));
            EXPECT_EQ(outcome.told, row.keptStem != nullptr || row.expected == State::NotAFile);
        } else {
            EXPECT_EQ(fs::symlink_status(path("Portfolios.xml")).type(), placed) << "never moved nor replaced";
            EXPECT_EQ(fs::status("/dev/null").type(), fs::file_type::character);
        }
        if (std::string(row.recordsAt) != "Portfolios.xml") {
            EXPECT_TRUE(fs::is_symlink(path("Portfolios.xml"))) << "the link stays";
        }
        const std::string keptFolder = fs::path(path(row.recordsAt)).parent_path().string();
        for (const char* stem : {"Portfolios changed elsewhere", "Portfolios unreadable", "Portfolios not loaded"}) {
            const std::vector<std::string> kept = filesNamed(keptFolder, stem);
            if (!row.keptStem || std::string(stem) != row.keptStem) {
                EXPECT_TRUE(kept.empty()) << stem;
                continue;
            }
            // A row that fails goes on to the next, so that one run names every row that fails.
            EXPECT_EQ(kept.size(), 1u) << stem;
            if (kept.size() != 1u) continue;
            EXPECT_EQ(kept[0], outcome.keptAside);
            // Moved aside unread, with the mode it had; the test reads it.
            fs::permissions(kept[0], fs::perms::owner_read, fs::perm_options::add);
            if (row.expected == State::DamagedAsLoaded) EXPECT_EQ(readFile(kept[0]), before);
            else EXPECT_EQ(readFile(kept[0]), row.keptText);
        }
    }
}

// Two saves after a load that failed: the damaged file is kept at the first,
// once; what the second finds is the program's own file.
TEST_F(RecordsPathStates, ADamagedFileIsKeptOnceBeforeItsFirstOverwrite)
{
    const std::string damaged = versionText(3).substr(0, 500 < versionText(3).size() ? 500 : 90);
    writeFile(path("Portfolios.xml"), damaged);
    RecordsFile file{String(path("Portfolios.xml"))};
    XMLPortfolios root;
    EXPECT_THROW(file.load(root), Exception);
    makeVersion(root, 1);
    const RecordsFile::Saved first = file.save(root);
    EXPECT_EQ(int(first.state), int(State::DamagedAsLoaded));
    EXPECT_EQ(readFile(first.keptAside.toUTF8()), damaged);
    makeVersion(root, 2);
    const RecordsFile::Saved second = file.save(root);
    EXPECT_EQ(int(second.state), int(State::AsKnown));
    EXPECT_TRUE(second.keptAside.empty());
    EXPECT_EQ(filesNamed(folder.path(), "Portfolios not loaded").size(), 1u);
    EXPECT_EQ(readFile(path("Portfolios.xml")), versionText(2));
}

// A folder (or a read-only mount) where the backup goes: the records are
// written all the same, and the save says once that the backup failed.
TEST_F(RecordsPathStates, ABackupThatCannotBeWrittenNeverStopsTheSave)
{
    writeFile(path("Portfolios.xml"), versionText(1));
    fs::create_directory(path("Portfolios.xml.bak"));
    RecordsFile file{String(path("Portfolios.xml"))};
    XMLPortfolios root;
    file.load(root);
    addPortfolio(root, u"zed");
    const RecordsFile::Saved first = file.save(root);
    EXPECT_NE(readFile(path("Portfolios.xml")).find("<String>zed</String>"), std::string::npos);
    EXPECT_FALSE(first.backupFailure.empty());
    addPortfolio(root, u"zed2");
    const RecordsFile::Saved second = file.save(root);
    EXPECT_NE(readFile(path("Portfolios.xml")).find("<String>zed2</String>"), std::string::npos);
    EXPECT_TRUE(second.backupFailure.empty()) << "told once a run";
    EXPECT_TRUE(fs::is_directory(path("Portfolios.xml.bak")));
}

// A pipe in the records' place at the start is refused plainly, never opened
// for reading (which would wait for a writer for ever).
TEST_F(RecordsPathStates, APipeAtTheStartIsRefusedWithoutWaiting)
{
    ASSERT_EQ(::mkfifo(path("Portfolios.xml").c_str(), 0600), 0);
    RecordsFile file{String(path("Portfolios.xml"))};
    EXPECT_TRUE(file.exists());
    XMLPortfolios root;
    try {
        file.load(root);
        ADD_FAILURE() << "a pipe loaded";
    } catch (const Exception& e) {
        EXPECT_NE(e.message.toUTF8().find("a named pipe"), std::string::npos) << e.message.toUTF8();
    }
    makeVersion(root, 1);
    EXPECT_EQ(int(file.save(root).state), int(State::NotAFile));
    EXPECT_EQ(readFile(path("Portfolios.xml")), versionText(1));
}
