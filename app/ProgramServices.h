#pragma once

namespace Korvel {

// Connects the parts that were built apart from one another once the window
// exists: what the dialogs take from the price service and the bookkeeping,
// the options dialog's commands on the price cache, the price history the
// indicator cells read, and the daily capital records that every view of a
// portfolio brings up to date before it reads them. Each service finds the price service when it is used,
// so it follows the service through resets and never creates it early.
void installProgramServices();
// Takes back what installProgramServices put in place.
void removeProgramServices();

} // namespace Korvel
