#include "app/entry/SingleInstance.h"

#include "foundation/Platform.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace Korvel {

SingleInstance::SingleInstance(const String& lockPath)
{
    // Close-on-exec: a program started from this one (the update installer, a
    // browser) must not keep the lock once this one has ended.
    m_descriptor = ::open(lockPath.toUTF8().c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_descriptor < 0) return;
    int result;
    do result = ::flock(m_descriptor, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    m_heldElsewhere = result != 0 && errno == EWOULDBLOCK;
}

SingleInstance::~SingleInstance()
{
    if (m_descriptor >= 0) ::close(m_descriptor);
}

String SingleInstance::standardLockPath(const String& productName)
{
    return Platform::Instance()->userHomeDirectory(productName) + u"/" + productName + u".lock";
}

} // namespace Korvel
