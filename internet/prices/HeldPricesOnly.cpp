#include "internet/prices/HeldPricesOnly.h"

namespace Korvel {

namespace {

thread_local bool heldOnly = false;

} // namespace

bool heldPricesOnly()
{
    return heldOnly;
}

// With nested guards the inner one restores true, so the flag clears only when the outermost ends.
HeldPricesOnlyGuard::HeldPricesOnlyGuard() : RestoringFlag(heldOnly, true) {}

} // namespace Korvel
