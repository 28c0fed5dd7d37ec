#include "support/MenuEntries.h"

namespace Korvel::Test {

namespace {

size_t entriesUnder(FX::FXWindow* window)
{
    size_t count = 0;
    for (FX::FXWindow* child = window->getFirst(); child; child = child->getNext()) {
        if (dynamic_cast<FX::FXMenuCommand*>(child)) ++count;
        count += entriesUnder(child);
    }
    return count;
}

} // namespace

size_t menuEntriesAlive(FX::FXApp* app)
{
    size_t count = 0;
    for (FX::FXWindow* shell = app->getRootWindow()->getFirst(); shell; shell = shell->getNext())
        if (dynamic_cast<FX::FXPopup*>(shell)) count += entriesUnder(shell);
    return count;
}

} // namespace Korvel::Test
