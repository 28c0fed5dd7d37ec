#include "foundation/UnrequestedWork.h"

namespace Korvel {

thread_local bool unrequestedWork = false;
thread_local unsigned unrequestedStretch = 0;

UnrequestedWorkGuard::UnrequestedWorkGuard(bool unrequested) : RestoringFlag(unrequestedWork, begins(unrequested)) {}

bool UnrequestedWorkGuard::begins(bool unrequested)
{
    if (unrequested && !unrequestedWork) ++unrequestedStretch;
    return unrequested;
}

} // namespace Korvel
