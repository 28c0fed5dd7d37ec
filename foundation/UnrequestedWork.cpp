#include "foundation/UnrequestedWork.h"

namespace Korvel {

thread_local bool unrequestedWork = false;

} // namespace Korvel
