#include "dialogs/entry/BuySharesDialog.h"

namespace Korvel {

BuySharesDialog::BuySharesDialog(FX::FXWindow* owner, const String& code)
    : PanelDialog<BuySharesPanel>(owner, String(), String())
{
    panel = new BuySharesPanel(contentFrame);
    panel->setDefaults(code);
    setTitle(panel->title.toUTF8().c_str());
}

} // namespace Korvel
