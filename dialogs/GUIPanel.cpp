/*
 * Supplies the defaults shared by the entry panels: a frame that fills its parent, a check that
 * accepts everything, and the label order for lists.
 */
#include "dialogs/GUIPanel.h"

#include <cstring>

namespace Korvel {

FXIMPLEMENT(GUIPanel, FX::FXVerticalFrame, nullptr, 0)

GUIPanel::GUIPanel(FX::FXComposite* parent, const String& panelTitle, const String& panelDescription)
    : FX::FXVerticalFrame(parent, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 4, 4, 4, 4),
      title(panelTitle), description(panelDescription)
{
}

bool GUIPanel::validate()
{
    // A panel without an override has nothing to refuse.
    return true;
}

FX::FXint compareListItemLabels(const FX::FXListItem* a, const FX::FXListItem* b)
{
    return std::strcmp(a->getText().text(), b->getText().text());
}

} // namespace Korvel
