#pragma once

#include <fx.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace Korvel::Test {

// The entries of every popup menu pane that exists now, shown or hidden. A
// command chosen from a menu may rebuild the views the menu points at: while
// it runs an event loop (a box, a progress dialog), none must be left.
size_t menuEntriesAlive(FX::FXApp* app);

// The entries of the popup menu that opening pops up, read inside its modal
// loop, which is then dismissed; none when no menu opens. Separators and
// cascades are left out.
std::vector<std::string> popupEntries(FX::FXApp* app, const std::function<void()>& opening);

} // namespace Korvel::Test
