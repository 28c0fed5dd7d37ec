// Where records go that could not be saved at an end with nobody to ask, and
// what the next start says of them.
#include "support/RecordsBuilders.h"
#include "support/ScopedVariable.h"
#include "support/TestEnvironment.h"

#include "foundation/Platform.h"
#include "records/RecoveryFile.h"
#include "records/elements/XMLPortfolios.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include <sys/stat.h>

using namespace Korvel;
using namespace Korvel::Test;
namespace fs = std::filesystem;

namespace {

const String product(u"KorvelRecoveryTest");

class RecoveryFiles : public ::testing::Test
{
protected:
    TemporaryFolder folder;
    ScopedVariable temporary{"TMPDIR", folder.file("tmp").c_str()};
    ScopedVariable state{"XDG_STATE_HOME", folder.file("state").c_str()};
    void SetUp() override
    {
        fs::create_directory(folder.file("tmp"));
        fs::create_directory(folder.file("state"));
    }
};

} // namespace

// The state folder cannot be made (XDG_STATE_HOME names a file, a read-only
// mount): the records go to a folder of the temporary folder only the user
// may enter, and the next start names the file there.
TEST_F(RecoveryFiles, WithTheStateFolderRefusedTheyGoToAPrivateTemporaryFolder)
{
    fs::remove(folder.file("state"));
    writeFile(folder.file("state"), "a file where a folder is expected");
    XMLPortfolios root;
    addPortfolio(root, u"zed");
    const String written = RecoveryFile::write(root, product);

    const String expectedFolder = RecoveryFile::temporaryFolder(product);
    EXPECT_EQ(expectedFolder.rfind(String(folder.file("tmp/")), 0), 0u) << expectedFolder.toUTF8();
    EXPECT_EQ(written.rfind(expectedFolder, 0), 0u) << written.toUTF8();
    struct stat status;
    ASSERT_EQ(::stat(expectedFolder.toUTF8().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    EXPECT_NE(readFile(written.toUTF8()).find("<String>zed</String>"), std::string::npos);

    const std::vector<String> waiting = RecoveryFile::waiting(product);
    ASSERT_EQ(waiting, std::vector<String>{written});
    EXPECT_NE(RecoveryFile::notice(waiting).find(written), String::npos);
}

// A folder of that name others may enter is not the user's own: never used.
TEST_F(RecoveryFiles, ATemporaryFolderOthersMayEnterIsNeverUsed)
{
    fs::remove(folder.file("state"));
    writeFile(folder.file("state"), "a file where a folder is expected");
    const std::string shared = RecoveryFile::temporaryFolder(product).toUTF8();
    fs::create_directory(shared);
    fs::permissions(shared, fs::perms::all);
    writeFile(shared + "Portfolios planted.xml", "<Portfolios/>");
    XMLPortfolios root;
    EXPECT_ANY_THROW(RecoveryFile::write(root, product));
    EXPECT_TRUE(RecoveryFile::waiting(product).empty());
}

// Files made within one second are named "(2)" to "(12)": they are listed in
// the order they were made, not in the order of their names.
TEST_F(RecoveryFiles, TheyAreListedInTheOrderTheyWereMade)
{
    const std::string recovery = Platform::Instance()->recoveryDirectory(product).toUTF8();
    std::vector<String> made;
    const auto start = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (int i = 1; i <= 12; ++i) {
        const std::string name =
            "Portfolios 2026-12-15 17.05.09" + (i == 1 ? std::string() : " (" + std::to_string(i) + ")") + ".xml";
        writeFile(recovery + name, "<Portfolios/>");
        fs::last_write_time(recovery + name, start + std::chrono::milliseconds(i));
        made.push_back(String(recovery + name));
    }
    EXPECT_EQ(RecoveryFile::waiting(product), made);
}

// Sixty files: the notice names ten and counts the rest with their folder,
// so it stays shorter than the screen.
TEST_F(RecoveryFiles, TheNoticeNamesTenAndCountsTheRest)
{
    std::vector<String> files;
    for (int i = 0; i < 60; ++i) files.push_back(String("/state/Recovery/Portfolios " + std::to_string(i) + ".xml"));
    files.push_back(String("/tmp/Korvel recovery 0/Portfolios x.xml"));
    const std::string notice = RecoveryFile::notice(files).toUTF8();
    EXPECT_NE(notice.find("Portfolios 9.xml"), std::string::npos);
    EXPECT_EQ(notice.find("Portfolios 10.xml"), std::string::npos);
    EXPECT_NE(notice.find("and 50 more in /state/Recovery/\n"), std::string::npos) << notice;
    EXPECT_NE(notice.find("and 1 more in /tmp/Korvel recovery 0/\n"), std::string::npos) << notice;
    EXPECT_LT(std::count(notice.begin(), notice.end(), '\n'), 25);
}
