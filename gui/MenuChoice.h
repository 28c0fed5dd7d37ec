#pragma once

#include <fx.h>

namespace Korvel {

// Stands between a popup menu's entries and the object the menu is for.
// While the menu runs it only notes the command of the entry chosen; the menu
// passes that on once its panes are gone. A command may then destroy its
// target, or the window the menu belongs to, and whatever event loop runs
// inside it (a box, a progress dialog) finds no entry pointing at them.
class MenuChoice : public FX::FXObject
{
    FXDECLARE(MenuChoice)

public:
    MenuChoice() = default;

    // The first entry chosen counts; after passOn nothing more is noted.
    long onCommand(FX::FXObject* sender, FX::FXSelector sel, void* data);

    // Sends the chosen command to the target and answers what the target
    // answered; 0 when no entry was chosen. Nothing of this object or the
    // target is touched after the target has the command.
    long passOn(FX::FXObject* target);

private:
    MenuChoice(const MenuChoice&) = delete;
    MenuChoice& operator=(const MenuChoice&) = delete;

    bool m_open = true;
    bool m_chosen = false;
    FX::FXSelector m_id = 0;
};

} // namespace Korvel
