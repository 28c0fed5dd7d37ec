// The records file "Portfolios.xml" and its backup: what each save leaves on
// the disk, also when the disk fails or the file was damaged.
#include "support/RecordsBuilders.h"

#include "foundation/Exception.h"
#include "foundation/SafeFileWriter.h"
#include "records/RecordsFile.h"
#include "records/elements/XMLPortfolios.h"
#include "records/elements/XMLSharePortfolio.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

using namespace Korvel;
using namespace Korvel::Test;
namespace fs = std::filesystem;

namespace {

// The records as the user has them after each of a few changes: version n
// holds the portfolios "P1" to "Pn".
void makeVersion(XMLPortfolios& root, int version)
{
    root.reset();
    for (int i = 1; i <= version; ++i) addPortfolio(root, String("P" + std::to_string(i)));
}

std::string versionText(int version)
{
    XMLPortfolios root;
    makeVersion(root, version);
    return encoded(root);
}

std::vector<std::string> hiddenFiles(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string()[0] == '.') names.push_back(entry.path().filename().string());
    return names;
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

TEST_F(RecordsFileTest, TheBackupHoldsTheFileAsItWasBeforeEachSave)
{
    EXPECT_EQ(file.backupPath(), String(folder.file("Portfolios.xml.bak")));
    EXPECT_FALSE(file.exists());
    save(1);
    EXPECT_EQ(records(), versionText(1));
    EXPECT_FALSE(hasBackup()) << "there was nothing to back up";

    save(2);
    EXPECT_EQ(records(), versionText(2));
    EXPECT_EQ(backup(), versionText(1));

    save(3);
    EXPECT_EQ(records(), versionText(3));
    EXPECT_EQ(backup(), versionText(2));
    EXPECT_TRUE(hiddenFiles(folder.path()).empty());
}

TEST_F(RecordsFileTest, AFileReadCleanlyIsBackedUpAtTheFirstSave)
{
    writeFile(folder.file("Portfolios.xml"), versionText(2));
    RecordsFile reopened{String(folder.file("Portfolios.xml"))};
    XMLPortfolios read;
    reopened.load(read);
    EXPECT_TRUE(reopened.isGood());
    EXPECT_EQ(read.portfolioCount(), 2u);

    addPortfolio(read, u"P3");
    reopened.save(read);
    EXPECT_EQ(backup(), versionText(2));
    EXPECT_EQ(records(), versionText(3));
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
        save(1);
        fs::remove(folder.file("Portfolios.xml.bak"));

        makeVersion(root, 2);
        SafeFileWriter::failWritesAfter(c.bytesAllowed);
        EXPECT_THROW(file.save(root), Exception);
        SafeFileWriter::failWritesAfter(-1);
        EXPECT_EQ(records(), versionText(1));
        if (c.backupAfterFailure) EXPECT_EQ(backup(), versionText(c.backupAfterFailure));
        else EXPECT_FALSE(hasBackup());
        EXPECT_TRUE(hiddenFiles(folder.path()).empty());

        file.save(root);
        EXPECT_EQ(records(), versionText(2));
        EXPECT_EQ(backup(), versionText(1));
    }
}

// A damaged file is no backup: the last good one stays the backup when the
// user saves over the damaged file.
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
    EXPECT_EQ(backup(), versionText(3));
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
