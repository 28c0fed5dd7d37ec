/*
 * Opens the cash entry panel on a recorded entry by writing its values straight into the new
 * panel's members.
 */
#include "dialogs/entry/EditFloatDialog.h"

#include "dialogs/entry/EntryFields.h"

namespace Korvel {

EditFloatDialog::EditFloatDialog(FX::FXWindow* owner, const String& title, double amount, const String& description,
                                 const Date& date, GetFloatPanel::Amount kind)
    : PanelDialog<GetFloatPanel>(owner, title)
{
    panel = new GetFloatPanel(contentFrame, kind);
    panel->title = title;
    panel->amount = amount;
    panel->descriptionText = description.toUTF8().c_str();
    panel->date = date;
    // The date's text is a separate member and has to be set along with it.
    panel->dateText = shortDateText(date);
}

} // namespace Korvel
