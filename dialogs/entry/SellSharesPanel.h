#pragma once

#include "dialogs/GUIPanel.h"
#include "dialogs/entry/NumberTarget.h"
#include "foundation/Date.h"

namespace Korvel {

class SharePortfolioUser;

// The entry form of one sale out of a portfolio: the share (one of the codes
// held), number, price, brokerage, date (on a calendar) and a free comment.
// Choosing another share proposes its whole holding and its price; the same
// share chosen again keeps the number and price shown, unless its proposal
// failed (no price could be had), which the choice then tries again. Its
// hosts are the sale dialog and the sale page of the start-up wizard; the
// host reads the members after validate() accepted and books the sale, the
// form books nothing.
//
// The checks hold the sale against the portfolio's daily capital record (the
// shares held at the end of the sale date) and against the present holding,
// both in whole ten-thousandths of a share and in 64 bits.
class SellSharesPanel : public GUIPanel
{
    FXDECLARE(SellSharesPanel)

public:
    enum {
        ID_CHOOSE_DATE = 54,
        ID_CODE_LIST = 55,
        ID_LAST
    };
    static_assert(int(ID_CHOOSE_DATE) >= int(GUIPanel::ID_LAST), "the panel's ids must follow the toolkit's");

    // The first entry of the share list while no share is chosen.
    static const char* const placeholder; // "<select held stock>"

    explicit SellSharesPanel(FX::FXComposite* parent);

    // Prepares the form for a sale from the portfolio (not owned; it must
    // outlive the form's use): every code held, or only the given code.
    void fillFromPortfolio(SharePortfolioUser* portfolio, const String& presetCode);

    bool validate() override;

    long onChooseDate(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onListChanged(FX::FXObject* sender, FX::FXSelector sel, void* data);

    // Read by the hosts after validate() accepted; text members are UTF-8.
    double number = 0.0;
    double price = 0.0;
    double brokerage = 0.0;
    FX::FXString code;
    FX::FXString comment;
    Date date;
    FX::FXString dateText;

    NumberTarget numberTarget;
    NumberTarget priceTarget;
    NumberTarget brokerageTarget;
    FX::FXDataTarget commentTarget;
    FX::FXDataTarget dateTextTarget;

    FX::FXListBox* codeList = nullptr;
    FX::FXTextField* numberField = nullptr;
    FX::FXTextField* priceField = nullptr;
    FX::FXTextField* brokerageField = nullptr;
    FX::FXTextField* dateField = nullptr;
    FX::FXButton* dateButton = nullptr;
    FX::FXText* commentText = nullptr;
    SharePortfolioUser* portfolio = nullptr;

protected:
    SellSharesPanel() = default;

private:
    // The whole holding of the chosen code and its price.
    void proposeHoldingAndPrice();
    // The checks against the capital record of the sale date and the present holding.
    bool checkHoldings();

    // The code whose holding and price were last proposed; none while the
    // last proposal failed.
    FX::FXString m_proposedFor;
};

} // namespace Korvel
