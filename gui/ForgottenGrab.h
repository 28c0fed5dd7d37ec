#pragma once

#include <fx.h>

namespace Korvel {

// Lets go of a grab of the pointer that the toolkit no longer knows it holds.
//
// The toolkit grabs the pointer with the time of the event it is handling
// and, where the server refuses that time (a press the program has not read
// yet grabbed the pointer later, as quick clicks do when the program reads
// them late), again at the server's present time. Its release then carries
// the older time of the button's release, which the server ignores: the
// grab stays with a window the toolkit thinks let go. Every click goes to
// that window, and while a dialog is modal the toolkit drops them all, so
// that no click reaches the dialog; only keys do.
//
// Called after each event is dispatched: once the last button is up and no
// window of the program holds the grab in the toolkit's eyes, any grab the
// server still keeps for the program is released.
void releaseForgottenGrab(FX::FXApp& app, const FX::FXRawEvent& event);

} // namespace Korvel
