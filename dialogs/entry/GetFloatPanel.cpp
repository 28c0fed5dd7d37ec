/*
 * Builds a three-row form for a cash amount and checks what was entered. Data targets tie the
 * fields to the members, so typing changes the members and resetting them changes what the fields
 * show. The date goes one way: the calendar sets it together with its text.
 */
#include "dialogs/entry/GetFloatPanel.h"

#include "gui/Handler.h"
#include "dialogs/entry/EntryChecks.h"
#include "dialogs/entry/EntryFields.h"

namespace Korvel {

FXDEFMAP(GetFloatPanel) GetFloatPanelMap[] = {
    FXMAPFUNC(FX::SEL_COMMAND, GetFloatPanel::ID_CHOOSE_DATE, GetFloatPanel::onChooseDate),
};

FXIMPLEMENT(GetFloatPanel, GUIPanel, GetFloatPanelMap, ARRAYNUMBER(GetFloatPanelMap))

GetFloatPanel::GetFloatPanel(FX::FXComposite* parent, Amount kind)
    : GUIPanel(parent, String(), String()), dateText(shortDateText(date)), amountKind(kind), amountTarget(amount),
      descriptionTarget(descriptionText), dateTextTarget(dateText)
{
    const int labelWidth = normalTextWidth("Description (optional)") + 20;

    FX::FXHorizontalFrame* row = entryRow(this);
    rowLabel(row, "Amount");
    amountField = entryField(row, amountTarget, FX::TEXTFIELD_REAL | FX::TEXTFIELD_NORMAL, labelWidth);

    row = entryRow(this);
    rowLabel(row, "Description (optional)");
    descriptionField = entryField(row, descriptionTarget, FX::TEXTFIELD_NORMAL, labelWidth);

    row = entryRow(this);
    rowLabel(row, "Date");
    dateField = entryField(row, dateTextTarget, FX::TEXTFIELD_NORMAL, labelWidth);
    // Nothing reads dateText back into date, so typing here would leave the two disagreeing.
    dateField->disable();
    dateButton = new FX::FXButton(row, "...", nullptr, this, ID_CHOOSE_DATE, FX::BUTTON_NORMAL | FX::LAYOUT_FIX_X,
                                  labelWidth + 5 + dateField->getDefaultWidth(), 0, 0, 0, 2, 2, 2, 2);
}

void GetFloatPanel::setDefaults()
{
    // Only members are reset; the fields follow through their targets, and amountKind stays.
    amount = 0.0;
    descriptionText = FX::FXString();
    date = Date();
    dateText = shortDateText(date);
}

long GetFloatPanel::onChooseDate(FX::FXObject*, FX::FXSelector, void*)
{
    return runHandler("GetFloatPanel", "onChooseDate", this, [this] { chooseDate(this, date, dateText); });
}

bool GetFloatPanel::validate()
{
    return runEntryChecks(this, [this] {
        if (isInTheFuture(date)) return refuse(String(u"You can't specify a date in the future."), this);
        // A starting balance of 0 skips this check but still reaches the one below.
        if (amountKind != Amount::Balance && isZeroAtFourDecimals(amount))
            return refuse(String(u"You must enter the value."), this);
        // Only Outgoing passes false: -5 is refused as a withdrawal but accepted as a deposit's
        // correction.
        return checkValue(amount, String(u"The amount"), this, amountKind != Amount::Outgoing);
    });
}

} // namespace Korvel
