/*
 * Sets up a white closing page whose title and description are assigned in the constructor body,
 * the base class having been given empty strings.
 */
#include "dialogs/wizard/FinishPanel.h"

#include "gui/Dialog.h"

namespace Korvel {

FinishPanel::FinishPanel(FX::FXComposite* parent) : GUIPanel(parent, String(), String())
{
    setBackColor(DialogFace::white);
    title = String(u"Completing Korvel Setup");
    description = String(u"You have completed the initial setup of Korvel\n"
                         u"and are ready to use it to keep records of\n"
                         u"your share portfolios. Enjoy!");
}

} // namespace Korvel
