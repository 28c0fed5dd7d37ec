/*
 * Opens the dividend panel on a recorded dividend. The constructor fills the panel's members first
 * and calls applyMode() and recalculate() last, once the recorded values are in place.
 */
#include "dialogs/entry/EditDividendsDialog.h"

#include "dialogs/entry/EntryChecks.h"
#include "dialogs/entry/EntryFields.h"

namespace Korvel {

// No heading shorter than the title says what is edited, so the heading band
// shows the title, recorded date and all.
EditDividendsDialog::EditDividendsDialog(FX::FXWindow* owner, const String& code, double sharesHeld, double rate,
                                         FX::FXuint percentFranked, const Date& date, double drpShares,
                                         double drpPrice, const String& country, double withholdingTax)
    : PanelDialog<ReceiveDividendsPanel>(owner, String(editTitle(u"Edit dividend of ", code, date).text()))
{
    panel = new ReceiveDividendsPanel(contentFrame);
    panel->codeCombo->setText(code.toUTF8().c_str());
    panel->codeCombo->disable();

    panel->code = code.toUTF8().c_str();
    panel->sharesHeld = sharesHeld;
    panel->rate = rate;
    panel->percentFranked = percentFranked;
    panel->date = date;
    panel->dateText = shortDateText(date);
    panel->drpShares = drpShares;
    panel->drpPrice = drpPrice;
    panel->withholdingTax = withholdingTax;
    // Without a country, foreign and country keep the values the panel was built with.
    if (!country.empty()) {
        panel->foreign = 1;
        panel->country = country.toUTF8().c_str();
    }
    // Judged in rounded ten-thousandths, so a stray fraction does not switch the mode: 0.00004
    // shares give 0 and the cash mode, 0.00006 round to 1 and the reinvestment mode.
    panel->applyMode(tenThousandths(drpShares) > 0);
    panel->recalculate();
}

} // namespace Korvel
