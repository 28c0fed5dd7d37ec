/*
 * Lets the user enter one sale and checks it against the holdings. The fields are bound through
 * data targets to plain members, so the code works on the members and calls showMember() where a
 * proposal must appear. fillFromPortfolio() resets those members and comes before any use of the
 * form; it ends in the same onListChanged() that a choice in the list triggers, which proposes a
 * number and a price. validate() then runs from the cheap checks to the holdings and leaves the
 * questions to the user for last.
 */
#include "dialogs/entry/SellSharesPanel.h"

#include "gui/Handler.h"
#include "dialogs/DialogServices.h"
#include "dialogs/entry/EntryChecks.h"
#include "dialogs/entry/EntryFields.h"
#include "records/SharePortfolioUser.h"
#include "records/capital/XMLDayCap.h"
#include "records/capital/XMLShareVal.h"

namespace Korvel {

FXDEFMAP(SellSharesPanel) SellSharesPanelMap[] = {
    FXMAPFUNC(FX::SEL_COMMAND, SellSharesPanel::ID_CHOOSE_DATE, SellSharesPanel::onChooseDate),
    // The list box reports a choice (a click or Return in its list, an arrow
    // key on the closed box) as a command. A move of the pointer or the keys
    // over its open list is a change, which chooses nothing: a price is looked
    // up, and a failure told, only for the share the user took.
    FXMAPFUNC(FX::SEL_COMMAND, SellSharesPanel::ID_CODE_LIST, SellSharesPanel::onListChanged),
};

FXIMPLEMENT(SellSharesPanel, GUIPanel, SellSharesPanelMap, ARRAYNUMBER(SellSharesPanelMap))

const char* const SellSharesPanel::placeholder = "<select held stock>";

// Members are initialised in the order the header declares them, so date is ready when dateText is
// made from it, and each target binds to a member that already exists.
SellSharesPanel::SellSharesPanel(FX::FXComposite* parent)
    : GUIPanel(parent, String(u"Sell shares"), String()), dateText(shortDateText(date)), numberTarget(number),
      priceTarget(price), brokerageTarget(brokerage), commentTarget(comment), dateTextTarget(dateText)
{
    const int labelWidth = normalTextWidth("Brokerage paid") + 20;

    FX::FXHorizontalFrame* row = entryRow(this);
    rowLabel(row, "Stock code");
    codeList = new FX::FXListBox(row, this, ID_CODE_LIST, sunkenFrame | FX::LAYOUT_FIX_WIDTH | FX::LAYOUT_FIX_X,
                                 labelWidth, 0, normalTextWidth(placeholder) + 50, 0);
    codeList->setNumVisible(5);

    numberField = labelledField(this, "Number sold", numberTarget, FX::TEXTFIELD_REAL | sunkenFrame, labelWidth);
    priceField = labelledField(this, "Share price", priceTarget, FX::TEXTFIELD_REAL | sunkenFrame, labelWidth);
    brokerageField =
        labelledField(this, "Brokerage paid", brokerageTarget, FX::TEXTFIELD_REAL | sunkenFrame, labelWidth);
    brokerage = storedBrokerage();
    dateField = labelledField(this, "Date sold", dateTextTarget, sunkenFrame, labelWidth);
    // The date can't be typed, only picked with the button beside it, so date and dateText change
    // together.
    dateField->disable();
    // The button joins the row that labelledField() made for the date. Its x is fixed just past
    // the field: with a label width of 120 and a field 90 wide it starts at 120 + 90 + 5 = 215.
    dateButton = new FX::FXButton(static_cast<FX::FXComposite*>(dateField->getParent()), "...", nullptr, this,
                                  ID_CHOOSE_DATE, FX::FRAME_RAISED | FX::FRAME_THICK | FX::LAYOUT_FIX_X,
                                  labelWidth + dateField->getDefaultWidth() + 5, 0, 0, 0, 2, 2, 2, 2);
    commentText = commentBox(this, "Sale reasons, comments, indicators", commentTarget,
                             FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y);
}

void SellSharesPanel::fillFromPortfolio(SharePortfolioUser* sellFrom, const String& presetCode)
{
    portfolio = sellFrom;
    number = 0.0;
    price = 0.0;
    brokerage = storedBrokerage();
    comment = FX::FXString();
    date = Date();
    dateText = shortDateText(date);

    // With a code the sale is tied to that share.
    if (presetCode.empty()) {
        fillShareList(codeList, placeholder, heldCodes(*portfolio));
    } else {
        code = presetCode.toUTF8().c_str();
        // The given code takes the place of the placeholder as first entry and no others follow,
        // so the onListChanged() call below has a real share to propose.
        fillShareList(codeList, code, {});
    }
    // Forgets the last proposal, because number and price were just reset: without this, opening
    // the form again for the same code would return early and leave both at 0.
    m_proposedFor = FX::FXString();
    onListChanged(codeList, FXSEL(FX::SEL_COMMAND, ID_CODE_LIST), nullptr);
}

long SellSharesPanel::onChooseDate(FX::FXObject*, FX::FXSelector, void*)
{
    return runHandler("SellSharesPanel", "onChooseDate", this, [this] { chooseDate(this, date, dateText); });
}

long SellSharesPanel::onListChanged(FX::FXObject*, FX::FXSelector, void*)
{
    return runHandler("SellSharesPanel", "onListChanged", this, [this] {
        // The current item is negative when the list has none; code is then empty, which
        // validate() refuses.
        const FX::FXint current = codeList->getCurrentItem();
        code = current >= 0 ? codeList->getItemText(current) : FX::FXString();
        // A choice of the share already proposed keeps what the user typed;
        // after a proposal that failed, any choice proposes anew.
        if (code.empty() || code == placeholder || !portfolio || code == m_proposedFor) return;
        // Cleared before the attempt, so it stays empty if the proposal throws. Say AAA was
        // proposed and BBB then fails: were AAA still noted here, going back to AAA would return
        // early and leave the number proposed for BBB on the form.
        m_proposedFor = FX::FXString();
        try {
            proposeHoldingAndPrice();
            m_proposedFor = code;
        } catch (const Exception& e) {
            // The failure is reported here and goes no further, so the form stays usable with
            // whatever was proposed before it.
            MainWindow::showException(String(u"Problem getting stock price"), e);
        }
    });
}

void SellSharesPanel::proposeHoldingAndPrice()
{
    // The holding first: a price that cannot be had still leaves the whole
    // holding proposed, and the user types the price.
    const String chosen(code.text());
    number = portfolio->numberHeld(chosen);
    showMember(numberTarget, numberField);
    const auto& sharePrice = DialogServices::required(DialogServices::installed().sharePrice,
                                                      "SellSharesPanel::onListChanged", "the share price is");
    price = sharePrice(*portfolio, chosen);
    showMember(priceTarget, priceField);
}

// Each check returns at the first refusal. The price and brokerage questions come after the
// holdings check, so the user is asked to confirm only a sale that the holdings allow.
bool SellSharesPanel::validate()
{
    return runEntryChecks(this, [this] {
        if (code.empty() || code == placeholder) return refuse(String(u"You must choose the share to sell"), this);
        if (isInTheFuture(date)) return refuse(String(u"You can't specify a sell date in the future."), this);
        if (!checkHoldings()) return false;
        if (!confirmValue(price, String(u"The share price"), zeroSellPriceQuestion(), this)) return false;
        return confirmBrokerage(brokerage, String(u"Are you sure there was no brokerage charged\nfor this purchase?"),
                                String(u"Would you like to make this the default\nbrokerage rate?"), this);
    });
}

bool SellSharesPanel::checkHoldings()
{
    if (!portfolio) throw Exception(String(u"SellSharesPanel::validate - no portfolio to sell from"));
    const SharePortfolioCapitalRecordUser& capital = portfolio->capitalRecord();
    // Asked before dayCapFor(), whose result is used below without a null check.
    if (!capital.hasDayCapFor(date))
        return refuse(String(u"No capital record for the sell date. Please refesh the capital record"), this);

    const String chosen(code.text());
    const XMLDayCap* day = capital.dayCapFor(date);
    const XMLShareVal* heldThen = nullptr;
    // The loop ends at the first entry with the chosen code; heldThen stays null if the day lists
    // none.
    for (unsigned i = 0; i < day->shareValCount() && !heldThen; ++i)
        if (day->shareVal(i)->code()->value() == chosen) heldThen = day->shareVal(i);
    if (!heldThen) return refuse(String(u"No shares were held to sell on this date."), this);
    // Whole units keep tiny floating-point differences out of the comparison: 100 held against
    // 100.5 to sell compares 1000000 with 1005000 and is refused, while equal amounts pass.
    const long long toSell = tenThousandths(number);
    if (tenThousandths(heldThen->number()->doubleValue()) < toSell)
        return refuse(String(u"Not enough shares were held to sell this much on this date."), this);

    // A number of 0 gets past the comparison above, as a holding of 0 or more is not less than 0,
    // so a missing number has to be caught here.
    if (!checkRequiredValue(number, String(u"You must select the number of shares sold"),
                            String(u"The number of shares"), this))
        return false;
    // The holding on the sale date is not enough, since shares may have gone later. With 100 held
    // then and 40 now, a sale of 50 passes the first comparison and is refused by this one.
    if (tenThousandths(portfolio->numberHeld(chosen)) < toSell)
        return refuse(String(u"You can't sell more shares than you own"), this);
    return true;
}

} // namespace Korvel
