#pragma once

#include <cstdint>

namespace Korvel {

class GUIPanel;

// One face the wizard showed on the way to the current one. isPage is also
// the child of the wizard's main switcher (0 the intro/finish face, 1 the page
// face), and index the child of the switcher beneath it: a page's index, or 0
// for the intro and 1 for the finish panel.
struct WizardHistoryEntry
{
    std::int32_t isPage = 0;
    int index = 0;
    GUIPanel* panel = nullptr;
};

} // namespace Korvel
