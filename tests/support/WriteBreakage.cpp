/*
 * Supplies a table of ways to make saving into a folder fail, each with functions to break it,
 * mend it and tell where the old files lie meanwhile. Give mend the same two paths as
 * breakWriting, since the second entry moves the folder aside and needs both to bring it back.
 */
#include "support/WriteBreakage.h"

#include "foundation/SafeFileWriter.h"
#include "support/TestEnvironment.h"

#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Korvel::Test {

namespace {

std::string withoutSlash(const std::string& folder)
{
    // Cuts the last character unseen, so the path must end in "/": "/tmp/a/" gives "/tmp/a".
    return folder.substr(0, folder.size() - 1);
}

} // namespace

const std::vector<WriteBreakage>& writeBreakages()
{
    static const std::vector<WriteBreakage> breakages = {
        {"a disk that fails every write",
         [](const std::string&, const std::string&) {
             SafeFileWriter::failWritesAfter(0);
             return true;
         },
         [](const std::string&, const std::string&) { SafeFileWriter::failWritesAfter(-1); },
         [](const std::string& folder, const std::string&) { return folder; }},
        {"a folder that is a regular file (stops root too)",
         [](const std::string& folder, const std::string& aside) {
             fs::rename(withoutSlash(folder), aside);
             writeFile(withoutSlash(folder), "not a folder");
             return true;
         },
         [](const std::string& folder, const std::string& aside) {
             fs::remove(withoutSlash(folder));
             fs::rename(aside, withoutSlash(folder));
         },
         [](const std::string&, const std::string& aside) { return aside + "/"; }},
        {"a read-only folder",
         [](const std::string& folder, const std::string&) {
             ::chmod(folder.c_str(), 0555);
             return ::access(folder.c_str(), W_OK) != 0; // root may write all the same
         },
         [](const std::string& folder, const std::string&) { ::chmod(folder.c_str(), 0755); },
         [](const std::string& folder, const std::string&) { return folder; }},
    };
    return breakages;
}

} // namespace Korvel::Test
