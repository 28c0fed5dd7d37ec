/*
 * Puts a cash amount form of the given kind into the dialog and titles both alike.
 */
#include "dialogs/entry/GetFloatDialog.h"

namespace Korvel {

GetFloatDialog::GetFloatDialog(FX::FXWindow* owner, const String& title, GetFloatPanel::Amount kind)
    : PanelDialog<GetFloatPanel>(owner, title)
{
    panel = new GetFloatPanel(contentFrame, kind);
    panel->title = title;
}

} // namespace Korvel
