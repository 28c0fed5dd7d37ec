#include "foundation/UnrequestedWork.h"

namespace Korvel {

namespace {

const ThreadFlag& unrequestedFlag()
{
    static const ThreadFlag flag;
    return flag;
}

// A count, not a flag: reached only through this file, as a flag's bit is.
thread_local unsigned stretch = 0;

} // namespace

bool unrequestedWork()
{
    return unrequestedFlag().isSet();
}

unsigned unrequestedStretch()
{
    return stretch;
}

UnrequestedWorkGuard::UnrequestedWorkGuard(bool unrequestedNow)
    : ThreadFlag::Scope(unrequestedFlag(), begins(unrequestedNow))
{
}

bool UnrequestedWorkGuard::begins(bool unrequestedNow)
{
    if (unrequestedNow && !unrequestedWork()) ++stretch;
    return unrequestedNow;
}

} // namespace Korvel
