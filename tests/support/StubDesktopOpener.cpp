/*
 * Puts a bash script named xdg-open in a temporary folder at the front of PATH, so a lookup of
 * that name runs the script. The object and the script talk only through files in that folder: the
 * script writes what recorded reads back, and exitWith writes the status that later runs exit
 * with.
 */
#include "support/StubDesktopOpener.h"

#include <filesystem>

namespace Korvel::Test {

namespace {

std::string searchPathWith(const std::string& folder)
{
    const char* path = std::getenv("PATH");
    return folder + ":" + (path ? path : "/usr/bin:/bin");
}

} // namespace

// m_path is built from m_folder, so m_folder must stay declared first; PATH is then also restored
// before the folder goes.
StubDesktopOpener::StubDesktopOpener() : m_path("PATH", searchPathWith(m_folder.path()).c_str())
{
    writeFile(m_folder.file("xdg-open"), "#!/bin/bash\n"
                                         "here=\"${0%/*}\"\n"
                                         "printf '%s' \"$#\" > \"$here/count\"\n"
                                         "printf '%s' \"$1\" > \"$here/argument\"\n"
                                         // Read by the shell itself: while it starts a
                                         // command it blocks signals for a moment.
                                         "while read -r key value; do [ \"$key\" = SigBlk: ] && "
                                         "printf '%s\\n' \"$value\"; done < /proc/$$/status > \"$here/blocked\"\n"
                                         "[ -f \"$here/status\" ] && exit \"$(cat \"$here/status\")\"\n"
                                         "exit 0\n");
    std::filesystem::permissions(m_folder.file("xdg-open"), std::filesystem::perms::owner_all);
}

std::string StubDesktopOpener::recorded(const char* name) const
{
    // With the error code, a failed check counts as a missing file instead of throwing.
    std::error_code error;
    if (!std::filesystem::exists(m_folder.file(name), error)) return std::string();
    return readFile(m_folder.file(name));
}

void StubDesktopOpener::exitWith(int status)
{
    writeFile(m_folder.file("status"), std::to_string(status));
}

} // namespace Korvel::Test
