#include "dialogs/entry/EditHeldSharesDialog.h"

#include "dialogs/entry/EntryFields.h"

namespace Korvel {

// No heading shorter than the title says what is edited, so the heading band
// shows the title, recorded date and all.
EditHeldSharesDialog::EditHeldSharesDialog(FX::FXWindow* owner, const String& code, double number, double price,
                                           double brokerage, const String& comment, const Date& date)
    : PanelDialog<BuySharesPanel>(owner, String(editTitle(u"Edit share purchase for ", code, date).text()))
{
    panel = new BuySharesPanel(contentFrame);
    // The name counts as searched, so a recorded code is never questioned.
    panel->code = code.toUTF8().c_str();
    panel->name = panel->code;
    panel->nameRow->hide();
    panel->codeField->disable();
    panel->searchButton->hide();
    panel->number = number;
    panel->price = price;
    panel->brokerage = brokerage;
    panel->comment = comment.toUTF8().c_str();
    panel->date = date;
    panel->dateText = shortDateText(date);
}

} // namespace Korvel
