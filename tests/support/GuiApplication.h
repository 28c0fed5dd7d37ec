#pragma once

#include <fx.h>

#include <functional>

namespace Korvel::Test {

// The one toolkit application of a test process ("Korvel" by "Brindlemoor"),
// of the program's own kind (ToolkitApplication), so that every event passes
// the steps it passes in the program; a TestApplication, which fails the test
// for a key a modal window waited for in vain. Made and connected to the X
// display on first use, so test programs without GUI tests never open one. A
// process forked from the test process (a death test's) makes its own at its
// first use, on a connection of its own, and leaves its parent's alone. Its
// registry lives in the test's temporary HOME.
// Throws std::runtime_error when there is no display (run under xvfb-run).
FX::FXApp* application();

// Deletes the application if one was made; the test main calls it at the end.
void destroyApplication();

// Runs the event loop while events wait, until the condition holds or the
// time is up; returns whether the condition holds.
bool processEventsUntil(const std::function<bool()>& condition, int timeoutMs = 5000);

// Runs whatever events wait now, GUI updates included.
void processPendingEvents();

// The same, and then the paced work of the main window (a table's refill
// waiting out its pause after the last) as it comes due: returns once none
// waits, or false when some still waited after the time.
bool processPendingAndPacedWork(int timeoutMs = 5000);

} // namespace Korvel::Test
