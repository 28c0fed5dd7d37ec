#include "foundation/PermissionNarrowing.h"

#include "foundation/FileDescriptor.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace Korvel {

namespace {

bool isMoreOpen(mode_t mode, unsigned allowed)
{
    return (mode & 07777 & ~mode_t(allowed)) != 0;
}

} // namespace

void narrowPermissions(const String& path, unsigned allowed)
{
    const std::string name = path.toUTF8();
    // Most files are narrow enough already: a look at the name spares opening them.
    struct stat named;
    if (::lstat(name.c_str(), &named) != 0 || !S_ISREG(named.st_mode) || !isMoreOpen(named.st_mode, allowed)) return;
    // Opened only to be changed: never for writing, never through a link, and
    // never waiting for a writer, as a named pipe put there since would.
    const FileDescriptor file(::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat opened;
    // What the name held at the look may have been replaced since. A file
    // with another name is also a file elsewhere (a system file linked into
    // the Data folder), whose bits are not the program's to take.
    if (!file.isOpen() || ::fstat(file.get(), &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_nlink > 1 ||
        !isMoreOpen(opened.st_mode, allowed))
        return;
    ::fchmod(file.get(), opened.st_mode & 07777 & allowed);
}

} // namespace Korvel
