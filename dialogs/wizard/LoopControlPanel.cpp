/*
 * Builds a page of one prompt label and one clear check box, both without text until the wizard
 * writes the current step's wording into them.
 */
#include "dialogs/wizard/LoopControlPanel.h"

namespace Korvel {

LoopControlPanel::LoopControlPanel(FX::FXComposite* parent) : GUIPanel(parent, String(), String())
{
    promptLabel = new FX::FXLabel(this, FX::FXString(), nullptr, FX::ICON_BEFORE_TEXT | FX::JUSTIFY_LEFT, 0, 0, 0, 0,
                                  2, 2, 2, 2);
    finishedCheck = new FX::FXCheckButton(this, FX::FXString(), nullptr, 0, FX::ICON_BEFORE_TEXT, 0, 0, 0, 0, 2, 2, 2,
                                          2);
    finishedCheck->setCheck(FALSE);
}

} // namespace Korvel
