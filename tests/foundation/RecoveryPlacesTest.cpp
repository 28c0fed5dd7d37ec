// Where files go that the program keeps for the user when it cannot save them
// where they belong. The temporary folder's places, and what is told when none
// takes a file, are tried with the records in tests/records/RecoveryFileTest.
#include "foundation/RecoveryPlaces.h"
#include "support/ScopedVariable.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include <sys/stat.h>

using namespace Korvel;
using namespace Korvel::Test;
namespace fs = std::filesystem;

// The state folder stands apart from the data folder: under the user's state
// folder, made by the first write and not by asking where it is, and a
// file there has the bits it is given whatever the umask.
TEST(RecoveryPlaces, TheStateFolderIsMadeByTheFirstWriteIntoIt)
{
    TemporaryFolder stateHome;
    ScopedVariable state("XDG_STATE_HOME", stateHome.path().c_str());
    TemporaryFolder temporary;
    ScopedVariable temporaryVariable("TMPDIR", temporary.path().c_str());
    RecoveryPlaces::useSystemTemporaryFolder(String(temporary.path()));
    const String product(u"KorvelPlacesTest");
    const std::string expected = stateHome.path() + "/Brindlemoor/KorvelPlacesTest/Recovery/";

    EXPECT_EQ(RecoveryPlaces::stateFolder(product), String(expected));
    EXPECT_TRUE(RecoveryPlaces::waiting(product, u".xml").empty());
    EXPECT_FALSE(fs::exists(expected));

    const mode_t previousMask = ::umask(077);
    const String written =
        RecoveryPlaces::write(product, u"Kept", u".xml", 0640, [](std::ostream& out) { out << "kept"; });
    ::umask(previousMask);
    EXPECT_EQ(written.rfind(String(expected + "Kept "), 0), 0u) << written.toUTF8();
    EXPECT_EQ(readFile(written.toUTF8()), "kept");
    struct stat info;
    ASSERT_EQ(::stat(written.toUTF8().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    const std::vector<RecoveryPlaces::Waiting> waiting = RecoveryPlaces::waiting(product, u".xml");
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(waiting[0].path, written);
    EXPECT_EQ(waiting[0].modifiedSeconds, info.st_mtim.tv_sec);
    EXPECT_EQ(waiting[0].modifiedNanoseconds, info.st_mtim.tv_nsec);
    EXPECT_TRUE(fs::is_empty(temporary.path())) << "the temporary folder is only the fallback";
    RecoveryPlaces::useSystemTemporaryFolder(String());
}
