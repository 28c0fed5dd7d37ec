#include "foundation/QuietMode.h"

namespace Korvel {

thread_local bool quietMode = false;

QuietModeGuard::QuietModeGuard() : RestoringFlag(quietMode, true) {}

} // namespace Korvel
