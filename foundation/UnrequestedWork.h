#pragma once

#include "foundation/ThreadFlag.h"

namespace Korvel {

// Set while the GUI thread does work that no request of the user's started:
// the start-up's loading and first views, and the views' refills after a
// background price pass. Nobody is waiting there for an answer, so a failure
// met on the way asks the user at most its first question, once per cause and
// run, and what follows from it is told in a notice instead of further boxes.
// A command, a dialog or the first-start wizard is the user's own request,
// and its failures ask as the price service always does.
//
// Each thread has its own (ThreadFlag), as with quietMode. Only
// UnrequestedWorkGuard sets it.
bool unrequestedWork();
// Counts the stretches of unrequested work on the thread: a guard that sets
// unrequestedWork where it was clear starts the next one. What one stretch
// gave up on, the next tries again.
unsigned unrequestedStretch();

// Sets unrequestedWork to the given value for its lifetime and restores the
// value it found: false marks a stretch of the user's own work (the wizard)
// inside unrequested work.
class UnrequestedWorkGuard : private ThreadFlag::Scope
{
public:
    explicit UnrequestedWorkGuard(bool unrequested = true);

private:
    static bool begins(bool unrequested);
};

} // namespace Korvel
