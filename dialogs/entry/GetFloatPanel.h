#pragma once

#include "dialogs/GUIPanel.h"
#include "dialogs/entry/NumberTarget.h"
#include "foundation/Date.h"

namespace Korvel {

// The entry form of one cash amount with an optional description and a date:
// interest, deposits, withdrawals and fees, the edit of a cash entry, and the
// cash pages of the start-up wizard (which reset it with setDefaults between
// entries). The date is chosen on a calendar only; it may not lie after the
// real system date, whatever view date is set.
//
// The command decides whether the amount comes into the cash reserve or goes
// out of it. An amount that comes in may be negative (a correction); one that
// goes out (a withdrawal, a fee) may not, since a negative debit would credit
// the cash reserve instead. A balance held, the wizard's starting cash, may
// also be 0: a portfolio may start without cash.
class GetFloatPanel : public GUIPanel
{
    FXDECLARE(GetFloatPanel)

public:
    enum class Amount {
        Signed,   // comes in: any amount but 0
        Outgoing, // goes out: more than 0
        Balance   // a balance held (a starting cash reserve): any amount, 0 included
    };

    enum {
        ID_CHOOSE_DATE = 54, // the "..." button beside the date
        ID_LAST
    };
    static_assert(int(ID_CHOOSE_DATE) >= int(GUIPanel::ID_LAST), "the panel's ids must follow the toolkit's");

    explicit GetFloatPanel(FX::FXComposite* parent, Amount kind = Amount::Signed);

    // Amount 0, no description, date Date() (the view date while one is set).
    void setDefaults();

    bool validate() override;

    long onChooseDate(FX::FXObject* sender, FX::FXSelector sel, void* data);

    double amount = 0.0;
    FX::FXString descriptionText;
    Date date;
    FX::FXString dateText;
    Amount amountKind = Amount::Signed;

    NumberTarget amountTarget;
    FX::FXDataTarget descriptionTarget;
    FX::FXDataTarget dateTextTarget;

    FX::FXTextField* amountField = nullptr;
    FX::FXTextField* descriptionField = nullptr;
    FX::FXTextField* dateField = nullptr;
    FX::FXButton* dateButton = nullptr;

protected:
    GetFloatPanel() = default;
};

} // namespace Korvel
