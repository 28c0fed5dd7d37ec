/*
 * Builds the purchase panel in the dialog's frame, presets it, then takes the title from it.
 */
#include "dialogs/entry/BuySharesDialog.h"

namespace Korvel {

BuySharesDialog::BuySharesDialog(FX::FXWindow* owner, const String& code)
    : PanelDialog<BuySharesPanel>(owner, String(), String())
{
    panel = new BuySharesPanel(contentFrame);
    panel->setDefaults(code);
    titleFromPanel();
}

} // namespace Korvel
