/*
 * The query and the guard share one ThreadFlag, constructed on first use inside quietFlag.
 */
#include "foundation/QuietMode.h"

namespace Korvel {

namespace {

const ThreadFlag& quietFlag()
{
    static const ThreadFlag flag;
    return flag;
}

} // namespace

bool quietMode()
{
    return quietFlag().isSet();
}

QuietModeGuard::QuietModeGuard() : ThreadFlag::Scope(quietFlag(), true) {}

} // namespace Korvel
