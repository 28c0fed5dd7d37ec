#pragma once

#include "foundation/String.h"

namespace Korvel {

// The rule that a user runs one Korvel at a time: the running program holds an
// exclusive lock (flock) on "Korvel.lock" in the user's own product folder for
// as long as it runs, and the system drops the lock when the process ends,
// however it ends. Of two programs started at the same moment exactly one gets
// the lock, and another user's Korvel, with its own folder, never counts.
class SingleInstance
{
public:
    // Tries to take the lock on the file, made when missing.
    explicit SingleInstance(const String& lockPath);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // False only when another running program holds the lock. A lock file
    // that cannot be made or locked at all does not keep the user from working.
    bool acquired() const { return !m_heldElsewhere; }

    // "Korvel.lock" in the product folder of the user.
    static String standardLockPath(const String& productName);

private:
    int m_descriptor = -1;
    bool m_heldElsewhere = false;
};

} // namespace Korvel
