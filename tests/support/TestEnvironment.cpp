/*
 * Gives tests throwaway folders, whole-file reading and writing, and shell commands with their
 * output captured. Failing to make a folder or open a file throws, while cleaning up ignores
 * errors because it runs in a destructor.
 */
#include "support/TestEnvironment.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace Korvel::Test {

TemporaryFolder::TemporaryFolder()
{
    // mkdtemp fills in the X's within this string, which then is the folder's real path.
    std::string pattern = (std::filesystem::temp_directory_path() / "korvel-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
    m_path = pattern;
}

TemporaryFolder::~TemporaryFolder()
{
    std::error_code ignored;
    // Restore write permission first, in case a test made a folder read-only.
    for (auto it = std::filesystem::recursive_directory_iterator(m_path, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        // A folder is visited before the iterator steps into it, so the permission added here
        // already serves the descent.
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(m_path, ignored);
}

const std::string& testHome()
{
    // Made at the first call and removed when the process exits.
    static TemporaryFolder home;
    return home.path();
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + path);
    out << bytes;
}

CommandResult runCommand(const std::string& command)
{
    CommandResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[65536];
    // Reads to the end of the output before pclose, so the command cannot be stuck on a full pipe.
    // An exit code of 1 arrives as status 256 on Linux.
    for (size_t count; (count = fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.output.append(buffer, count);
    result.status = pclose(pipe);
    return result;
}

} // namespace Korvel::Test
