// Taking permission bits from a file the program keeps, and only from that file.
#include "foundation/PermissionNarrowing.h"
#include "foundation/String.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

using namespace Korvel;
using namespace Korvel::Test;
namespace fs = std::filesystem;

namespace {

// The mode in octal, as ls and chmod write it; "none" for no file.
std::string modeText(const std::string& path)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return "none";
    std::ostringstream mode;
    mode << '0' << std::oct << (info.st_mode & 07777);
    return mode.str();
}

} // namespace

// Each case: the file at the name narrowed, its mode before, what the name
// stands for (a file of its own, a second name of a file kept elsewhere, a
// link to it), and the mode the file kept elsewhere and the name's file have
// after. A file with another name is someone's file too (root's copy of a
// system file linked into the Data folder): its bits are not the program's
// to take, whichever of its names is given.
TEST(PermissionNarrowing, OnlyAFileOfItsOwnLosesTheBitsTheAllowedOnesLack)
{
    const struct
    {
        const char* what;
        unsigned mode, allowed;
        std::function<void(const std::string& elsewhere, const std::string& name)> make;
        std::string elsewhereAfter, nameAfter;
    } cases[] = {
        {"a file of its own", 0644, 0600, [](const std::string&, const std::string&) {}, "0644", "0600"},
        {"open where the allowed bits are not", 0606, 0640, [](const std::string&, const std::string&) {}, "0606",
         "0600"},
        {"narrow enough already", 0600, 0644, [](const std::string&, const std::string&) {}, "0600", "0600"},
        {"a second name of a file kept elsewhere", 0644, 0600,
         [](const std::string& elsewhere, const std::string& name) {
             fs::remove(name);
             fs::create_hard_link(elsewhere, name);
         },
         "0644", "0644"},
        {"a second name that went again", 0644, 0600,
         [](const std::string& elsewhere, const std::string& name) {
             fs::remove(name);
             fs::create_hard_link(elsewhere, name);
             fs::remove(elsewhere);
             fs::copy_file(name, elsewhere);
         },
         "0644", "0600"},
        {"a link to a file kept elsewhere", 0644, 0600,
         [](const std::string& elsewhere, const std::string& name) {
             fs::remove(name);
             fs::create_symlink(elsewhere, name);
         },
         "0644", "0644"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryFolder folder;
        fs::create_directories(folder.file("etc"));
        fs::create_directories(folder.file("Data"));
        const std::string elsewhere = folder.file("etc/passwd"), name = folder.file("Data/Cash CapRecord.xml");
        writeFile(elsewhere, "root:x:0:0:root:/root:/bin/sh\n");
        writeFile(name, "<CapRecord/>\n");
        ::chmod(elsewhere.c_str(), c.mode);
        ::chmod(name.c_str(), c.mode);
        c.make(elsewhere, name);
        ::chmod(elsewhere.c_str(), c.mode); // a copy takes the umask's bits

        narrowPermissions(String(name), c.allowed);

        EXPECT_EQ(modeText(elsewhere), c.elsewhereAfter) << "the file kept elsewhere";
        EXPECT_EQ(modeText(name), c.nameAfter) << "the file at the name narrowed";
    }
}
