/*
 * Builds the purchase form and fills, searches and checks its values. Each field edits one member
 * through a data target, so the handlers and checks work on the members, and a changed member
 * reaches its field through the target. The search button runs onSearchCode(), which hands over to
 * searchCodeAndPrice(); the date button goes through chooseDate(). A host calls setDefaults() or
 * sets the members itself, and validate() then decides whether they are accepted.
 */
#include "dialogs/entry/BuySharesPanel.h"

#include "gui/Handler.h"
#include "dialogs/DialogServices.h"
#include "dialogs/entry/EntryChecks.h"
#include "dialogs/entry/EntryFields.h"

namespace Korvel {

// Both buttons send SEL_COMMAND to the panel, and the id alone picks the handler.
FXDEFMAP(BuySharesPanel) BuySharesPanelMap[] = {
    FXMAPFUNC(FX::SEL_COMMAND, BuySharesPanel::ID_CHOOSE_DATE, BuySharesPanel::onChooseDate),
    FXMAPFUNC(FX::SEL_COMMAND, BuySharesPanel::ID_SEARCH_CODE, BuySharesPanel::onSearchCode),
};

FXIMPLEMENT(BuySharesPanel, GUIPanel, BuySharesPanelMap, ARRAYNUMBER(BuySharesPanelMap))

BuySharesPanel::BuySharesPanel(FX::FXComposite* parent)
    : GUIPanel(parent, String(u"Buy Shares"), String(u"Specify the share code, date and buy price of a share purchase.")),
      codeTarget(code), nameTarget(name), numberTarget(number), priceTarget(price), brokerageTarget(brokerage),
      commentTarget(comment), dateTextTarget(dateText)
{
    // Every field starts at this x, 20 pixels past the measured text, so the fields line up: a
    // text 80 pixels wide puts them at 100.
    const int labelWidth = normalTextWidth("Number bought") + 20;

    FX::FXHorizontalFrame* row = entryRow(this);
    rowLabel(row, "Stock code");
    codeField = entryField(row, codeTarget, sunkenFrame, labelWidth);
    // Shared by the search and date buttons, which stand 5 pixels right of their fields: labels of
    // 100 and a field of 150 give 255.
    const int buttonX = labelWidth + codeField->getDefaultWidth() + 5;
    searchButton = iconButton(row, "Search for stock code", "Search", this, ID_SEARCH_CODE,
                              FX::BUTTON_TOOLBAR | FX::FRAME_SUNKEN, buttonX);

    nameRow = entryRow(this);
    nameLabel = rowLabel(nameRow, "Stock name");
    nameField = entryField(nameRow, nameTarget, FX::TEXTFIELD_READONLY | FX::FRAME_SUNKEN | FX::FRAME_RAISED,
                           labelWidth);

    numberField = labelledField(this, "Number bought", numberTarget, FX::TEXTFIELD_REAL | sunkenFrame, labelWidth);
    priceField = labelledField(this, "Share price", priceTarget, FX::TEXTFIELD_REAL | sunkenFrame, labelWidth);
    brokerageField =
        labelledField(this, "Brokerage paid", brokerageTarget, FX::TEXTFIELD_REAL | sunkenFrame, labelWidth);
    dateField = labelledField(this, "Date bought", dateTextTarget, sunkenFrame, labelWidth);
    // Text typed here would reach dateText but not date, which validate() checks and the hosts
    // read, so the date changes only through the calendar.
    dateField->disable();
    // labelledField() returns the field alone; its parent is the row, where the button has to go.
    dateButton = iconButton(static_cast<FX::FXComposite*>(dateField->getParent()), "Choose a date", "...", this,
                            ID_CHOOSE_DATE, FX::BUTTON_TOOLBAR | FX::FRAME_SUNKEN, buttonX);
    commentText = commentBox(this, "Purchase reasons, comments, indicators", commentTarget,
                             FX::LAYOUT_FIX_WIDTH | FX::LAYOUT_FILL_Y, 400);
}

// The code field takes the keyboard once it exists on the display: a text
// field sets up its input method when it gets the focus.
void BuySharesPanel::create()
{
    GUIPanel::create();
    // A host may have disabled the field before this runs, as the purchase-editing dialog does;
    // the focus is then left alone.
    if (codeField->isEnabled()) codeField->setFocus();
}

void BuySharesPanel::setDefaults(const String& presetCode)
{
    code = presetCode.toUTF8().c_str();
    showMember(codeTarget, codeField);
    // validate() questions a code only while the name is empty, so a copy of the code keeps it
    // quiet. An empty preset leaves the name empty too.
    name = code;
    price = 0.0;
    brokerage = storedBrokerage();
    number = 0.0;
    comment = FX::FXString();
    date = Date();
    // The text is a separate member that does not follow date by itself, so each change of date
    // has to renew it.
    dateText = shortDateText(date);
}

long BuySharesPanel::onChooseDate(FX::FXObject*, FX::FXSelector, void*)
{
    return runHandler("BuySharesPanel", "onChooseDate", this, [this] { chooseDate(this, date, dateText); });
}

long BuySharesPanel::onSearchCode(FX::FXObject*, FX::FXSelector, void*)
{
    return runHandler("BuySharesPanel", "onSearchCode", this, [this] {
        if (code.empty()) {
            MainWindow::error(String(u"You must enter a code to search for."));
            return;
        }
        try {
            searchCodeAndPrice();
        } catch (const Exception&) {
            // Offline, a failed search or a failed price: the price service has
            // asked its own questions; the form keeps what it has and the user
            // can type the rest.
        }
    });
}

void BuySharesPanel::searchCodeAndPrice()
{
    const DialogServices& services = DialogServices::installed();
    const auto& search = DialogServices::required(services.searchStockCode, "BuySharesPanel::onSearchCode",
                                                  "the stock search is");
    String foundCode, description;
    // The results go to locals first, so a search that answers false leaves the members as they
    // were.
    if (!search(this, String(code.text()), true, foundCode, description)) return;
    code = foundCode.toUTF8().c_str();
    name = description.toUTF8().c_str();
    // The code and price fields are shown at once even while they are being
    // edited, when the toolkit would skip their update: a field still showing
    // what was typed would hand that back to its member when it loses focus.
    showMember(codeTarget, codeField);
    forceRefresh();
    // By now the code member and its field have been emptied as well; the price keeps its value.
    if (foundCode.empty()) return; // nothing found: no code to price

    const auto& currentPrice = DialogServices::required(services.currentPrice, "BuySharesPanel::onSearchCode",
                                                        "the current price is");
    // If the lookup throws, the code and name found above stay and the price keeps its old value.
    price = currentPrice(foundCode);
    showMember(priceTarget, priceField);
    forceRefresh();
    // The number is what the user enters next; with its text selected, typing replaces it.
    numberField->setFocus();
    numberField->selectAll();
}

// The checks run in order and the first failure ends them, so one refusal is shown at a time. A
// question answered No counts as a failure, except the offer of a new default brokerage.
bool BuySharesPanel::validate()
{
    return runEntryChecks(this, [this] {
        if (isInTheFuture(date)) return refuse(String(u"You can't specify a buy date in the future."), this);
        if (!checkRequiredValue(number, String(u"You must select the number of shares purchased."),
                                String(u"The number of shares"), this))
            return false;
        if (!checkRequiredValue(price, String(u"You must record the purchase price."), String(u"The share price"), this))
            return false;
        if (!confirmBrokerage(brokerage, String(u"Are you sure there was no brokerage charged for this purchase?"),
                              String(u"Would you like to make this the default brokerage rate?"), this))
            return false;
        // Tested before the name, so a missing code is refused outright and never reaches the
        // question below, which could be answered Yes.
        if (code.empty()) return refuse(String(u"You must record the share code - click 'search' to help"), this);
        if (name.empty()
            && !MainWindow::question(String(u"You have not checked the stock code by searching for the company.\n"
                                            u"Are you sure you want to continue with this stock code?\n"
                                            u"We recommend you hit No, and go back to search for the stock code."),
                                     this))
            return false;
        return true;
    });
}

} // namespace Korvel
