/*
 * Makes a folder refuse writes by running shell commands and reading only their exit status. The
 * constructor probes what the machine allows and settles both the launcher and the way, so it must
 * run before the program starts. makeReadOnly then needs the pid of the program started under that
 * launcher, and makeWritable undoes what was done in the same way.
 */
#include "ReadOnlyFolder.h"

#include "support/TestEnvironment.h"

#include <sys/stat.h>
#include <unistd.h>

namespace Korvel::Test {

namespace {

// The powers that let a process write into a folder whose mode forbids it.
const char* const passOverModes = "-dac_override,-dac_read_search,-fowner";

// Named apart from std::quoted, which lookup by argument would prefer for a std::string.
std::string quotedForShell(const std::string& text)
{
    std::string result = "'";
    // A quote inside the text closes the string, adds an escaped quote and opens it again: it's
    // becomes 'it'\''s'.
    for (const char c : text) result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

bool succeeds(const std::string& command)
{
    return runCommand(command + " >/dev/null 2>&1").status == 0;
}

} // namespace

ReadOnlyFolder::ReadOnlyFolder(const std::string& folder) : m_folder(folder)
{
    if (succeeds("unshare --user --map-root-user --mount true")) {
        m_way = Way::Namespace;
        m_launcher = {"unshare", "--user", "--map-root-user", "--mount"};
        return;
    }
    const std::string dropPowers = std::string("setpriv --bounding-set ") + passOverModes + " --inh-caps " +
                                   passOverModes + " --";
    // A user other than root is already bound by the folder's mode, so the launcher stays empty.
    if (::geteuid() != 0) {
        m_way = Way::Mode;
    } else if (succeeds(dropPowers + " true")) {
        m_way = Way::Mode;
        m_launcher = {"setpriv", "--bounding-set", passOverModes, "--inh-caps", passOverModes, "--"};
    } else {
        m_failure = "the kernel allows no user namespace here, and root cannot give up its power to write into a "
                    "read-only folder (setpriv)";
    }
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    makeWritable();
}

bool ReadOnlyFolder::makeReadOnly(pid_t program)
{
    m_program = program;
    if (m_way == Way::Namespace) {
        const std::string folder = quotedForShell(m_folder);
        m_readOnly = runInProgramNamespaces("mount --bind " + folder + " " + folder);
        // The remount comes second because it changes the mount the bind has just put at this
        // path. If it fails, m_readOnly stays true so that makeWritable still unmounts the bind,
        // and the failure text makes the result false.
        if (m_readOnly && !runInProgramNamespaces("mount -o remount,bind,ro " + folder))
            m_failure = "cannot make the bind mount read-only in the program's namespace";
        else if (!m_readOnly)
            m_failure = "cannot bind-mount the folder in the program's namespace";
    } else if (m_way == Way::Mode) {
        m_readOnly = ::chmod(m_folder.c_str(), 0555) == 0;
        if (!m_readOnly) m_failure = "cannot change the folder's mode";
    }
    // With no way found, neither branch ran, and the constructor's failure text still stands.
    return m_readOnly && m_failure.empty();
}

void ReadOnlyFolder::makeWritable()
{
    // Makes a second call, such as the destructor's after an explicit one, do nothing.
    if (!m_readOnly) return;
    if (m_way == Way::Namespace)
        runInProgramNamespaces("umount --lazy " + quotedForShell(m_folder));
    else
        ::chmod(m_folder.c_str(), 0755);
    m_readOnly = false;
}

// The namespaces are the program's own children of the test's user, which
// the test may enter without privilege.
bool ReadOnlyFolder::runInProgramNamespaces(const std::string& command)
{
    return succeeds("nsenter --target " + std::to_string(m_program) + " --user --mount --preserve-credentials " +
                    command);
}

} // namespace Korvel::Test
