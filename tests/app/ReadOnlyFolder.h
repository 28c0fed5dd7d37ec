#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

namespace Korvel::Test {

// A folder made read-only under a running program, as a disk that refuses
// writes, without any privilege of the test's own, so that the trials of a
// failed save run in every CI and as every user. Two ways, the first the
// kernel allows:
// - the program runs in a user and mount namespace of its own (unshare), in
//   which the folder is bind-mounted on itself read-only: that stops the
//   program even as root, and nobody else sees the mount;
// - the folder's mode is made 0555, and the program runs without the powers
//   that pass over a folder's mode (setpriv drops them when the test is root).
// The way is chosen before the program starts, for it decides how the program
// is started; the folder is writable again when the object goes.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const std::string& folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // The command the program starts under (ProgramRun's launcher).
    const std::vector<std::string>& launcher() const { return m_launcher; }
    // Makes the folder read-only for the program started under the launcher;
    // false, with the reason in failure(), when there is no way here.
    bool makeReadOnly(pid_t program);
    void makeWritable();
    const std::string& failure() const { return m_failure; }

private:
    enum class Way { NotYet, Namespace, Mode };

    bool runInProgramNamespaces(const std::string& command);

    std::string m_folder;
    Way m_way = Way::NotYet;
    std::vector<std::string> m_launcher;
    std::string m_failure;
    pid_t m_program = 0;
    bool m_readOnly = false;
};

} // namespace Korvel::Test
