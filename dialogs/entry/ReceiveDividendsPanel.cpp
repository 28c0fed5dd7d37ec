#include "dialogs/entry/ReceiveDividendsPanel.h"

#include "gui/Handler.h"
#include "dialogs/DialogServices.h"
#include "dialogs/entry/EntryChecks.h"
#include "dialogs/entry/EntryFields.h"
#include "records/SharePortfolioUser.h"
#include "records/country/CountryOptions.h"

#include <optional>

namespace Korvel {

FXDEFMAP(ReceiveDividendsPanel) ReceiveDividendsPanelMap[] = {
    FXMAPFUNC(FX::SEL_COMMAND, ReceiveDividendsPanel::ID_CHOOSE_DATE, ReceiveDividendsPanel::onChooseDate),
    // Every keystroke in the code's text and every choice from its list.
    FXMAPFUNC(FX::SEL_CHANGED, ReceiveDividendsPanel::ID_CODE, ReceiveDividendsPanel::onListChanged),
    FXMAPFUNC(FX::SEL_COMMAND, ReceiveDividendsPanel::ID_CODE, ReceiveDividendsPanel::onListChanged),
    // Every keystroke in the country's field, once its member holds the text.
    FXMAPFUNC(FX::SEL_CHANGED, ReceiveDividendsPanel::ID_COUNTRY, ReceiveDividendsPanel::onCountryChanged),
    FXMAPFUNC(FX::SEL_COMMAND, ReceiveDividendsPanel::ID_CASH, ReceiveDividendsPanel::onRadioCash),
    FXMAPFUNC(FX::SEL_COMMAND, ReceiveDividendsPanel::ID_REINVEST, ReceiveDividendsPanel::onRadioDRP),
    // A committed change of shares, rate, percent franked or the foreign tick.
    FXMAPFUNC(FX::SEL_COMMAND, ReceiveDividendsPanel::ID_RECALC, ReceiveDividendsPanel::onCmdRecalc),
};

FXIMPLEMENT(ReceiveDividendsPanel, GUIPanel, ReceiveDividendsPanelMap, ARRAYNUMBER(ReceiveDividendsPanelMap))

const char* const ReceiveDividendsPanel::codePrompt = "<select stock code>";
const char* const ReceiveDividendsPanel::countryPrompt = "<enter country of origin>";

namespace {

const FX::FXuint realField = FX::TEXTFIELD_REAL | sunkenFrame;

// What an edit of the prompt put into the text: what lies between where the
// edit began (start; for an edit that put nothing in, -1, the caret) and the
// caret it left, with the prompt's own text kept before and after. Where the
// text around that place is not the prompt's, what the user put in cannot be
// told apart from the prompt: nothing.
std::optional<FX::FXString> typedOverPrompt(const FX::FXString& text, const FX::FXString& prompt, FX::FXint caret,
                                            FX::FXint start)
{
    if (start < 0) start = caret;
    const FX::FXint keptAfter = text.length() - caret;
    if (start > caret || keptAfter < 0 || keptAfter > prompt.length() - start) return std::nullopt;
    if (text.left(start) != prompt.left(start) || text.right(keptAfter) != prompt.right(keptAfter))
        return std::nullopt;
    return text.mid(start, caret - start);
}

// The text a box (the code's combo box, the country's field, whose text field
// the watch stands before) holds once the user changed it. An edit of the
// prompt the box showed leaves only what the edit put in, however the keys
// came to the box, and what cannot be told from the prompt brings the prompt
// back whole, to be refused as it is; a choice from a list is taken as it
// is. showsPrompt follows whether the box shows its prompt.
FX::FXString enteredText(const EditStartWatch& watch, const char* prompt, bool edit, bool& showsPrompt)
{
    FX::FXTextField* box = watch.field();
    if (edit && showsPrompt && box->getText() != prompt) {
        const std::optional<FX::FXString> typed =
            typedOverPrompt(box->getText(), prompt, box->getCursorPos(), watch.start());
        const FX::FXString entered = typed ? *typed : FX::FXString(prompt);
        if (entered != box->getText()) box->setText(entered);
    }
    showsPrompt = box->getText() == prompt;
    return box->getText();
}

} // namespace

ReceiveDividendsPanel::ReceiveDividendsPanel(FX::FXComposite* parent)
    : GUIPanel(parent, String(u"Receive a dividend"), String()), dateText(shortDateText(date)), codeTarget(code),
      dateTextTarget(dateText), sharesHeldTarget(sharesHeld, this, ID_RECALC), rateTarget(rate, this, ID_RECALC),
      percentFrankedTarget(percentFranked, this, ID_RECALC), frankingCreditTarget(frankingCredit),
      drpSharesTarget(drpShares), drpPriceTarget(drpPrice), valueTarget(value),
      countryTarget(country, this, ID_COUNTRY), foreignTarget(foreign, this, ID_RECALC),
      withholdingTaxTarget(withholdingTax)
{
    const int labelWidth = normalTextWidth("Percent franked") + 50;

    FX::FXHorizontalFrame* row = entryRow(this);
    rowLabel(row, "Stock Code");
    codeCombo = new FX::FXComboBox(row, 1, this, ID_CODE,
                                   FX::COMBOBOX_NORMAL | sunkenFrame | FX::LAYOUT_FIX_WIDTH | FX::LAYOUT_FIX_X,
                                   labelWidth, 0, normalTextWidth("<select held stock>") + 50, 0);
    codeCombo->setNumVisible(5);
    m_codeEdits.watch(static_cast<FX::FXTextField*>(codeCombo->getFirst()));

    sharesHeldField = labelledField(this, "On Shares Held", sharesHeldTarget, realField, labelWidth);
    rateField = labelledField(this, "Dividend Rate", rateTarget, realField, labelWidth);
    valueField = labelledField(this, "Value", valueTarget, realField, labelWidth);
    valueField->disable();
    if (isAustralia()) {
        percentFrankedField = labelledField(this, "Percent Franked", percentFrankedTarget, realField, labelWidth);
        frankingCreditField = labelledField(this, "Franking Credit", frankingCreditTarget, realField, labelWidth);
        frankingCreditField->disable();
    }
    dateField = labelledField(this, "Date Received", dateTextTarget, sunkenFrame, labelWidth);
    dateField->disable();
    dateButton = iconButton(static_cast<FX::FXComposite*>(dateField->getParent()), "Choose a date", "...", this,
                            ID_CHOOSE_DATE, FX::BUTTON_NORMAL, labelWidth + 5 + dateField->getDefaultWidth());

    row = entryRow(this);
    foreignCheck = new FX::FXCheckButton(row, "Foreign Div", &foreignTarget, FX::FXDataTarget::ID_VALUE,
                                         FX::CHECKBUTTON_NORMAL, 0, 0, 0, 0, 2, 2, 2, 2);
    countryField = entryField(row, countryTarget, sunkenFrame, labelWidth);
    countryField->disable();
    m_countryEdits.watch(countryField);
    withholdingTaxField = labelledField(this, "Withholding Tax", withholdingTaxTarget, sunkenFrame, labelWidth);

    row = entryRow(this);
    cashRadio = new FX::FXRadioButton(row, "Paid in cash", this, ID_CASH, FX::RADIOBUTTON_NORMAL, 0, 0, 0, 0, 2, 2, 2, 2);
    drpRadio = new FX::FXRadioButton(row, "Dividend reinvestment", this, ID_REINVEST, FX::RADIOBUTTON_NORMAL, 0, 0, 0,
                                     0, 2, 2, 2, 2);

    sharesReceivedField = labelledField(this, "Shares received", drpSharesTarget, realField, labelWidth);
    sharesReceivedLabel = static_cast<FX::FXLabel*>(sharesReceivedField->getPrev());
    sharePriceField = labelledField(this, "Share price", drpPriceTarget, realField, labelWidth);
    sharePriceLabel = static_cast<FX::FXLabel*>(sharePriceField->getPrev());
    applyMode(false);
}

void ReceiveDividendsPanel::fillFromPortfolio(SharePortfolioUser* receivedIn, const String& presetCode)
{
    portfolio = receivedIn;
    code = presetCode.toUTF8().c_str();
    sharesHeld = rate = 0.0;
    percentFranked = 0;
    frankingCredit = drpShares = drpPrice = 0.0;
    date = Date();
    dateText = shortDateText(date);

    // Each new dividend starts paid in cash, its widgets matching the radio buttons.
    applyMode(false);

    if (presetCode.empty()) fillShareList(codeCombo, codePrompt, heldCodes(*portfolio));
    else fillShareList(codeCombo, code, {});
    m_sharesFilledFor = codeCombo->getText();
    m_codeShowsPrompt = m_sharesFilledFor == codePrompt;
}

void ReceiveDividendsPanel::recalculate()
{
    value = sharesHeld * rate;
    frankingCredit = percentFranked * (sharesHeld * rate) / 100 * 3 / 7;
    showMember(valueTarget, valueField);
    showMember(frankingCreditTarget, frankingCreditField);
    if (foreign) {
        countryField->enable();
        if (country.empty()) {
            country = countryPrompt;
            m_countryShowsPrompt = true;
            showMember(countryTarget, countryField);
        }
    } else {
        countryField->disable();
    }
}

void ReceiveDividendsPanel::applyMode(bool reinvested)
{
    drpRadio->setCheck(reinvested);
    cashRadio->setCheck(!reinvested);
    FX::FXWindow* const widgets[] = {sharesReceivedLabel, sharesReceivedField, sharePriceLabel, sharePriceField};
    for (FX::FXWindow* widget : widgets) {
        if (reinvested) widget->enable();
        else widget->disable();
    }
    if (!reinvested) drpShares = drpPrice = 0.0;
    showMember(drpSharesTarget, sharesReceivedField);
    showMember(drpPriceTarget, sharePriceField);
}

long ReceiveDividendsPanel::onChooseDate(FX::FXObject*, FX::FXSelector, void*)
{
    return runHandler("ReceiveDividendsPanel", "onChooseDate", this, [this] { chooseDate(this, date, dateText); });
}

long ReceiveDividendsPanel::onListChanged(FX::FXObject*, FX::FXSelector sel, void*)
{
    return runHandler("ReceiveDividendsPanel", "onListChanged", this, [this, sel] {
        code = enteredText(m_codeEdits, codePrompt, FXSELTYPE(sel) == FX::SEL_CHANGED, m_codeShowsPrompt);
        // The combo box reports its code again on a Return and on a choice of
        // the same code from its list: the number the user typed stays, and
        // only another code brings in its holding.
        if (portfolio && code != m_sharesFilledFor) {
            m_sharesFilledFor = code;
            sharesHeld = portfolio->numberHeld(String(code.text()));
            showMember(sharesHeldTarget, sharesHeldField);
        }
        recalculate();
    });
}

long ReceiveDividendsPanel::onCountryChanged(FX::FXObject*, FX::FXSelector, void*)
{
    return runHandler("ReceiveDividendsPanel", "onCountryChanged", this,
                      [this] { country = enteredText(m_countryEdits, countryPrompt, true, m_countryShowsPrompt); });
}

long ReceiveDividendsPanel::onRadioCash(FX::FXObject*, FX::FXSelector, void*)
{
    return runHandler("ReceiveDividendsPanel", "onRadioCash", this, [this] { applyMode(false); });
}

long ReceiveDividendsPanel::onRadioDRP(FX::FXObject*, FX::FXSelector, void*)
{
    return runHandler("ReceiveDividendsPanel", "onRadioDRP", this, [this] { applyMode(true); });
}

long ReceiveDividendsPanel::onCmdRecalc(FX::FXObject*, FX::FXSelector, void*)
{
    recalculate();
    return 1;
}

bool ReceiveDividendsPanel::validate()
{
    return runEntryChecks(this, [this] {
        if (code.empty() || code == codePrompt) return refuse(String(u"You must select the share code"), this);
        if (isInTheFuture(date)) return refuse(String(u"You can't specify a date in the future."), this);
        if (!checkRequiredValue(sharesHeld, String(u"You must select the number of shares the dividend was given for"),
                                String(u"The number of shares"), this))
            return false;
        if (!checkRequiredValue(rate, String(u"You must record the dividend rate"), String(u"The dividend rate"), this))
            return false;
        if (foreign && (country.empty() || country[0] == '<'))
            return refuse(String(u"You must enter the country of origin of the foreign dividend."), this);
        return checkOptionalValues();
    });
}

bool ReceiveDividendsPanel::checkOptionalValues()
{
    // Only a percentage the user can see and mend is held to its range.
    if (percentFrankedField && percentFranked > 100)
        return refuse(String(u"The percent franked must be from 0 to 100."), this);
    return checkValue(withholdingTax, String(u"The withholding tax"), this)
           && checkValue(drpShares, String(u"The number of shares received"), this)
           && checkValue(drpPrice, String(u"The share price"), this);
}

} // namespace Korvel
