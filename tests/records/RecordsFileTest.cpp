// The records file "Portfolios.xml" and its backup: what each save leaves on
// the disk, also when the disk fails or the file was damaged.
#include "RecordsVersions.h"
#include "support/RecordingUserInteraction.h"
#include "support/RecordsBuilders.h"

#include "foundation/Exception.h"
#include "foundation/SafeFileWriter.h"
#include "records/RecordsFile.h"
#include "records/elements/XMLPortfolios.h"
#include "records/elements/XMLSharePortfolio.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

using namespace Korvel;
using namespace Korvel::Test;
namespace fs = std::filesystem;

namespace {

// Files kept beside the records because another program changed them.
std::vector<std::string> keptFiles(const std::string& folder)
{
    std::vector<std::string> paths;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind("Portfolios changed elsewhere ", 0) == 0)
            paths.push_back(entry.path().string());
    return paths;
}

class RecordsFileTest : public ::testing::Test
{
protected:
    void TearDown() override { SafeFileWriter::failWritesAfter(-1); }

    // Saves version n through the file object, as the window's save does.
    void save(int version)
    {
        makeVersion(root, version);
        file.save(root);
    }
    std::string records() const { return readFile(folder.file("Portfolios.xml")); }
    std::string backup() const { return readFile(folder.file("Portfolios.xml.bak")); }
    bool hasBackup() const { return fs::exists(folder.file("Portfolios.xml.bak")); }

    TemporaryFolder folder;
    RecordsFile file{String(folder.file("Portfolios.xml"))};
    XMLPortfolios root;
};

} // namespace

// A run's changes are each saved at once, so the backup is the file as the
// run found it: a mistake several changes back can still be undone from it.
// A run that found no file makes no backup.
TEST_F(RecordsFileTest, TheBackupHoldsTheFileAsTheRunFoundIt)
{
    EXPECT_EQ(file.backupPath(), String(folder.file("Portfolios.xml.bak")));
    EXPECT_FALSE(file.exists());
    save(1);
    save(2);
    EXPECT_EQ(records(), versionText(2));
    EXPECT_FALSE(hasBackup()) << "the run found nothing to back up";

    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const int found = run * 2;
        RecordsFile next{String(folder.file("Portfolios.xml"))};
        XMLPortfolios read;
        next.load(read);
        for (int version = found + 1; version <= found + 2; ++version) {
            makeVersion(read, version);
            next.save(read);
            EXPECT_EQ(records(), versionText(version));
            EXPECT_EQ(backup(), versionText(found));
        }
    }
    EXPECT_TRUE(hiddenFiles(folder.path()).empty());
}

// Full disk: the backup write fails first, or the backup is made and the
// records file's own write fails. Either way the file keeps its old bytes,
// the backup is whole, and a later save succeeds.
TEST_F(RecordsFileTest, AFailedWriteLeavesTheFileAsItWasAndTheNextSaveSucceeds)
{
    struct Case
    {
        const char* what;
        long long bytesAllowed;
        int backupAfterFailure; // the version the backup then holds; 0: none
    };
    const long long backupBytes = (long long)versionText(1).size();
    const Case cases[] = {
        {"the backup cannot be written", 0, 0},
        {"the backup is written, the records file is not", backupBytes, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(folder.file("Portfolios.xml.bak"));
        writeFile(folder.file("Portfolios.xml"), versionText(1));
        RecordsFile run{String(folder.file("Portfolios.xml"))};
        XMLPortfolios read;
        run.load(read);

        makeVersion(root, 2);
        SafeFileWriter::failWritesAfter(c.bytesAllowed);
        EXPECT_THROW(run.save(root), Exception);
        SafeFileWriter::failWritesAfter(-1);
        EXPECT_EQ(records(), versionText(1));
        if (c.backupAfterFailure) EXPECT_EQ(backup(), versionText(c.backupAfterFailure));
        else EXPECT_FALSE(hasBackup());
        EXPECT_TRUE(hiddenFiles(folder.path()).empty());

        run.save(root);
        EXPECT_EQ(records(), versionText(2));
        EXPECT_EQ(backup(), versionText(1));
    }
}

// A damaged file is no backup: the last good one stays the backup when the
// user saves over the damaged file, for the rest of the run.
TEST_F(RecordsFileTest, ADamagedFileIsNeverCopiedOverTheBackup)
{
    const std::string damaged = versionText(2).substr(0, 90);
    writeFile(folder.file("Portfolios.xml"), damaged);
    writeFile(folder.file("Portfolios.xml.bak"), versionText(1));
    XMLPortfolios read;
    EXPECT_THROW(file.load(read), XMLException);
    EXPECT_FALSE(file.isGood());

    save(3);
    EXPECT_EQ(records(), versionText(3));
    EXPECT_EQ(backup(), versionText(1));
    EXPECT_TRUE(file.isGood());
    save(4);
    EXPECT_EQ(backup(), versionText(1));
}

// Records that did not load whole (their items failed, or they hold invalid
// values) are saved when the user says so, but neither the file they came
// from nor anything written from them replaces the last good backup.
TEST_F(RecordsFileTest, RecordsThatDidNotLoadWholeNeverReplaceTheBackup)
{
    writeFile(folder.file("Portfolios.xml"), versionText(2));
    writeFile(folder.file("Portfolios.xml.bak"), versionText(1));
    XMLPortfolios read;
    file.load(read);
    file.markNotWhole();
    EXPECT_FALSE(file.isGood());

    file.save(read);
    EXPECT_EQ(backup(), versionText(1));
    addPortfolio(read, u"P3");
    file.save(read);
    EXPECT_EQ(records(), versionText(3));
    EXPECT_EQ(backup(), versionText(1));
    EXPECT_FALSE(file.isGood());

    // Read cleanly at the next start, the file is whole again.
    RecordsFile next{String(folder.file("Portfolios.xml"))};
    XMLPortfolios again;
    next.load(again);
    next.save(again);
    EXPECT_EQ(backup(), versionText(3));
}

// A records file without portfolios (as the save after a failed load leaves
// it) never replaces a backup: the backup may be the user's only copy of them.
TEST_F(RecordsFileTest, ARecordsFileWithoutPortfoliosNeverReplacesABackup)
{
    writeFile(folder.file("Portfolios.xml"), versionText(0));
    writeFile(folder.file("Portfolios.xml.bak"), versionText(2));
    XMLPortfolios read;
    file.load(read);
    EXPECT_TRUE(file.isGood());
    file.save(read);
    EXPECT_EQ(backup(), versionText(2));

    addPortfolio(read, u"P1");
    file.save(read);
    EXPECT_EQ(records(), versionText(1));
    EXPECT_EQ(backup(), versionText(2));
    file.save(read);
    EXPECT_EQ(backup(), versionText(2)) << "the backup is made once a run, from the file as the run found it";

    RecordsFile next{String(folder.file("Portfolios.xml"))};
    next.load(read);
    next.save(read);
    EXPECT_EQ(backup(), versionText(1)) << "a file that holds portfolios is backed up again";
}

// A writer killed between naming its temporary file and renaming it leaves
// the file beside the target; the next start takes it away, whoever's it was.
TEST_F(RecordsFileTest, LoadingTakesAwayTemporaryFilesAKilledWriterLeft)
{
    writeFile(folder.file("Portfolios.xml"), versionText(1));
    const std::vector<std::string> leftOver = {".Portfolios.xml.abcdEFGH.tmp", ".Portfolios.xml.bak.12345678.tmp"};
    for (const std::string& name : leftOver) writeFile(folder.file(name), versionText(2).substr(0, 40));
    writeFile(folder.file(".Portfolios.xml.notmine.tmp"), "another program's");

    XMLPortfolios read;
    file.load(read);
    EXPECT_EQ(hiddenFiles(folder.path()), std::vector<std::string>{".Portfolios.xml.notmine.tmp"});
    EXPECT_EQ(records(), versionText(1));
}

// Another program (a sync tool, a restore by hand) puts its own records file
// in place while the program runs: the next save keeps that file under a name
// of its own beside the records, answers where for the window to tell, and
// writes the program's records; the backup stays the file as the run found it.
TEST_F(RecordsFileTest, AFileChangedByAnotherProgramIsKeptAndTheUserTold)
{
    using Change = std::function<void(const std::string& path, const std::string& other)>;
    struct Case
    {
        const char* what;
        bool foundAFile;
        Change change;
    };
    const Case cases[] = {
        {"renamed over the file", true,
         [](const std::string& path, const std::string& other) {
             writeFile(path + ".incoming", other);
             fs::rename(path + ".incoming", path);
         }},
        {"written in place, another size", true,
         [](const std::string& path, const std::string& other) { writeFile(path, other); }},
        {"written in place, the same size, later", true,
         [](const std::string& path, const std::string&) {
             std::string same = readFile(path);
             same.replace(same.find("P1"), 2, "Q1");
             const auto time = fs::last_write_time(path);
             writeFile(path, same);
             fs::last_write_time(path, time + std::chrono::seconds(5));
         }},
        {"made where the run found none", false,
         [](const std::string& path, const std::string& other) { writeFile(path, other); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& kept : keptFiles(folder.path())) fs::remove(kept);
        fs::remove(folder.file("Portfolios.xml"));
        writeFile(folder.file("Portfolios.xml.bak"), versionText(1));
        if (c.foundAFile) writeFile(folder.file("Portfolios.xml"), versionText(2));
        RecordsFile run{String(folder.file("Portfolios.xml"))};
        XMLPortfolios read;
        if (c.foundAFile) run.load(read);
        makeVersion(read, 3);
        run.save(read);

        const std::string other = versionText(5);
        c.change(folder.file("Portfolios.xml"), other);
        const std::string theirs = readFile(folder.file("Portfolios.xml"));
        RecordingUserInteraction ui;
        makeVersion(read, 4);
        const RecordsFile::Saved saved = run.save(read);

        EXPECT_EQ(records(), versionText(4));
        const std::vector<std::string> kept = keptFiles(folder.path());
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(readFile(kept[0]), theirs);
        EXPECT_EQ(fs::path(kept[0]).extension(), ".xml") << "the import dialog offers it";
        EXPECT_EQ(backup(), versionText(c.foundAFile ? 2 : 1));
        EXPECT_TRUE(saved.told);
        EXPECT_EQ(saved.keptAside, String(kept[0])) << "the window tells where";
        EXPECT_TRUE(ui.shown().empty()) << "the records file tells nobody itself";

        // The program's own file is no change: the next save keeps nothing.
        makeVersion(read, 6);
        EXPECT_FALSE(run.save(read).told);
        EXPECT_EQ(keptFiles(folder.path()).size(), 1u);
    }
}

// A file taken away meanwhile is no change to keep: the save writes the records.
TEST_F(RecordsFileTest, AFileTakenAwayIsWrittenAgainWithoutAWord)
{
    writeFile(folder.file("Portfolios.xml"), versionText(1));
    XMLPortfolios read;
    file.load(read);
    fs::remove(folder.file("Portfolios.xml"));
    RecordingUserInteraction ui;
    makeVersion(read, 2);
    file.save(read);
    EXPECT_EQ(records(), versionText(2));
    EXPECT_TRUE(keptFiles(folder.path()).empty());
    EXPECT_TRUE(ui.shown().empty());
}
