// A file made from the records is never more open than the file it copies:
// with a private records file and the usual umask, every copy (the backup,
// the files kept aside, the recovery files, the daily records) is private
// too, made with real files as a user's run makes them.
#include "FileMode.h"
#include "support/ChildProcess.h"
#include "support/Precondition.h"
#include "support/RecordingUserInteraction.h"
#include "support/RecordsBuilders.h"
#include "support/ScopedVariable.h"
#include "support/TestEnvironment.h"

#include "foundation/Exception.h"
#include "records/RecordsFile.h"
#include "records/RecoveryFile.h"
#include "records/capital/SharePortfolioCapitalRecordUser.h"
#include "records/elements/XMLPortfolios.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <sys/stat.h>

using namespace Korvel;
using namespace Korvel::Test;
namespace fs = std::filesystem;

namespace {

const String copyModesProduct(u"KorvelCopyModesTest");

std::string recordsText(int portfolios)
{
    XMLPortfolios root;
    for (int i = 1; i <= portfolios; ++i) addPortfolio(root, String("P" + std::to_string(i)));
    return encoded(root);
}

void makeRecords(XMLPortfolios& root, int portfolios)
{
    root.reset();
    for (int i = 1; i <= portfolios; ++i) addPortfolio(root, String("P" + std::to_string(i)));
}

std::string onlyFileNamed(const std::string& folder, const std::string& stem)
{
    std::string found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind(stem, 0) == 0) {
            EXPECT_TRUE(found.empty()) << "a second " << stem;
            found = entry.path().string();
        }
    return found;
}

class CopyModes : public ::testing::Test
{
public:
    TemporaryFolder folder;
    ScopedVariable temporary{"TMPDIR", folder.file("tmp").c_str()};
    ScopedVariable state{"XDG_STATE_HOME", folder.file("state").c_str()};
    std::string records;

    void renew()
    {
        fs::remove_all(data());
        fs::create_directories(data());
        fs::remove_all(folder.file("tmp"));
        fs::remove_all(folder.file("state"));
        fs::create_directory(folder.file("tmp"));
        fs::create_directory(folder.file("state"));
    }
    void writeRecords(const std::string& bytes, unsigned mode)
    {
        writeFile(records, bytes);
        ::chmod(records.c_str(), mode);
    }
    std::string data() const { return fs::path(records).parent_path().string(); }
    // The records written at the mode, read, and saved once with a change:
    // the run's first save, which makes the backup.
    void saveOnceAfterLoading(RecordsFile& file, XMLPortfolios& root, unsigned mode)
    {
        writeRecords(recordsText(1), mode);
        file.load(root);
        makeRecords(root, 2);
        file.save(root);
    }
    std::string dailyRecords() const
    {
        return data() + "/" + SharePortfolioCapitalRecordUser::fileNameFor(u"P1").toUTF8();
    }
    // The daily records of P1 saved after a day was erased from them.
    std::string saveDailyRecords()
    {
        RecordingUserInteraction ui(copyModesProduct);
        SharePortfolioCapitalRecordUser days(u"P1");
        days.load();
        days.dayCapForCreate(Date(2006, 6, 1));
        days.dayCapForCreate(Date(2006, 6, 2));
        days.removeDayCapsFrom(Date(2006, 6, 2));
        days.save();
        return days.path().toUTF8();
    }

protected:
    void SetUp() override
    {
        previousMask = ::umask(022);
        records = RecordsFile::standardPath(copyModesProduct).toUTF8();
    }
    void TearDown() override
    {
        fs::remove_all(data());
        ::umask(previousMask);
    }

private:
    mode_t previousMask = 0;
};

} // namespace

// Each copy, with the records at 0600 and at 0640: the copy has exactly the
// records' bits, whatever stood at its name before; the records file keeps
// its own.
TEST_F(CopyModes, EveryCopyOfTheRecordsTakesTheRecordsFilesMode)
{
    using Made = std::function<std::string(CopyModes&, unsigned)>;
    const struct
    {
        const char* what;
        Made make;
    } copies[] = {
        {"the backup",
         [](CopyModes& t, unsigned mode) {
             RecordsFile file{String(t.records)};
             XMLPortfolios root;
             t.saveOnceAfterLoading(file, root, mode);
             return t.records + ".bak";
         }},
        {"the backup over an old one every user may read",
         [](CopyModes& t, unsigned mode) {
             writeFile(t.records + ".bak", recordsText(7));
             ::chmod((t.records + ".bak").c_str(), 0644);
             RecordsFile file{String(t.records)};
             XMLPortfolios root;
             t.saveOnceAfterLoading(file, root, mode);
             EXPECT_EQ(readFile(t.records + ".bak"), recordsText(1));
             return t.records + ".bak";
         }},
        {"the copy of what another program wrote",
         [](CopyModes& t, unsigned mode) {
             RecordsFile file{String(t.records)};
             XMLPortfolios root;
             t.saveOnceAfterLoading(file, root, mode);
             writeFile(t.records, recordsText(5));
             makeRecords(root, 3);
             file.save(root);
             return onlyFileNamed(t.data(), "Portfolios changed elsewhere ");
         }},
        {"the copy of the file that did not load",
         [](CopyModes& t, unsigned mode) {
             t.writeRecords(recordsText(2).substr(0, 90), mode);
             RecordsFile file{String(t.records)};
             XMLPortfolios root;
             EXPECT_THROW(file.load(root), Exception);
             makeRecords(root, 2);
             file.save(root);
             return onlyFileNamed(t.data(), "Portfolios not loaded ");
         }},
        {"a recovery file in the state folder",
         [](CopyModes& t, unsigned mode) {
             t.writeRecords(recordsText(1), mode);
             XMLPortfolios root;
             makeRecords(root, 2);
             return RecoveryFile::write(root, copyModesProduct).toUTF8();
         }},
        {"a recovery file in the temporary folder",
         [](CopyModes& t, unsigned mode) {
             t.writeRecords(recordsText(1), mode);
             fs::remove(t.folder.file("state"));
             writeFile(t.folder.file("state"), "a file where a folder is expected");
             XMLPortfolios root;
             makeRecords(root, 2);
             const std::string written = RecoveryFile::write(root, copyModesProduct).toUTF8();
             EXPECT_EQ(written.rfind(t.folder.file("tmp/"), 0), 0u) << written;
             return written;
         }},
        {"the daily records",
         [](CopyModes& t, unsigned mode) {
             t.writeRecords(recordsText(1), mode);
             return t.saveDailyRecords();
         }},
        {"the daily records over old ones every user may read",
         [](CopyModes& t, unsigned mode) {
             t.writeRecords(recordsText(1), mode);
             writeFile(t.dailyRecords(), "<SharePortfolioCapitalRecord/>");
             ::chmod(t.dailyRecords().c_str(), 0644);
             return t.saveDailyRecords();
         }},
    };
    for (const unsigned mode : {0600u, 0640u}) {
        for (const auto& copy : copies) {
            SCOPED_TRACE(std::string(copy.what) + (mode == 0600u ? " of 0600" : " of 0640"));
            renew();
            const std::string made = copy.make(*this, mode);
            ASSERT_FALSE(made.empty());
            EXPECT_EQ(modeOf(made), mode) << made;
            EXPECT_EQ(modeOf(records), mode) << "the records file keeps its own";
        }
    }
}

// Without a records file to take the mode from (a first run, or the file
// gone), a recovery file is the user's alone.
TEST_F(CopyModes, ARecoveryFileWithoutARecordsFileIsTheUsersAlone)
{
    renew();
    XMLPortfolios root;
    makeRecords(root, 2);
    const std::string written = RecoveryFile::write(root, copyModesProduct).toUTF8();
    EXPECT_EQ(modeOf(written), 0600u) << written;
}

// The records file itself is the user's to open: a save keeps the mode it has.
TEST_F(CopyModes, TheRecordsFileKeepsItsOwnMode)
{
    for (const unsigned mode : {0600u, 0644u, 0664u}) {
        SCOPED_TRACE(mode);
        renew();
        RecordsFile file{String(records)};
        XMLPortfolios root;
        saveOnceAfterLoading(file, root, mode);
        EXPECT_EQ(modeOf(records), mode);
        EXPECT_EQ(readFile(records), recordsText(2));
    }
}

// Without a records file to take the mode from (the file gone), the daily
// records are made as the records file will be at its next save: with what
// the umask leaves.
TEST_F(CopyModes, DailyRecordsWithoutARecordsFileAreMadeAsTheRecordsFileWillBe)
{
    renew();
    ::umask(027);
    EXPECT_EQ(modeOf(saveDailyRecords()), 0640u);
}

// A records file the user may not read is moved aside unread at the save
// the user agreed to; the file made in its place has its bits, with the
// user's own reading and writing added, whatever the umask leaves.
TEST_F(CopyModes, ARecordsFileMadeInPlaceOfAnUnreadableOneTakesItsBitsReadableByTheUser)
{
    REQUIRE_PRECONDITION(::geteuid() == 0) << "root, to act as a user whom modes stop";
    ::chmod(folder.path().c_str(), 0755);
    const std::string userData = folder.file("data"), userRecords = userData + "/Portfolios.xml";
    const struct
    {
        unsigned before, after;
    } cases[] = {
        {0000, 0600},
        {0200, 0600},
        {0040, 0640}, // 040 | 0600
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("the records at " + std::to_string(c.before));
        fs::remove_all(userData);
        fs::create_directory(userData);
        ::chown(userData.c_str(), otherUser, otherUser);
        writeFile(userRecords, recordsText(1));
        ::chown(userRecords.c_str(), otherUser, otherUser);
        ::chmod(userRecords.c_str(), c.before);

        const ChildAnswer answer = answerAsOtherUser([&userRecords] {
            RecordsFile file{String(userRecords)};
            XMLPortfolios root;
            try {
                file.load(root);
                return std::string("the records were read");
            } catch (const Exception&) {
            }
            makeRecords(root, 2);
            return file.save(root).keptAside.toUTF8();
        });
        ASSERT_TRUE(answer.answered) << answer.text;
        EXPECT_EQ(modeOf(userRecords), c.after);
        EXPECT_EQ(readFile(userRecords), recordsText(2));
        EXPECT_EQ(modeOf(answer.text), c.before) << "the file moved aside keeps its own: " << answer.text;
    }
}
