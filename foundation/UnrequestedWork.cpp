#include "foundation/UnrequestedWork.h"

namespace Korvel {

thread_local bool unrequestedWork = false;
thread_local unsigned unrequestedStretch = 0;

} // namespace Korvel
