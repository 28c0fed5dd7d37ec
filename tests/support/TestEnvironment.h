#pragma once

#include <string>

namespace Korvel::Test {

// A folder under the system's temporary directory, removed with its contents
// when the object goes.
class TemporaryFolder
{
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// The process's temporary home: HOME and XDG_DATA_HOME point into it for the
// whole test run, so no test touches the user's real files.
const std::string& testHome();

// Reads a whole file as bytes; throws std::runtime_error when it cannot.
std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

// What a shell command wrote on its standard output, and its status as
// pclose gives it; a command that cannot be started has status -1.
struct CommandResult
{
    std::string output;
    int status = -1;
};
CommandResult runCommand(const std::string& command);

} // namespace Korvel::Test
