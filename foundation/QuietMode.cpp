#include "foundation/QuietMode.h"

namespace Korvel {

thread_local bool quietMode = false;

} // namespace Korvel
