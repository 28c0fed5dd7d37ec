#include "foundation/QuietMode.h"

namespace Korvel {

std::atomic<bool> quietMode{false};

} // namespace Korvel
