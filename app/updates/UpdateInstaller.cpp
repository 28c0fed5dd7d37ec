/*
 * Starts the separate installer program and manages the marker file that records a start made
 * despite waiting updates. The installer is looked for beside the running executable and gets the
 * update folder and that executable's path as arguments. The marker is an empty regular file: its
 * existence is the whole message, so the three marker methods share nothing but its path.
 */
#include "app/updates/UpdateInstaller.h"

#include "app/updates/Updates.h"
#include "foundation/Constants.h"
#include "foundation/Platform.h"
#include "foundation/RunningProgram.h"
#include "foundation/SpawnAttributes.h"

#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

extern char** environ;

namespace Korvel {

namespace fs = std::filesystem;

namespace {

const char16_t* const overrideMarkerName = u"override.start.korvel";

std::string runningProgram()
{
    return runningProgramPath().string();
}

} // namespace

String UpdateInstaller::programPath()
{
    return String((fs::path(runningProgram()).parent_path() / updateInstallerBaseName.toUTF8()).string());
}

bool UpdateInstaller::start()
{
    const std::vector<std::string> arguments = {programPath().toUTF8(), Updates::updateFolder().toUTF8(),
                                                runningProgram()};
    std::vector<char*> argv;
    // argv only points into the strings of arguments, which must therefore stay alive and
    // unchanged until the spawn has returned.
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t installer = 0;
    const SpawnAttributes attributes;
    return posix_spawn(&installer, argv[0], nullptr, attributes.get(), argv.data(), environ) == 0;
}

String UpdateInstaller::overrideMarkerPath()
{
    return Platform::Instance()->userHomeDirectory(productName) + u"/" + overrideMarkerName;
}

bool UpdateInstaller::overrideMarkerExists()
{
    struct stat marker;
    // A folder or other special file of that name does not count as the marker.
    return ::stat(overrideMarkerPath().toUTF8().c_str(), &marker) == 0 && S_ISREG(marker.st_mode);
}

void UpdateInstaller::createOverrideMarker()
{
    // An existing marker is emptied and reused, but a symbolic link in its place is not followed:
    // the open fails and no marker is made.
    const int descriptor =
        ::open(overrideMarkerPath().toUTF8().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor >= 0) ::close(descriptor);
}

void UpdateInstaller::deleteOverrideMarker()
{
    ::unlink(overrideMarkerPath().toUTF8().c_str());
}

} // namespace Korvel
