#pragma once

#include "gui/Dialog.h"
#include "dialogs/entry/NumberTarget.h"
#include "foundation/Date.h"

namespace Korvel {

// Changes one recorded sale parcel: number sold, buy and sell prices, the
// brokerage of the purchase and of the sale, the dates bought and sold (each
// on a calendar) and the comment. The code is shown and cannot change. The
// checks do not hold the parcel against the holdings. After execute()
// returned 1 the host reads the public members and books them.
class EditSoldShareDialog : public Dialog
{
    FXDECLARE(EditSoldShareDialog)

public:
    enum {
        ID_CHOOSE_BUY_DATE = Dialog::ID_LAST, // 62
        ID_CHOOSE_SELL_DATE,                  // 63
        ID_LAST
    };

    EditSoldShareDialog(FX::FXWindow* owner, const String& code, double number, double buyPrice, double sellPrice,
                        double buyBrokerage, double sellBrokerage, const Date& buyDate, const Date& sellDate,
                        const String& comment);

    bool validate() override;

    long onChooseBuyDate(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onChooseSellDate(FX::FXObject* sender, FX::FXSelector sel, void* data);

    // Text members are UTF-8; the comment may hold several lines.
    FX::FXString code;
    double number = 0.0;
    double buyPrice = 0.0;
    double sellPrice = 0.0;
    double buyBrokerage = 0.0;
    double sellBrokerage = 0.0;
    FX::FXString comment;
    Date buyDate;
    Date sellDate;
    FX::FXString buyDateText;
    FX::FXString sellDateText;

    FX::FXDataTarget codeTarget;
    NumberTarget numberTarget;
    NumberTarget buyPriceTarget;
    NumberTarget sellPriceTarget;
    NumberTarget buyBrokerageTarget;
    NumberTarget sellBrokerageTarget;
    FX::FXDataTarget buyDateTextTarget;
    FX::FXDataTarget sellDateTextTarget;
    FX::FXDataTarget commentTarget;

    FX::FXTextField* codeField = nullptr;
    FX::FXTextField* numberField = nullptr;
    FX::FXTextField* buyPriceField = nullptr;
    FX::FXTextField* sellPriceField = nullptr;
    FX::FXTextField* buyBrokerageField = nullptr;
    FX::FXTextField* sellBrokerageField = nullptr;
    FX::FXTextField* buyDateField = nullptr;
    FX::FXTextField* sellDateField = nullptr;
    FX::FXText* commentText = nullptr;

protected:
    EditSoldShareDialog() = default;

private:
    FX::FXTextField* addRow(const char* label, FX::FXDataTarget& target, FX::FXuint style);
    // A date row: the disabled field and its "..." button.
    FX::FXTextField* addDateRow(const char* label, FX::FXDataTarget& target, FX::FXSelector buttonId);

    int m_labelWidth = 0;
};

} // namespace Korvel
