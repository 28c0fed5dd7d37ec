/*
 * Edits one recorded sale in a dialog that holds its own values instead of hosting a panel. The
 * constructor copies the arguments into the members, binds a data target to each and builds the
 * rows over those targets, so edits land in the members. The two date buttons come back through
 * the message map to handlers that change a date and its text. validate() then checks the members,
 * first the amounts and then the dates.
 */
#include "dialogs/entry/EditSoldShareDialog.h"

#include "gui/Handler.h"
#include "dialogs/entry/EntryChecks.h"
#include "dialogs/entry/EntryFields.h"

namespace Korvel {

// Each date button has its own id, which is what tells the purchase date from the sale date.
FXDEFMAP(EditSoldShareDialog) EditSoldShareDialogMap[] = {
    FXMAPFUNC(FX::SEL_COMMAND, EditSoldShareDialog::ID_CHOOSE_BUY_DATE, EditSoldShareDialog::onChooseBuyDate),
    FXMAPFUNC(FX::SEL_COMMAND, EditSoldShareDialog::ID_CHOOSE_SELL_DATE, EditSoldShareDialog::onChooseSellDate),
};

FXIMPLEMENT(EditSoldShareDialog, Dialog, EditSoldShareDialogMap, ARRAYNUMBER(EditSoldShareDialogMap))

EditSoldShareDialog::EditSoldShareDialog(FX::FXWindow* owner, const String& shareCode, double numberSold,
                                         double boughtAt, double soldAt, double boughtBrokerage,
                                         double soldBrokerage, const Date& bought, const Date& sold,
                                         const String& parcelComment)
    : Dialog(owner, String(u"Edit share sold")), code(shareCode.toUTF8().c_str()), number(numberSold),
      buyPrice(boughtAt), sellPrice(soldAt), buyBrokerage(boughtBrokerage), sellBrokerage(soldBrokerage),
      comment(parcelComment.toUTF8().c_str()), buyDate(bought), sellDate(sold), buyDateText(shortDateText(bought)),
      sellDateText(shortDateText(sold)), codeTarget(code), numberTarget(number), buyPriceTarget(buyPrice),
      sellPriceTarget(sellPrice), buyBrokerageTarget(buyBrokerage), sellBrokerageTarget(sellBrokerage),
      buyDateTextTarget(buyDateText), sellDateTextTarget(sellDateText), commentTarget(comment),
      m_labelWidth(normalTextWidth("TOTAL brokerage paid") + 20)
{
    // Replaces the fixed title given to the base class with one naming the share and its sale
    // date, so code ABC reads "Edit share sale for ABC on " and the date.
    setTitle(editTitle(u"Edit share sale for ", shareCode, sold));

    codeField = addRow("Stock Code", codeTarget, sunkenFrame);
    codeField->disable();
    numberField = addRow("Number sold", numberTarget, FX::TEXTFIELD_REAL | sunkenFrame);
    buyPriceField = addRow("Buy price", buyPriceTarget, FX::TEXTFIELD_REAL | sunkenFrame);
    sellPriceField = addRow("Sell price", sellPriceTarget, FX::TEXTFIELD_REAL | sunkenFrame);
    buyBrokerageField = addRow("Buy Brokerage paid", buyBrokerageTarget, FX::TEXTFIELD_REAL | sunkenFrame);
    sellBrokerageField = addRow("Sell Brokerage paid", sellBrokerageTarget, FX::TEXTFIELD_REAL | sunkenFrame);
    buyDateField = addDateRow("Date bought", buyDateTextTarget, ID_CHOOSE_BUY_DATE);
    sellDateField = addDateRow("Date sold", sellDateTextTarget, ID_CHOOSE_SELL_DATE);

    commentText = commentBox(contentFrame, "Sale reasons, comments, indicators", commentTarget,
                             FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y);
}

// Every row passes the same m_labelWidth as the field's x, which keeps the fields in one column.
// The member therefore has to be set before the first row is built, as the initializer list does.
FX::FXTextField* EditSoldShareDialog::addRow(const char* label, FX::FXDataTarget& target, FX::FXuint style)
{
    return labelledField(contentFrame, label, target, style, m_labelWidth);
}

FX::FXTextField* EditSoldShareDialog::addDateRow(const char* label, FX::FXDataTarget& target, FX::FXSelector buttonId)
{
    FX::FXTextField* field = addRow(label, target, sunkenFrame);
    // Typing would change only the text member and leave the Date behind it as it was; the button
    // is the way to change both.
    field->disable();
    // Placed 5 pixels right of the field: a label width of 150 and a field of 160 put it at 315.
    // No pointer is kept, since the row owns the button as its parent and the dialog knows it by
    // buttonId.
    new FX::FXButton(static_cast<FX::FXComposite*>(field->getParent()), "...", nullptr, this, buttonId, FX::BUTTON_NORMAL | FX::LAYOUT_FIX_X,
                     m_labelWidth + 5 + field->getDefaultWidth(), 0, 0, 0, 2, 2, 2, 2);
    return field;
}

long EditSoldShareDialog::onChooseBuyDate(FX::FXObject*, FX::FXSelector, void*)
{
    // The date and the text passed must belong together, or the form would show one date and
    // record another.
    return runHandler("EditSoldShareDialog", "onChooseBuyDate", this, [this] { chooseDate(this, buyDate, buyDateText); });
}

long EditSoldShareDialog::onChooseSellDate(FX::FXObject*, FX::FXSelector, void*)
{
    return runHandler("EditSoldShareDialog", "onChooseSellDate", this,
                      [this] { chooseDate(this, sellDate, sellDateText); });
}

// Stops at the first refusal or the first question answered No. The brokerages go through
// confirmValue() and not confirmBrokerage(), so editing an old sale never offers its brokerage as
// the new default.
bool EditSoldShareDialog::validate()
{
    // Zero is refused here without a question, and it means zero at four decimals: 0.00004 shares
    // are refused, 0.0001 pass.
    if (!checkRequiredValue(number, String(u"You must select the number of shares sold."),
                            String(u"The number of shares"), this))
        return false;
    if (!checkRequiredValue(buyPrice, String(u"You must enter the price you bought the shares"),
                            String(u"The buy price"), this))
        return false;
    // Unlike the number and the buy price, a sell price of zero can be recorded, but only after
    // the user says Yes. The brokerages below follow the same rule.
    if (!confirmValue(sellPrice, String(u"The sell price"), zeroSellPriceQuestion(), this)) return false;
    if (!confirmValue(buyBrokerage, String(u"The buy brokerage"),
                      String(u"Are you sure there was no buy brokerage charged\nfor this purchase?"), this))
        return false;
    if (!confirmValue(sellBrokerage, String(u"The sell brokerage"),
                      String(u"Are you sure there was no sell brokerage charged\nfor this purchase?"), this))
        return false;
    if (isInTheFuture(sellDate)) return refuse(String(u"You can't specify a sell date in the future."), this);
    if (isInTheFuture(buyDate)) return refuse(String(u"You can't specify a buy date in the future."), this);
    // Only an earlier sell date is refused; equal dates pass, so a share can be bought and sold on
    // one day.
    if (sellDate < buyDate) return refuse(String(u"The sell date is before the buy date!"), this);
    return true;
}

} // namespace Korvel
