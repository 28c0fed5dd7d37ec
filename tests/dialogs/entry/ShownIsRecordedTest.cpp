// Whichever key closes an entry form, its host books what the form showed:
// each form with a code (list, combo box or field) walked by keys through the
// X server as a keyboard user walks it, the fields typed, back to the code (or
// the first field where the code is fixed) and Return. A code typed or
// pasted into the dividend form's code box while it shows its prompt
// replaces the prompt, however the keys came there; so does a country typed
// or pasted into the country field of a dividend ticked foreign. What is
// pasted there, wherever the caret stands in the prompt, is taken whole.
#include "dialogs/entry/BuySharesDialog.h"
#include "dialogs/entry/EditDividendsDialog.h"
#include "dialogs/entry/EditHeldSharesDialog.h"
#include "dialogs/entry/EditSoldShareDialog.h"
#include "dialogs/entry/EntryTestSupport.h"
#include "dialogs/entry/NumberTarget.h"
#include "dialogs/entry/ReceiveDividendsDialog.h"
#include "dialogs/entry/SellSharesDialog.h"
#include "records/capital/XMLDayCap.h"
#include "support/ListBoxClicks.h"
#include "support/NamedCase.h"
#include "support/OnDesktop.h"
#include "support/RealInput.h"
#include "support/RecordsBuilders.h"

#include <gtest/gtest.h>

#include <X11/X.h>
#include <X11/keysym.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

enum class Form { ReceiveDividend, EditDividend, Sell, EditSale, Buy, EditPurchase };

// The widgets of a form a click goes to: the text of the code's box, and a
// dividend's foreign tick and country field.
enum class Widget { CodeText, ForeignTick, Country };

// One thing the user does: a key, text typed where the caret stands, a
// field's whole text typed over (Ctrl+A and the text), text another window
// copied pasted by Ctrl+V, a click on a widget, the code's list opened by a
// click on its arrow, or an entry of the open list clicked.
struct Stroke
{
    enum Kind { Key, Type, Replace, Paste, Click, OpenList, ChooseInList } kind;
    unsigned long keysym = 0;
    unsigned modifiers = 0;
    const char* text = nullptr;
    Widget widget = Widget::CodeText;
};

Stroke key(unsigned long keysym, unsigned modifiers = 0)
{
    return {Stroke::Key, keysym, modifiers, nullptr};
}

Stroke type(const char* text)
{
    return {Stroke::Type, 0, 0, text};
}

Stroke replace(const char* text)
{
    return {Stroke::Replace, 0, 0, text};
}

Stroke paste(const char* text)
{
    return {Stroke::Paste, 0, 0, text};
}

const Stroke down = key(XK_Down);
const Stroke tab = key(XK_Tab);
const Stroke backTab = key(XK_Tab, ShiftMask);

Stroke click(Widget widget)
{
    return {Stroke::Click, 0, 0, nullptr, widget};
}

const Stroke clickInCode = click(Widget::CodeText);
const Stroke tickForeign = click(Widget::ForeignTick);
const Stroke openList{Stroke::OpenList};

Stroke chooseInList(const char* code)
{
    return {Stroke::ChooseInList, 0, 0, code};
}

struct FormCase : NamedCase
{
    Form form;
    std::vector<Stroke> strokes; // before the Return
    // What the form shows at the Return, field by field ("shares 7").
    std::vector<std::string> shown;
};

std::string number(double value)
{
    return NumberTarget::text(value).text();
}

std::string text(const FX::FXString& value)
{
    return value.text();
}

// An open form: the dialog, its code box (none where the code is fixed), a
// dividend's foreign tick and country field, what its fields show, and what
// its host would book from its members.
struct OpenForm
{
    FX::FXWindow* widget(Widget which) const
    {
        switch (which) {
        case Widget::CodeText:
            return codeBox ? codeBox->getFirst() : nullptr;
        case Widget::ForeignTick:
            return foreignTick;
        case Widget::Country:
            return countryField;
        }
        return nullptr;
    }

    std::unique_ptr<FX::FXDialogBox> dialog;
    FX::FXComposite* codeBox = nullptr;
    FX::FXWindow* foreignTick = nullptr;
    FX::FXWindow* countryField = nullptr;
    std::function<std::vector<std::string>()> shown;
    std::function<std::vector<std::string>()> booked;
};

OpenForm dividendForm(std::unique_ptr<PanelDialog<ReceiveDividendsPanel>> dialog)
{
    const ReceiveDividendsPanel* panel = dialog->panel;
    OpenForm form;
    form.codeBox = panel->codeCombo;
    form.foreignTick = panel->foreignCheck;
    form.countryField = panel->countryField;
    // The country only of a dividend ticked foreign.
    form.shown = [panel] {
        std::vector<std::string> lines{"code " + text(panel->codeCombo->getText()),
                                       "shares " + text(panel->sharesHeldField->getText()),
                                       "rate " + text(panel->rateField->getText()),
                                       "value " + text(panel->valueField->getText())};
        if (panel->foreignCheck->getCheck()) lines.push_back("country " + text(panel->countryField->getText()));
        return lines;
    };
    form.booked = [panel] {
        std::vector<std::string> lines{"code " + text(panel->code), "shares " + number(panel->sharesHeld),
                                       "rate " + number(panel->rate),
                                       "value " + number(panel->sharesHeld * panel->rate)};
        if (panel->foreign) lines.push_back("country " + text(panel->country));
        return lines;
    };
    form.dialog = std::move(dialog);
    return form;
}

OpenForm saleForm(std::unique_ptr<SellSharesDialog> dialog)
{
    const SellSharesPanel* panel = dialog->panel;
    OpenForm form;
    form.codeBox = panel->codeList;
    form.shown = [panel] {
        const FX::FXListBox* list = panel->codeList;
        return std::vector<std::string>{"code " + text(list->getItemText(list->getCurrentItem())),
                                        "number " + text(panel->numberField->getText()),
                                        "price " + text(panel->priceField->getText()),
                                        "brokerage " + text(panel->brokerageField->getText())};
    };
    form.booked = [panel] {
        return std::vector<std::string>{"code " + text(panel->code), "number " + number(panel->number),
                                        "price " + number(panel->price), "brokerage " + number(panel->brokerage)};
    };
    form.dialog = std::move(dialog);
    return form;
}

OpenForm purchaseForm(std::unique_ptr<PanelDialog<BuySharesPanel>> dialog)
{
    const BuySharesPanel* panel = dialog->panel;
    OpenForm form;
    form.shown = [panel] {
        return std::vector<std::string>{"code " + text(panel->codeField->getText()),
                                        "number " + text(panel->numberField->getText()),
                                        "price " + text(panel->priceField->getText()),
                                        "brokerage " + text(panel->brokerageField->getText())};
    };
    form.booked = [panel] {
        return std::vector<std::string>{"code " + text(panel->code), "number " + number(panel->number),
                                        "price " + number(panel->price), "brokerage " + number(panel->brokerage)};
    };
    form.dialog = std::move(dialog);
    return form;
}

OpenForm soldShareForm(std::unique_ptr<EditSoldShareDialog> dialog)
{
    const EditSoldShareDialog* edit = dialog.get();
    OpenForm form;
    form.shown = [edit] {
        return std::vector<std::string>{"code " + text(edit->codeField->getText()),
                                        "number " + text(edit->numberField->getText()),
                                        "buy price " + text(edit->buyPriceField->getText()),
                                        "sell price " + text(edit->sellPriceField->getText())};
    };
    form.booked = [edit] {
        return std::vector<std::string>{"code " + text(edit->code), "number " + number(edit->number),
                                        "buy price " + number(edit->buyPrice), "sell price " + number(edit->sellPrice)};
    };
    form.dialog = std::move(dialog);
    return form;
}

// A portfolio holding 900 ANZ.AX (the first code of the lists) and 50
// BHP.AX, with daily capital records of the last days, for a resident of
// Australia; prices of 12.5 and 30, a stored brokerage of 20. Forms opened
// over it are walked by keys, clicks and pastes through the X server.
class EntryFormByKeys : public OnDesktop<EntryDialogTest>
{
protected:
    void SetUp() override
    {
        OnDesktop<EntryDialogTest>::SetUp();
        country = std::make_unique<ResidentCountry>("Australia");
        portfolio = std::make_unique<TestPortfolio>(u"Income");
        SharePortfolioUser* user = portfolio->user.get();
        user->addBuyEvent(String(u"ANZ.AX"), daysFromToday(-10), 900, 10, 20, String());
        user->addBuyEvent(String(u"BHP.AX"), daysFromToday(-10), 50, 20, 20, String());
        for (int day = -5; day <= 0; ++day) {
            XMLDayCap* record = user->capitalRecord().dayCapForCreate(daysFromToday(day));
            addShareValue(record, String(u"ANZ.AX"), 900, 10);
            addShareValue(record, String(u"BHP.AX"), 50, 20);
        }
        DialogServices::installed().sharePrice = [](SharePortfolioUser&, const String& code) {
            return code == String(u"ANZ.AX") ? 12.5 : 30.0;
        };
        storeBrokerage(20);
    }
    void TearDown() override
    {
        portfolio.reset();
        country.reset();
        OnDesktop<EntryDialogTest>::TearDown();
    }

    OpenForm open(Form kind)
    {
        SharePortfolioUser* user = portfolio->user.get();
        const Date bought = daysFromToday(-10);
        switch (kind) {
        case Form::ReceiveDividend:
            return dividendForm(std::make_unique<ReceiveDividendsDialog>(window, user));
        case Form::EditDividend:
            return dividendForm(std::make_unique<EditDividendsDialog>(window, String(u"BHP.AX"), 50, 0.5, 0,
                                                                      daysFromToday(-3), 0, 0, String(), 0));
        case Form::Sell:
            return saleForm(std::make_unique<SellSharesDialog>(window, user, String()));
        case Form::EditSale:
            return soldShareForm(std::make_unique<EditSoldShareDialog>(window, String(u"BHP.AX"), 50, 20, 25, 15, 15,
                                                                       bought, daysFromToday(-2), String()));
        case Form::Buy:
            return purchaseForm(std::make_unique<BuySharesDialog>(window, String(u"BHP.AX")));
        case Form::EditPurchase:
            return purchaseForm(std::make_unique<EditHeldSharesDialog>(window, String(u"BHP.AX"), 50, 20, 20,
                                                                       String(), bought));
        }
        return {};
    }

    void strike(const OpenForm& form, const Stroke& stroke)
    {
        switch (stroke.kind) {
        case Stroke::Key:
            pressKey(stroke.keysym, stroke.modifiers);
            break;
        case Stroke::Type:
            typeText(stroke.text);
            break;
        case Stroke::Replace:
            pressKey(XK_a, ControlMask);
            typeText(stroke.text);
            break;
        case Stroke::Paste:
            copiedElsewhere(stroke.text);
            pressKey(XK_v, ControlMask);
            break;
        case Stroke::Click:
            ASSERT_NE(form.widget(stroke.widget), nullptr) << "the form has no such widget";
            clickOn(form.widget(stroke.widget));
            break;
        case Stroke::OpenList:
            ASSERT_NE(form.codeBox, nullptr) << "the form has no code list";
            openBoxList(form.codeBox);
            break;
        case Stroke::ChooseInList:
            ASSERT_NE(form.codeBox, nullptr) << "the form has no code list";
            chooseInBoxList(form.codeBox, stroke.text);
            break;
        }
    }

    // The text on the clipboard, as a copy in a field of another window leaves it.
    void copiedElsewhere(const char* text)
    {
        if (!clipboardSource) {
            clipboardSource = new FX::FXTextField(window, 20);
            clipboardSource->create();
        }
        clipboardSource->setText(text);
        clipboardSource->selectAll();
        clipboardSource->handle(clipboardSource, FXSEL(FX::SEL_COMMAND, FX::FXTextField::ID_COPY_SEL), nullptr);
    }

    // Runs the form: the keys act on it inside its modal loop once it has
    // the keyboard, within the time given, then the form is closed as by
    // Cancel; answers whether the form got the keyboard.
    bool walk(OpenForm& form, const std::function<void(FX::FXTopWindow&)>& keys, int withinMs)
    {
        bool gotKeys = false;
        ModalDriver driver(app, withinMs);
        driver.then([&](FX::FXTopWindow& modal) {
            gotKeys = awaitInputFocus(modal.id());
            if (gotKeys) keys(modal);
            if (modal.shown()) ModalDriver::close(modal, 0);
        });
        form.dialog->execute(FX::PLACEMENT_CURSOR);
        return gotKeys;
    }

    std::unique_ptr<ResidentCountry> country;
    std::unique_ptr<TestPortfolio> portfolio;
    FX::FXTextField* clipboardSource = nullptr; // the test window's
};

class ShownIsRecorded : public EntryFormByKeys, public ::testing::WithParamInterface<FormCase>
{
};

} // namespace

TEST_P(ShownIsRecorded, TheRecordHoldsWhatTheFormShowedAtTheReturn)
{
    const FormCase& row = GetParam();
    OpenForm form = open(row.form);
    std::vector<std::string> shownAtReturn;
    ModalDriver driver(app);
    driver.then([&](FX::FXTopWindow& modal) {
        if (!awaitInputFocus(modal.id())) {
            ADD_FAILURE() << "the form never got the keyboard";
            return ModalDriver::close(modal, 0);
        }
        for (const Stroke& stroke : row.strokes) {
            strike(form, stroke);
            if (::testing::Test::HasFatalFailure()) return ModalDriver::close(modal, 0);
        }
        // What the fields show once the toolkit has brought them up to date.
        processPendingEvents();
        shownAtReturn = form.shown();
        pressKey(XK_Return);
        if (modal.shown()) ModalDriver::close(modal, 0);
    });
    EXPECT_EQ(form.dialog->execute(FX::PLACEMENT_CURSOR), 1u) << "Return did not accept the form";
    EXPECT_EQ(shownBoxes(), std::vector<std::string>{});
    EXPECT_EQ(shownAtReturn, row.shown) << "the keys left the form otherwise than the case says";
    EXPECT_EQ(form.booked(), shownAtReturn) << "the record is not what the form showed at the Return";
}

// From the first code: Down, shares (or number) typed over, Tab, rate (or
// price) typed over, back by Shift+Tab to the code.
const std::vector<Stroke> typedBackToTheCode = {down, tab, replace("7"), tab, replace("10"), backTab, backTab};

std::vector<Stroke> then(std::vector<Stroke> strokes, const std::vector<Stroke>& more)
{
    strokes.insert(strokes.end(), more.begin(), more.end());
    return strokes;
}

// The caret put at the place in a text of the given length by keys: Home and
// Right, or End and Left, whichever is the shorter way.
std::vector<Stroke> caretAt(FX::FXint place, FX::FXint length)
{
    const bool fromHome = place <= length - place;
    std::vector<Stroke> strokes{key(fromHome ? XK_Home : XK_End)};
    strokes.insert(strokes.end(), fromHome ? place : length - place, key(fromHome ? XK_Right : XK_Left));
    return strokes;
}

// The characters after the caret selected by Shift+Right.
std::vector<Stroke> selectNext(int characters)
{
    return std::vector<Stroke>(characters, key(XK_Right, ShiftMask));
}

const FX::FXint codePromptLength = FX::FXString(ReceiveDividendsPanel::codePrompt).length();
const FX::FXint countryPromptLength = FX::FXString(ReceiveDividendsPanel::countryPrompt).length();

// With the code box showing its prompt, the code entered (as the strokes
// give it), then 100 shares at 0.01 typed over, back by Shift+Tab to the code.
std::vector<Stroke> overThePrompt(std::vector<Stroke> codeEntered)
{
    return then(codeEntered, {tab, replace("100"), tab, replace("0.01"), backTab, backTab});
}

// Whichever way the keys came to the code box showing its prompt, the code
// typed or pasted there replaces it.
const std::vector<std::string> codeOverThePrompt = {"code WLP.AX", "shares 100", "rate 0.01", "value 1"};

// A code typed in and a rate typed over, the foreign tick clicked and Tab to
// the country field, which shows its prompt; the country entered there as
// the strokes give it, and Return in the country field.
std::vector<Stroke> countryOverThePrompt(const std::vector<Stroke>& countryEntered)
{
    return then({replace("BHP.AX"), tab, tab, replace("10"), tickForeign, tab}, countryEntered);
}

// Whichever way the country came to the field showing its prompt, it replaces the prompt.
const std::vector<std::string> fromJapan = {"code BHP.AX", "shares 50", "rate 10", "value 500", "country Japan"};
const std::vector<std::string> fromTheCookIslands = {"code BHP.AX", "shares 50", "rate 10", "value 500",
                                                     "country cook islands"};

INSTANTIATE_TEST_SUITE_P(
    EntryForms, ShownIsRecorded,
    ::testing::Values(
        FormCase{{"DividendReturnInTheCodeBox"},
                 Form::ReceiveDividend,
                 typedBackToTheCode,
                 {"code ANZ.AX", "shares 7", "rate 10", "value 70"}},
        FormCase{{"DividendSameCodeChosenAgainFromTheList"},
                 Form::ReceiveDividend,
                 then(typedBackToTheCode, {openList, chooseInList("ANZ.AX")}),
                 {"code ANZ.AX", "shares 7", "rate 10", "value 70"}},
        FormCase{{"DividendAnotherCodeChosenFromTheListRefills"},
                 Form::ReceiveDividend,
                 then(typedBackToTheCode, {openList, chooseInList("BHP.AX")}),
                 {"code BHP.AX", "shares 50", "rate 10", "value 500"}},
        FormCase{{"DividendAnotherCodeByDownRefills"},
                 Form::ReceiveDividend,
                 then(typedBackToTheCode, {down}),
                 {"code BHP.AX", "shares 50", "rate 10", "value 500"}},
        FormCase{{"DividendCodeTypedInThenSharesTyped"},
                 Form::ReceiveDividend,
                 {replace("BHP.AX"), tab, replace("7"), tab, replace("10"), backTab, backTab},
                 {"code BHP.AX", "shares 7", "rate 10", "value 70"}},
        FormCase{{"DividendCodeTypedInRefills"},
                 Form::ReceiveDividend,
                 {replace("BHP.AX"), tab, tab, replace("10"), backTab, backTab},
                 {"code BHP.AX", "shares 50", "rate 10", "value 500"}},
        FormCase{{"DividendCodeTypedOverThePromptAtTheOpening"},
                 Form::ReceiveDividend,
                 overThePrompt({type("WLP.AX")}),
                 codeOverThePrompt},
        FormCase{{"DividendCodeTypedOverThePromptAfterTabAndBack"},
                 Form::ReceiveDividend,
                 overThePrompt({tab, backTab, type("WLP.AX")}),
                 codeOverThePrompt},
        FormCase{{"DividendCodeTypedOverThePromptAfterAClickInIt"},
                 Form::ReceiveDividend,
                 overThePrompt({clickInCode, type("WLP.AX")}),
                 codeOverThePrompt},
        FormCase{{"DividendCodePastedOverThePrompt"},
                 Form::ReceiveDividend,
                 overThePrompt({paste("WLP.AX")}),
                 codeOverThePrompt},
        FormCase{{"DividendCodeTypedOverThePromptChosenAgain"},
                 Form::ReceiveDividend,
                 overThePrompt({down, key(XK_Up), type("WLP.AX")}),
                 codeOverThePrompt},
        FormCase{{"DividendCodeTypedAfterABackspaceInThePrompt"},
                 Form::ReceiveDividend,
                 overThePrompt({key(XK_BackSpace), type("WLP.AXX"), key(XK_BackSpace)}),
                 codeOverThePrompt},
        FormCase{{"DividendCodeChosenFromTheListOverThePrompt"},
                 Form::ReceiveDividend,
                 {tab, tab, replace("10"), backTab, backTab, openList, chooseInList("BHP.AX")},
                 {"code BHP.AX", "shares 50", "rate 10", "value 500"}},
        FormCase{{"DividendCodeTypedInTheMiddleOfThePrompt"},
                 Form::ReceiveDividend,
                 overThePrompt(then(caretAt(8, codePromptLength), {type("WLP.AX")})),
                 codeOverThePrompt},
        FormCase{{"DividendCodePastedOverAWordOfThePrompt"},
                 Form::ReceiveDividend,
                 overThePrompt(then(caretAt(8, codePromptLength), then(selectNext(5), {paste("WLP.AX")}))),
                 codeOverThePrompt},
        FormCase{{"DividendCodeTypedAfterADeleteInThePrompt"},
                 Form::ReceiveDividend,
                 overThePrompt(then(caretAt(3, codePromptLength), {key(XK_Delete), type("WLP.AX")})),
                 codeOverThePrompt},
        FormCase{{"DividendCountryTypedOverThePromptAfterTab"},
                 Form::ReceiveDividend,
                 countryOverThePrompt({type("Japan")}),
                 fromJapan},
        FormCase{{"DividendCountryTypedOverThePromptAfterAClickInIt"},
                 Form::ReceiveDividend,
                 countryOverThePrompt({click(Widget::Country), type("Japan")}),
                 fromJapan},
        FormCase{{"DividendCountryPastedOverThePrompt"},
                 Form::ReceiveDividend,
                 countryOverThePrompt({paste("Japan")}),
                 fromJapan},
        FormCase{{"DividendCountryTypedAfterABackspaceInThePrompt"},
                 Form::ReceiveDividend,
                 countryOverThePrompt({key(XK_BackSpace), type("Japann"), key(XK_BackSpace)}),
                 fromJapan},
        FormCase{{"DividendCountryPastedInTheMiddleOfThePrompt"},
                 Form::ReceiveDividend,
                 countryOverThePrompt(then(caretAt(7, countryPromptLength), {paste("cook islands")})),
                 fromTheCookIslands},
        FormCase{{"DividendCountryTypedOverAWordOfThePromptItBegins"},
                 Form::ReceiveDividend,
                 countryOverThePrompt(
                     then(caretAt(7, countryPromptLength), then(selectNext(7), {type("cook islands")}))),
                 fromTheCookIslands},
        FormCase{{"DividendEditReturnInTheFirstField"},
                 Form::EditDividend,
                 {replace("7"), tab, replace("10"), backTab},
                 {"code BHP.AX", "shares 7", "rate 10", "value 70"}},
        FormCase{{"DividendEditCountryTypedOverThePrompt"},
                 Form::EditDividend,
                 {replace("7"), tab, replace("10"), tickForeign, tab, type("Japan")},
                 {"code BHP.AX", "shares 7", "rate 10", "value 70", "country Japan"}},
        FormCase{{"DividendEditCountryPastedInTheMiddleOfThePrompt"},
                 Form::EditDividend,
                 then({replace("7"), tab, replace("10"), tickForeign, tab},
                      then(caretAt(7, countryPromptLength), {paste("cook islands")})),
                 {"code BHP.AX", "shares 7", "rate 10", "value 70", "country cook islands"}},
        FormCase{{"SaleReturnInTheCodeList"},
                 Form::Sell,
                 typedBackToTheCode,
                 {"code ANZ.AX", "number 7", "price 10", "brokerage 20"}},
        FormCase{{"SaleSameCodeChosenAgainFromTheList"},
                 Form::Sell,
                 then(typedBackToTheCode, {openList, chooseInList("ANZ.AX")}),
                 {"code ANZ.AX", "number 7", "price 10", "brokerage 20"}},
        FormCase{{"SaleAnotherCodeChosenFromTheListRefills"},
                 Form::Sell,
                 then(typedBackToTheCode, {openList, chooseInList("BHP.AX")}),
                 {"code BHP.AX", "number 50", "price 30", "brokerage 20"}},
        FormCase{{"SaleAnotherCodeByDownRefills"},
                 Form::Sell,
                 then(typedBackToTheCode, {down}),
                 {"code BHP.AX", "number 50", "price 30", "brokerage 20"}},
        FormCase{{"SaleEditReturnInTheFirstField"},
                 Form::EditSale,
                 {replace("7"), tab, replace("10"), backTab},
                 {"code BHP.AX", "number 7", "buy price 10", "sell price 25"}},
        FormCase{{"PurchaseReturnInTheCodeField"},
                 Form::Buy,
                 {tab, tab, tab, replace("7"), tab, replace("10"), backTab, backTab, backTab, backTab},
                 {"code BHP.AX", "number 7", "price 10", "brokerage 20"}},
        FormCase{{"PurchaseEditReturnInTheFirstField"},
                 Form::EditPurchase,
                 {replace("7"), tab, replace("10"), backTab},
                 {"code BHP.AX", "number 7", "price 10", "brokerage 20"}}),
    caseName);

namespace {

// How long the pastes at every place of a prompt are given.
const int pastesWithinMs = 120000;

// A paste into a box showing its prompt at each of its places, as the user
// pastes: the prompt brought back, the caret placed by the keys, text
// another window copied pasted by Ctrl+V.
class PasteIntoThePrompt : public EntryFormByKeys
{
protected:
    // Each text pasted at every place of the prompt in turn, the box brought
    // back to its prompt first by the strokes. A line for each paste that
    // left the box showing, or the form holding to record, anything but the
    // text pasted: the text, the caret's place, what was shown and recorded.
    std::vector<std::string> pastesNotTakenAlone(const OpenForm& form, const std::vector<Stroke>& backToThePrompt,
                                                 const FX::FXTextField* box, const FX::FXString& recorded,
                                                 const FX::FXString& prompt, const std::vector<std::string>& texts)
    {
        std::vector<std::string> lines;
        for (const std::string& pasted : texts)
            for (FX::FXint place = 0; place <= prompt.length(); ++place) {
                const std::string where = pasted + " at " + std::to_string(place) + ": ";
                for (const Stroke& stroke : backToThePrompt) strike(form, stroke);
                if (box->getText() != prompt) {
                    lines.push_back(where + "the prompt did not come back");
                    continue;
                }
                for (const Stroke& stroke : then(caretAt(place, prompt.length()), {paste(pasted.c_str())}))
                    strike(form, stroke);
                if (box->getText() != pasted.c_str() || recorded != pasted.c_str())
                    lines.push_back(where + "shown " + text(box->getText()) + ", recorded " + text(recorded));
            }
        return lines;
    }

    static const ReceiveDividendsPanel* dividendPanel(const OpenForm& form)
    {
        return static_cast<PanelDialog<ReceiveDividendsPanel>*>(form.dialog.get())->panel;
    }
};

} // namespace

// A code, and a text of the prompt's own, pasted wherever the caret stands in
// the code box's prompt.
TEST_F(PasteIntoThePrompt, TheCodeRecordedIsWhatWasPastedWhereverTheCaretStood)
{
    OpenForm form = open(Form::ReceiveDividend);
    const ReceiveDividendsPanel* panel = dividendPanel(form);
    const auto* box = dynamic_cast<const FX::FXTextField*>(panel->codeCombo->getFirst());
    ASSERT_NE(box, nullptr);
    const std::vector<std::string> texts = {"WLP.AX", "select", "code>"};
    std::vector<std::string> notAlone;
    // The prompt is the list's first entry: Down to the next code and Up again.
    EXPECT_TRUE(walk(form, [&](FX::FXTopWindow&) {
        notAlone = pastesNotTakenAlone(form, {down, key(XK_Up)}, box, panel->code, ReceiveDividendsPanel::codePrompt,
                                       texts);
    }, pastesWithinMs)) << "the form never got the keyboard";
    EXPECT_EQ(notAlone, std::vector<std::string>{});
    EXPECT_EQ(shownBoxes(), std::vector<std::string>{});
}

// A country, and texts of the prompt's own, pasted wherever the caret stands
// in the country field's prompt.
TEST_F(PasteIntoThePrompt, TheCountryRecordedIsWhatWasPastedWhereverTheCaretStood)
{
    OpenForm form = open(Form::ReceiveDividend);
    const ReceiveDividendsPanel* panel = dividendPanel(form);
    const std::vector<std::string> texts = {"cook islands", "nz", "origin>"};
    std::vector<std::string> notAlone;
    // The country emptied; Shift+Tab to the foreign tick, Space to take it
    // off and again to put it back, which brings the prompt; Tab back.
    const std::vector<Stroke> backToThePrompt = {key(XK_a, ControlMask), key(XK_BackSpace), backTab,
                                                 key(XK_space), key(XK_space), tab};
    EXPECT_TRUE(walk(form, [&](FX::FXTopWindow&) {
        strike(form, tickForeign);
        strike(form, tab);
        notAlone = pastesNotTakenAlone(form, backToThePrompt, panel->countryField, panel->country,
                                       ReceiveDividendsPanel::countryPrompt, texts);
    }, pastesWithinMs)) << "the form never got the keyboard";
    EXPECT_EQ(notAlone, std::vector<std::string>{});
    EXPECT_EQ(shownBoxes(), std::vector<std::string>{});
}
