// Daily records kept from a run when the records file was more open than it
// is now: a start whose prices change nothing, a save and the end write none
// of them again, and yet none stays more open than the records file. Real
// files and modes, and a user other than the one who runs the program trying
// to read them.
#include "FileMode.h"
#include "SystemDays.h"
#include "support/ChildProcess.h"
#include "support/FileIdentity.h"
#include "support/Precondition.h"
#include "support/RecordingUserInteraction.h"
#include "support/RecordsBuilders.h"
#include "support/ScopedVariable.h"
#include "support/TestEnvironment.h"

#include "records/RecordsFile.h"
#include "records/SharePortfolioUser.h"
#include "records/capital/SharePortfolioCapitalRecordUser.h"
#include "records/capital/XMLDayCap.h"
#include "records/elements/XMLPortfolios.h"
#include "records/elements/XMLSharePortfolio.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Korvel;
using namespace Korvel::Test;
namespace fs = std::filesystem;

namespace {

const String keptModesProduct(u"KorvelKeptDailyRecordsModesTest");
const char16_t* const portfolioNames[] = {u"Shares", u"Cash"};

// "read", "denied", or why the other user could not try.
std::string whatTheOtherUserGets(const std::string& path)
{
    const ChildAnswer answer = answerAsOtherUser([&path] {
        const int descriptor = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (descriptor >= 0) ::close(descriptor);
        if (descriptor < 0 && errno != EACCES) return std::string(std::strerror(errno));
        return std::string(descriptor >= 0 ? "read" : "denied");
    });
    return answer.answered ? answer.text : answer.text + " (no answer)";
}

// What a file kept from before holds and when it was written, to tell that
// it was neither rewritten nor replaced.
struct Kept
{
    std::string bytes;
    FileIdentity identity;
};

Kept keptAt(const std::string& path)
{
    return Kept{readFile(path), fileIdentity(path)};
}

// A portfolio of shares and one of cash only, in a Data folder the other
// user may pass through to reach the files.
class KeptDailyRecordsModes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previousMask = ::umask(022);
        ::chmod(folder.path().c_str(), 0755);
        records = RecordsFile::standardPath(keptModesProduct).toUTF8();
        XMLSharePortfolio* shares = addPortfolio(root, portfolioNames[0]);
        addCash(shares, daysAgo(3), 10000, 4, u"DEPOSIT");
        addParcel(shares, u"BHP.AX", daysAgo(2), 100, 12.34, 0);
        addCash(addPortfolio(root, portfolioNames[1]), daysAgo(3), 500, 4, u"DEPOSIT");
    }
    void TearDown() override { ::umask(previousMask); }

    std::string dailyRecords(const char16_t* name) const
    {
        return dataFolder() + SharePortfolioCapitalRecordUser::fileNameFor(name).toUTF8();
    }
    std::string dataFolder() const { return fs::path(records).parent_path().string() + "/"; }

    // The records file at the mode, and each portfolio's daily records as a
    // run made them while the records file was open to every user: up to
    // today, so that nothing is left to build.
    void makeFilesOfAnEarlierRun()
    {
        fs::remove_all(folder.file("share"));
        records = RecordsFile::standardPath(keptModesProduct).toUTF8(); // the folders made anew
        writeFile(records, encoded(root));
        ::chmod(records.c_str(), 0644);
        for (const char16_t* name : portfolioNames) {
            SharePortfolioCapitalRecordUser days{String(name)};
            days.load();
            for (int ago = 3; ago >= 0; --ago) {
                XMLDayCap* day = days.dayCapForCreate(daysAgo(ago));
                setDayCash(day, name == portfolioNames[0] && ago < 3 ? 8766 : 10000, ago == 3 ? 10000 : 0);
                if (name == portfolioNames[0] && ago < 3) addShareValue(day, u"BHP.AX", 100, 12.34);
            }
            days.removeDayCapsFrom(daysAgo(-1)); // nothing, but the days count as changed
            days.save();
            ASSERT_EQ(modeOf(dailyRecords(name)), 0644u);
        }
    }
    // Set back an hour, so that a file written again shows.
    static void setBackItsTime(const std::string& path)
    {
        struct stat info;
        ASSERT_EQ(::stat(path.c_str(), &info), 0) << path;
        const struct timespec times[2] = {info.st_atim, {info.st_mtim.tv_sec - 3600, info.st_mtim.tv_nsec}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
    }

    // The portfolios as a start makes them, their prices announced as they
    // stand: nothing to write.
    std::vector<std::unique_ptr<SharePortfolioUser>> start()
    {
        std::vector<std::unique_ptr<SharePortfolioUser>> users;
        for (unsigned i = 0; i < root.portfolioCount(); ++i) {
            users.push_back(std::make_unique<SharePortfolioUser>(root.portfolio(i)));
            SharePortfolioCapitalRecordUser& days = users.back()->capitalRecord();
            days.currentPriceChanged(u"BHP.AX", 12.34);
            days.historicalPriceChanged(u"BHP.AX", daysAgo(1), 12.34);
            EXPECT_FALSE(days.isDirty()) << days.portfolioName().toUTF8();
        }
        return users;
    }

    TemporaryFolder folder;
    ScopedVariable dataHome{"XDG_DATA_HOME", folder.file("share").c_str()};
    RecordingUserInteraction ui{keptModesProduct};
    XMLPortfolios root;
    std::string records;

private:
    mode_t previousMask = 0;
};

} // namespace

// Each case: the records file's mode at the start and at the save, the
// daily records' mode as kept, and what they have after the start (which
// reads them) and after the save and the end. A file is only ever narrowed
// to what both allow (0606 & 0640 = 0600), never widened, and never written.
TEST_F(KeptDailyRecordsModes, ADailyRecordsFileKeptFromBeforeIsNarrowedToTheRecordsFilesBitsWithoutBeingWritten)
{
    REQUIRE_PRECONDITION(::geteuid() == 0) << "root, to act as a user whom modes stop";
    const struct
    {
        const char* what;
        unsigned recordsAtStart, kept, recordsAtSave;
        unsigned afterStart, afterEnd;
    } cases[] = {
        {"records made private", 0600, 0644, 0600, 0600, 0600},
        {"records for the group", 0640, 0644, 0640, 0640, 0640},
        {"records read-only", 0400, 0644, 0400, 0400, 0400},
        {"each open where the other is not", 0640, 0606, 0640, 0600, 0600},
        {"records made private while the program runs", 0644, 0644, 0600, 0644, 0600},
        {"daily records narrower than the records", 0644, 0600, 0644, 0600, 0600},
        {"daily records as open as the records", 0644, 0644, 0644, 0644, 0644},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        makeFilesOfAnEarlierRun();
        std::vector<Kept> kept;
        for (const char16_t* name : portfolioNames) {
            ::chmod(dailyRecords(name).c_str(), c.kept);
            setBackItsTime(dailyRecords(name));
            kept.push_back(keptAt(dailyRecords(name)));
        }
        ::chmod(records.c_str(), c.recordsAtStart);

        auto users = start();
        for (const char16_t* name : portfolioNames)
            EXPECT_EQ(modeOf(dailyRecords(name)), c.afterStart) << "after the start: " << dailyRecords(name);
        ::chmod(records.c_str(), c.recordsAtSave);
        for (auto& user : users) user->capitalRecord().save();
        users.clear();

        for (unsigned i = 0; i < 2; ++i) {
            const std::string path = dailyRecords(portfolioNames[i]);
            SCOPED_TRACE(path);
            EXPECT_EQ(modeOf(path), c.afterEnd);
            EXPECT_EQ(whatTheOtherUserGets(path), (c.afterEnd & 004) ? "read" : "denied");
            EXPECT_EQ(readFile(path), kept[i].bytes);
            EXPECT_EQ(fileIdentity(path), kept[i].identity) << "written again";
        }
        EXPECT_EQ(modeOf(records), c.recordsAtSave) << "the records file keeps its own";
    }
}

// The program run by a user of its own, with the records file private and a
// cash portfolio's daily records kept open to every user, but where they
// cannot be narrowed on a descriptor of their own or must not be: the start,
// a save and the end go on, read what they read before, and change nothing
// else. A link is not followed to the file it names, and a named pipe never
// opened in a way that waits.
TEST_F(KeptDailyRecordsModes, DailyRecordsThatCannotOrMustNotBeNarrowedAreLeftAndNothingIsLost)
{
    REQUIRE_PRECONDITION(::geteuid() == 0) << "root, to make files of users other than the one who runs the program";
    const std::string cash = dailyRecords(portfolioNames[1]), elsewhere = folder.file("share/elsewhere.xml");
    const struct
    {
        const char* what;
        std::function<void()> prepare;
        std::string looked; // the file whose mode is looked at
        unsigned modeAfter;
        fs::file_type standing; // what stands at the daily records' name after
        const char* daysRead;
    } cases[] = {
        {"in a folder the user may not write", [&] { ::chmod(dataFolder().c_str(), 0555); }, cash, 0600,
         fs::file_type::regular, "4"},
        {"with no records file to take bits from", [&] { fs::remove(records); }, cash, 0644, fs::file_type::regular,
         "4"},
        {"another user's file", [&] { ::chown(cash.c_str(), 0, 0); }, cash, 0644, fs::file_type::regular, "4"},
        {"a link to daily records elsewhere",
         [&] {
             fs::rename(cash, elsewhere);
             fs::create_symlink(elsewhere, cash);
             ::lchown(cash.c_str(), otherUser, otherUser);
         },
         elsewhere, 0644, fs::file_type::symlink, "4"},
        {"a named pipe",
         [&] {
             fs::remove(cash);
             ::mkfifo(cash.c_str(), 0644);
             ::chown(cash.c_str(), otherUser, otherUser);
         },
         cash, 0644, fs::file_type::fifo, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        makeFilesOfAnEarlierRun();
        ::chmod(records.c_str(), 0600);
        const std::string keptBytes = readFile(cash);
        for (const auto& entry : fs::recursive_directory_iterator(folder.file("share")))
            ::lchown(entry.path().c_str(), otherUser, otherUser);
        ::chown(folder.file("share").c_str(), otherUser, otherUser);
        c.prepare();

        const ChildAnswer answer = answerAsOtherUser([this] {
            SharePortfolioUser user(root.portfolio(1));
            const unsigned days = user.capitalRecord().record().dayCapCount();
            user.capitalRecord().save();
            return std::to_string(days);
        });
        ASSERT_TRUE(answer.answered) << answer.text;
        EXPECT_EQ(answer.text, c.daysRead);
        EXPECT_EQ(modeOf(c.looked), c.modeAfter) << c.looked;
        EXPECT_EQ(fs::symlink_status(cash).type(), c.standing);
        if (c.standing != fs::file_type::fifo) {
            EXPECT_EQ(readFile(c.looked), keptBytes);
        }
    }
}
