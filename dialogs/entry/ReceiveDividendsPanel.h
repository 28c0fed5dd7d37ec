#pragma once

#include "dialogs/GUIPanel.h"
#include "dialogs/entry/EditStartWatch.h"
#include "dialogs/entry/MoneyTarget.h"
#include "dialogs/entry/NumberTarget.h"
#include "foundation/Date.h"

namespace Korvel {

class SharePortfolioUser;

// The entry form of one dividend: the share, the number of shares it was paid
// on, the rate per share, the franked percentage (shown only to residents of
// Australia), the date, a foreign origin with its withholding tax, and whether
// it was paid in cash or reinvested (with the shares received and their
// price). The value and the franking credit (30/70 of the franked amount, the
// credit of a 30 % company tax, shown in cents as the dividends table shows
// it) follow every committed change. Its hosts are the receive and edit
// dialogs and the dividends page of the start-up wizard; the host reads the
// members after validate() accepted and books them.
//
// Another code, chosen or typed, fills in the number of its shares held; the
// same code again keeps the number shown, whatever the user typed there. What
// the user types or pastes into the code box or the country field while it
// shows its prompt replaces the prompt, taken from where the edit was made,
// so no code or country holding the prompt is ever read.
//
// Whether the dividend was reinvested is read by the bookkeeping from
// drpShares, not from the radio buttons; "Paid in cash" sets both
// reinvestment values to 0.
class ReceiveDividendsPanel : public GUIPanel
{
    FXDECLARE(ReceiveDividendsPanel)

public:
    enum {
        ID_CHOOSE_DATE = 54,
        ID_CODE = 55,
        ID_CASH = 56,
        ID_REINVEST = 57,
        ID_RECALC = 58,
        ID_COUNTRY = 59,
        ID_LAST
    };
    static_assert(int(ID_CHOOSE_DATE) >= int(GUIPanel::ID_LAST), "the panel's ids must follow the toolkit's");

    // The first entry of the share list: not a share, and refused as one.
    static const char* const codePrompt; // "<select stock code>"
    // What the country field shows when a foreign dividend has no country yet.
    static const char* const countryPrompt; // "<enter country of origin>"

    explicit ReceiveDividendsPanel(FX::FXComposite* parent);

    // Prepares the form for a new dividend of the portfolio (not owned): the
    // share list holds every code held, or only the given code. The foreign
    // tick, country and withholding tax stay as they were.
    void fillFromPortfolio(SharePortfolioUser* portfolio, const String& presetCode);

    bool validate() override;

    // The reinvestment mode: its widgets enabled, its values kept. The cash
    // mode: those widgets disabled, the reinvested shares and price 0.
    void applyMode(bool reinvested);
    // Value, franking credit and the country field from the current members.
    void recalculate();

    long onChooseDate(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onListChanged(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onCountryChanged(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onRadioCash(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onRadioDRP(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onCmdRecalc(FX::FXObject* sender, FX::FXSelector sel, void* data);

    // Read by the hosts after validate() accepted; text members are UTF-8.
    // value and frankingCredit are shown only.
    FX::FXString code;
    double sharesHeld = 0.0;
    double rate = 0.0;
    FX::FXuint percentFranked = 0;
    double value = 0.0;
    double drpShares = 0.0;
    double drpPrice = 0.0;
    Date date;
    FX::FXuchar foreign = 0;
    FX::FXString country;
    double withholdingTax = 0.0;
    double frankingCredit = 0.0;
    FX::FXString dateText;

    FX::FXDataTarget codeTarget;
    FX::FXDataTarget dateTextTarget;
    NumberTarget sharesHeldTarget;
    NumberTarget rateTarget;
    FX::FXDataTarget percentFrankedTarget;
    MoneyTarget frankingCreditTarget;
    NumberTarget drpSharesTarget;
    NumberTarget drpPriceTarget;
    NumberTarget valueTarget;
    FX::FXDataTarget countryTarget;
    FX::FXDataTarget foreignTarget;
    NumberTarget withholdingTaxTarget;

    FX::FXComboBox* codeCombo = nullptr;
    FX::FXTextField* sharesHeldField = nullptr;
    FX::FXTextField* rateField = nullptr;
    FX::FXTextField* valueField = nullptr;
    // Both null outside Australia.
    FX::FXTextField* percentFrankedField = nullptr;
    FX::FXTextField* frankingCreditField = nullptr;
    FX::FXTextField* dateField = nullptr;
    FX::FXButton* dateButton = nullptr;
    FX::FXCheckButton* foreignCheck = nullptr;
    FX::FXTextField* countryField = nullptr;
    FX::FXTextField* withholdingTaxField = nullptr;
    FX::FXRadioButton* cashRadio = nullptr;
    FX::FXRadioButton* drpRadio = nullptr;
    FX::FXLabel* sharesReceivedLabel = nullptr;
    FX::FXTextField* sharesReceivedField = nullptr;
    FX::FXLabel* sharePriceLabel = nullptr;
    FX::FXTextField* sharePriceField = nullptr;
    SharePortfolioUser* portfolio = nullptr;

protected:
    ReceiveDividendsPanel() = default;

private:
    bool checkOptionalValues();

    // The code the number of shares was last filled in for (the code box's
    // text when the form was filled).
    FX::FXString m_sharesFilledFor;
    // Whether the code box showed its prompt when it last reported its text,
    // and the country field when it last showed a change.
    bool m_codeShowsPrompt = false;
    bool m_countryShowsPrompt = false;
    // Where each edit of the code's text and of the country began, which
    // tells what the user put into a prompt from the prompt itself.
    EditStartWatch m_codeEdits;
    EditStartWatch m_countryEdits;
};

} // namespace Korvel
