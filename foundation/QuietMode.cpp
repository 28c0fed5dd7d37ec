#include "foundation/QuietMode.h"

namespace Korvel {

namespace {

thread_local bool quiet = false;

} // namespace

bool quietMode()
{
    return quiet;
}

QuietModeGuard::QuietModeGuard() : RestoringFlag(quiet, true) {}

} // namespace Korvel
