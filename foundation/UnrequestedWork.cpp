#include "foundation/UnrequestedWork.h"

namespace Korvel {

namespace {

thread_local bool unrequested = false;
thread_local unsigned stretch = 0;

} // namespace

bool unrequestedWork()
{
    return unrequested;
}

unsigned unrequestedStretch()
{
    return stretch;
}

UnrequestedWorkGuard::UnrequestedWorkGuard(bool unrequestedNow) : RestoringFlag(unrequested, begins(unrequestedNow)) {}

bool UnrequestedWorkGuard::begins(bool unrequestedNow)
{
    if (unrequestedNow && !unrequested) ++stretch;
    return unrequestedNow;
}

} // namespace Korvel
