/*
 * Drives the forms that receive and edit a dividend by simulated clicks, choices and key presses,
 * then checks the boxes shown, the panel's members and the text in its fields. DividendEntry
 * prepares the country and the portfolio for each test, and DividendChecks runs a table of
 * accepted and refused entries on top of it. The actions go in a lambda that okCloses runs inside
 * the dialog's modal loop before it presses OK. Whatever must be seen midway is copied to locals
 * there and compared once the loop has ended, while the dialog object still lives.
 */
#include "dialogs/entry/EditDividendsDialog.h"
#include "dialogs/entry/EntryFields.h"
#include "dialogs/entry/EntryTestSupport.h"
#include "dialogs/entry/ReceiveDividendsDialog.h"
#include "foundation/Constants.h"
#include "foundation/Platform.h"
#include "foundation/UserInteraction.h"
#include "records/country/CountryOptions.h"
#include "support/NamedCase.h"
#include "support/ScopedLocale.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

// A portfolio holding 1000 BHP.AX and 50 ANZ.AX, for a resident of Australia
// unless a test moves elsewhere.
class DividendEntry : public EntryDialogTest
{
protected:
    // The base comes first because it resets the dialog services, the view date and the stored
    // brokerage. The country is then in place before the portfolio and before a test builds its
    // dialog.
    void SetUp() override
    {
        EntryDialogTest::SetUp();
        country = std::make_unique<ResidentCountry>("Australia");
        // Both buys are dated 100 days back, well before the view date of ten days ago that the
        // table of cases sets.
        portfolio = std::make_unique<TestPortfolio>(u"Dividends");
        (*portfolio)->addBuyEvent(String(u"BHP.AX"), daysFromToday(-100), 1000, 10, 20, String());
        (*portfolio)->addBuyEvent(String(u"ANZ.AX"), daysFromToday(-100), 50, 20, 20, String());
    }
    // Undoes SetUp in reverse: the portfolio goes first and removes its capital record file, then
    // the country and its setting, and the base last.
    void TearDown() override
    {
        portfolio.reset();
        country.reset();
        EntryDialogTest::TearDown();
    }

    // The first child of a FOX combo box is its text field. The cast gives null if the child is of
    // another kind.
    static FX::FXTextField* comboField(FX::FXComboBox* combo)
    {
        return dynamic_cast<FX::FXTextField*>(combo->getFirst());
    }
    // Selects the item whose text equals the code. TRUE makes the combo notify its target, so the
    // form reacts as it would to a user. A code that isn't in the list changes nothing and reports
    // no failure here.
    static void choose(FX::FXComboBox* combo, const char* code)
    {
        for (FX::FXint i = 0; i < combo->getNumItems(); ++i)
            if (combo->getItemText(i) == code) combo->setCurrentItem(i, TRUE);
    }
    // Typing into a field and pressing Enter, which commits the change.
    static void enter(FX::FXTextField* field, const char* text)
    {
        // typeInto on its own leaves the change uncommitted, which the franking test uses to look
        // at the form before Enter.
        typeInto(field, text);
        pressKey(field, FX::KEY_Return);
    }

    // Held by pointer so that they can be made after the base set-up and destroyed in a chosen
    // order before the base tear-down.
    std::unique_ptr<ResidentCountry> country;
    std::unique_ptr<TestPortfolio> portfolio;
};

// One row of the table: what is done to the form, then what must come of it. Steps whose value is
// null, false or not given are skipped.
struct DividendCase : NamedCase
{
    const char* code;       // chosen from the list; null chooses nothing
    const char* sharesHeld; // null keeps the holding filled in
    // Entered in every row, so it must not be null.
    const char* rate;
    std::optional<int> day; // chosen on the calendar, from today
    bool foreign;           // Foreign Div ticked
    // An empty text isn't the same as null: it is typed over the prompt, while null leaves the
    // prompt standing.
    const char* country;    // typed into the country field when not null
    const char* extraField; // "franked", "withholding" or "reinvested": typed with extraValue
    // Must be set whenever extraField is, since it is handed on without a check.
    const char* extraValue;
    // The lines expected from shownBoxes, in order; empty when the entry must pass without a box.
    std::vector<std::string> boxes;
    // Whether OK closes the dialog.
    bool accepted;
};

class DividendChecks : public DividendEntry, public ::testing::WithParamInterface<DividendCase>
{
};

// The "error: " in front is the kind of box that shownBoxes puts before the text, not part of the
// message.
const std::string noDividendCode = "error: You must select the share code";
const std::string noCountry = "error: You must enter the country of origin of the foreign dividend.";

} // namespace

// Each refused row expects a single box, even when several values are wrong.
// TomorrowEvenWithAViewDate has 0 shares and a rate of 0 as well, yet only the date is reported,
// so a change in the order of the checks fails here.
TEST_P(DividendChecks, RefuseAtTheFirstFailingCheckInOrder)
{
    const DividendCase& row = GetParam();
    // Set before the dialog is built, because a new dividend starts at the view date. Ten days
    // back keeps it apart from today, so the rows with a chosen day show that the limit is the
    // real today and not the view date.
    Date::setViewDate(daysFromToday(-10));
    ReceiveDividendsDialog dialog(window, portfolio->user.get());
    ReceiveDividendsPanel& panel = *dialog.panel;
    std::vector<ModalDriver::Step> calendar;
    // The calendar's answer is queued on the same condition as the click on the date button below,
    // so the two must stay together.
    if (row.day) calendar.push_back(pickOnCalendar(daysFromToday(*row.day)));
    const bool accepted = okCloses(dialog, [&] {
        // The share goes first: choosing it fills in the holding, which a typed number then
        // replaces.
        if (row.code) choose(panel.codeCombo, row.code);
        if (row.sharesHeld) enter(panel.sharesHeldField, row.sharesHeld);
        enter(panel.rateField, row.rate);
        // Ticked before the country is typed, as the country field is disabled until then.
        if (row.foreign) click(panel.foreignCheck);
        if (row.country) typeInto(panel.countryField, row.country);
        // A std::string can't be built from a null pointer, so a row without an extra field
        // becomes an empty text that matches none of the names.
        const std::string extra = row.extraField ? row.extraField : "";
        if (extra == "franked") enter(panel.percentFrankedField, row.extraValue);
        // Typed without Enter, so the row with -3 also expects the check to see a value that no
        // key has committed.
        if (extra == "withholding") typeInto(panel.withholdingTaxField, row.extraValue);
        if (extra == "reinvested") {
            // The field for the shares received is disabled while the dividend is paid in cash, so
            // the mode changes first.
            click(panel.drpRadio);
            typeInto(panel.sharesReceivedField, row.extraValue);
        }
        // The click opens the calendar in a modal loop of its own within this one; the queued step
        // answers it.
        if (row.day) click(panel.dateButton);
    }, calendar);
    EXPECT_EQ(shownBoxes(), row.boxes);
    EXPECT_EQ(accepted, row.accepted);
}

INSTANTIATE_TEST_SUITE_P(
    ReceiveDividendsPanel, DividendChecks,
    ::testing::Values(
        DividendCase{{"NoShareChosen"}, nullptr, "1000", "0.25", {}, false, nullptr, nullptr, nullptr, {noDividendCode},
                     false},
        DividendCase{{"ThePromptIsNoShare"}, "<select stock code>", "1000", "0.25", {}, false, nullptr, nullptr,
                     nullptr, {noDividendCode}, false},
        DividendCase{{"AtTheViewDate"}, "BHP.AX", nullptr, "0.25", {}, false, nullptr, nullptr, nullptr, {}, true},
        DividendCase{{"TodayEvenWithAViewDate"}, "BHP.AX", nullptr, "0.25", 0, false, nullptr, nullptr, nullptr, {},
                     true},
        DividendCase{{"TomorrowEvenWithAViewDate"}, "BHP.AX", "0", "0", 1, false, nullptr, nullptr, nullptr,
                     {"error: You can't specify a date in the future."}, false},
        DividendCase{{"FourHundredThousandthSharesAreNone"}, "BHP.AX", "0.00004", "0.25", {}, false, nullptr,
                     nullptr, nullptr, {"error: You must select the number of shares the dividend was given for"},
                     false},
        DividendCase{{"OneTenThousandthOfAShare"}, "BHP.AX", "0.0001", "0.25", {}, false, nullptr, nullptr, nullptr,
                     {}, true},
        // 1000 x -0.25 would be recorded as a credit of -250: money out for a dividend.
        DividendCase{{"ANegativeNumberOfShares"}, "BHP.AX", "-1000", "0.25", {}, false, nullptr, nullptr, nullptr,
                     {"error: The number of shares can't be negative."}, false},
        DividendCase{{"NoRate"}, "BHP.AX", nullptr, "0", {}, false, nullptr, nullptr, nullptr,
                     {"error: You must record the dividend rate"}, false},
        DividendCase{{"ANegativeRate"}, "BHP.AX", nullptr, "-0.25", {}, false, nullptr, nullptr, nullptr,
                     {"error: The dividend rate can't be negative."}, false},
        DividendCase{{"ForeignWithThePromptLeft"}, "BHP.AX", nullptr, "0.25", {}, true, nullptr, nullptr, nullptr,
                     {noCountry}, false},
        DividendCase{{"ForeignWithoutACountry"}, "BHP.AX", nullptr, "0.25", {}, true, "", nullptr, nullptr,
                     {noCountry}, false},
        DividendCase{{"ForeignFromACountry"}, "BHP.AX", nullptr, "0.25", {}, true, "Japan", nullptr, nullptr, {},
                     true},
        DividendCase{{"MoreThanWhollyFranked"}, "BHP.AX", nullptr, "0.25", {}, false, nullptr, "franked", "101",
                     {"error: The percent franked must be from 0 to 100."}, false},
        DividendCase{{"WhollyFranked"}, "BHP.AX", nullptr, "0.25", {}, false, nullptr, "franked", "100", {}, true},
        DividendCase{{"ANegativeWithholdingTax"}, "BHP.AX", nullptr, "0.25", {}, true, "Japan", "withholding", "-3",
                     {"error: The withholding tax can't be negative."}, false},
        DividendCase{{"ANegativeNumberReinvested"}, "BHP.AX", nullptr, "0.25", {}, false, nullptr, "reinvested", "-5",
                     {"error: The number of shares received can't be negative."}, false},
        DividendCase{{"SharesReinvested"}, "BHP.AX", nullptr, "0.25", {}, false, nullptr, "reinvested", "12", {},
                     true}),
    caseName);

TEST_F(DividendEntry, ValueAndFrankingCreditFollowACommittedChange)
{
    ReceiveDividendsDialog dialog(window, portfolio->user.get());
    ReceiveDividendsPanel& panel = *dialog.panel;
    EXPECT_EQ(dialog.getTitle(), "Receive a dividend");
    // The -1 can't be mistaken for the 0 expected later, so the test fails if the lambda never
    // reads the panel.
    double valueWhileTyping = -1, creditWholly = 0, creditHalf = 0;
    FX::FXString creditShown;
    okCloses(dialog, [&] {
        choose(panel.codeCombo, "BHP.AX");
        enter(panel.rateField, "0.25");
        typeInto(panel.percentFrankedField, "100");
        // This is the franking credit, not the dividend's value, read after "100" is typed and
        // before Enter.
        valueWhileTyping = panel.frankingCredit;
        pressKey(panel.percentFrankedField, FX::KEY_Return);
        creditWholly = panel.frankingCredit;
        creditShown = panel.frankingCreditField->getText();
        enter(panel.percentFrankedField, "50");
        creditHalf = panel.frankingCredit;
    });
    EXPECT_EQ(panel.sharesHeld, 1000) << "the holding comes with the share chosen";
    // An exact comparison holds here, since 0.25 and 250 have exact binary forms.
    EXPECT_EQ(panel.value, 250.0); // 1000 x 0.25
    EXPECT_EQ(valueWhileTyping, 0.0) << "nothing is recalculated before the change is committed";
    EXPECT_DOUBLE_EQ(creditWholly, 250.0 * 3 / 7); // 107.142857...: the franked 250 x 30/70
    // Only the text is rounded to cents; the member keeps the full fraction, as the comparison
    // above shows.
    EXPECT_EQ(String(creditShown.text()), Platform::Instance()->currencyFormat(107.14));
    // Half franked gives half the credit: 125 x 3/7 is 53.571428..., against 107.142857... before.
    EXPECT_DOUBLE_EQ(creditHalf, creditWholly / 2);
    EXPECT_EQ(String::fromDouble(creditWholly, 2), String(u"107.14"));
}

// The form shows the credit as the dividends table does; the credit is never
// booked, and what the user typed is kept as typed.
TEST_F(DividendEntry, TheFrankingCreditShowsInCentsAsTheTableShowsIt)
{
    // The Australian locale may not be installed. The literal "$20.57" is then skipped, and the
    // form is still compared with whatever currencyFormat gives.
    ScopedLocale money(LC_MONETARY, "en_AU.UTF-8");
    const double credit = 1000 * 0.048 * 3 / 7; // 20.571428...: the franked 48 x 30/70
    const String inCents = Platform::Instance()->currencyFormat(credit);
    if (money.active()) {
        EXPECT_EQ(inCents, String(u"$20.57"));
    }

    ReceiveDividendsDialog dialog(window, portfolio->user.get());
    ReceiveDividendsPanel& panel = *dialog.panel;
    FX::FXString shown;
    ASSERT_TRUE(okCloses(dialog, [&] {
        choose(panel.codeCombo, "BHP.AX");
        enter(panel.rateField, "0.048");
        enter(panel.percentFrankedField, "100");
        // Updates the widgets at once, so that the field's text is current when it is read on the
        // next line.
        dialog.forceRefresh();
        shown = panel.frankingCreditField->getText();
    }));
    EXPECT_EQ(String(shown.text()), inCents);
    EXPECT_EQ(panel.rate, 0.048) << "the rate as typed";
    EXPECT_EQ(panel.percentFranked, 100u);
    EXPECT_DOUBLE_EQ(panel.frankingCredit, credit);

    // After the date come the shares reinvested, their price, the country and the withholding tax.
    // The same 1000 shares at 0.048, wholly franked, must show the same credit in the edit form.
    EditDividendsDialog edited(window, String(u"BHP.AX"), 1000, 0.048, 100, Date(2006, 3, 1), 0, 0, String(), 0);
    ASSERT_TRUE(okCloses(edited, [&] {
        edited.forceRefresh();
        shown = edited.panel->frankingCreditField->getText();
    }));
    EXPECT_EQ(String(shown.text()), inCents);
    EXPECT_EQ(edited.panel->rate, 0.048);
}

TEST_F(DividendEntry, TheShareListAndTheHoldingFollowTheCodeTyped)
{
    ReceiveDividendsDialog dialog(window, portfolio->user.get());
    ReceiveDividendsPanel& panel = *dialog.panel;
    std::vector<std::string> items;
    for (FX::FXint i = 0; i < panel.codeCombo->getNumItems(); ++i) items.push_back(panel.codeCombo->getItemText(i).text());
    // ANZ.AX stands before BHP.AX although BHP.AX was bought first, and the prompt is an item of
    // the list like the shares.
    EXPECT_EQ(items, (std::vector<std::string>{"<select stock code>", "ANZ.AX", "BHP.AX"}));
    EXPECT_EQ(panel.codeCombo->getText(), "<select stock code>");
    std::vector<double> heldWhileTyping;
    okCloses(dialog, [&] {
        FX::FXTextField* field = comboField(panel.codeCombo);
        // Removes the prompt, so that the keys below build the code from an empty field.
        field->setText("");
        for (const char* c : {"A", "N", "Z", ".", "A", "X", "X"}) {
            FX::FXEvent event{};
            event.type = FX::SEL_KEYPRESS;
            event.code = static_cast<unsigned char>(*c);
            event.text = c;
            // Each key goes straight to the field's handler, so the holding can be read between
            // two keys.
            field->handle(field, FXSEL(FX::SEL_KEYPRESS, 0), &event);
            heldWhileTyping.push_back(panel.sharesHeld);
        }
    });
    // The sixth key completes ANZ.AX and brings its 50 shares; the seventh makes ANZ.AXX, which
    // isn't held, and the holding falls back to 0. No Enter is needed for this, unlike for the
    // franking credit.
    EXPECT_EQ(heldWhileTyping, (std::vector<double>{0, 0, 0, 0, 0, 50, 0}));
    EXPECT_EQ(String(panel.code.text()), String(u"ANZ.AXX"));
}

TEST_F(DividendEntry, OutsideAustraliaTheFormHasNoFrankingRows)
{
    // Must come before the dialog is built: the panel decides on its rows then, and the pointers
    // to the rows left out are null.
    ResidentCountry::moveTo(u"United States");
    ReceiveDividendsDialog dialog(window, portfolio->user.get());
    EXPECT_EQ(dialog.panel->percentFrankedField, nullptr);
    EXPECT_EQ(dialog.panel->frankingCreditField, nullptr);
    EXPECT_FALSE(ModalDriver::hasLabel(dialog, "Percent Franked"));
    // Shows that hasLabel does find a label that is there, so the missing franking label above
    // means something.
    EXPECT_TRUE(ModalDriver::hasLabel(dialog, "Dividend Rate"));
    EXPECT_TRUE(okCloses(dialog, [&] {
        choose(dialog.panel->codeCombo, "BHP.AX");
        enter(dialog.panel->rateField, "0.25");
    }));
    EXPECT_EQ(dialog.panel->percentFranked, 0u);

    // The 70 percent has no field to show it here, and pressing OK must not turn it into 0.
    EditDividendsDialog edited(window, String(u"BHP.AX"), 1000, 0.25, 70, Date(2006, 3, 1), 0, 0, String(), 0);
    EXPECT_TRUE(okCloses(edited, [] {}));
    EXPECT_EQ(edited.panel->percentFranked, 70u) << "a recorded percentage stays, unseen and unchanged";
}

TEST_F(DividendEntry, ForeignDivAsksForTheCountryAndKeepsWhatWasTyped)
{
    ReceiveDividendsDialog dialog(window, portfolio->user.get());
    ReceiveDividendsPanel& panel = *dialog.panel;
    EXPECT_FALSE(panel.countryField->isEnabled());
    FX::FXString prompt, afterChange;
    // Each flag starts as the opposite of what is expected, so a lambda that never ran would fail
    // the test.
    bool enabledWhenTicked = false, enabledWhenUnticked = true;
    okCloses(dialog, [&] {
        click(panel.foreignCheck);
        prompt = panel.countryField->getText();
        enabledWhenTicked = panel.countryField->isEnabled();
        typeInto(panel.countryField, "Japan");
        // A committed change in another field makes the form recalculate; the country typed must
        // survive that and not return to the prompt.
        enter(panel.sharesHeldField, "10");
        afterChange = panel.countryField->getText();
        click(panel.foreignCheck);
        enabledWhenUnticked = panel.countryField->isEnabled();
    });
    EXPECT_EQ(prompt, "<enter country of origin>");
    EXPECT_TRUE(enabledWhenTicked);
    EXPECT_EQ(afterChange, "Japan");
    EXPECT_FALSE(enabledWhenUnticked);
    EXPECT_EQ(panel.country, "Japan") << "the text stays when the tick goes";
}

TEST_F(DividendEntry, PaidInCashZeroesWhatWasReinvested)
{
    ReceiveDividendsDialog dialog(window, portfolio->user.get());
    ReceiveDividendsPanel& panel = *dialog.panel;
    EXPECT_FALSE(panel.sharesReceivedField->isEnabled());
    EXPECT_TRUE(panel.cashRadio->getCheck());
    std::vector<std::string> states;
    // Describes the mode in one text, such as "drp enabled". Both radio buttons checked would give
    // "cashdrp" and neither would give no word at all, so the comparison also proves that exactly
    // one is checked.
    auto mode = [&] {
        return std::string(panel.cashRadio->getCheck() ? "cash" : "") + (panel.drpRadio->getCheck() ? "drp" : "")
               + (panel.sharePriceField->isEnabled() ? " enabled" : " disabled");
    };
    okCloses(dialog, [&] {
        click(panel.drpRadio);
        states.push_back(mode());
        typeInto(panel.sharesReceivedField, "12");
        typeInto(panel.sharePriceField, "20.5");
        click(panel.cashRadio);
        states.push_back(mode());
        // Going back to reinvestment shows what the turn to cash left in the fields: "0 0", not
        // the 12 and 20.5 typed before.
        click(panel.drpRadio);
        states.push_back(std::string(panel.sharesReceivedField->getText().text()) + " "
                         + panel.sharePriceField->getText().text());
    });
    EXPECT_EQ(states, (std::vector<std::string>{"drp enabled", "cash disabled", "0 0"}));
    EXPECT_EQ(panel.drpShares, 0.0);
    EXPECT_EQ(panel.drpPrice, 0.0);
}

TEST_F(DividendEntry, EditingADividendOpensWithItsValuesInItsMode)
{
    const Date received(2006, 5, 3);
    // 0.0001 shares is the smallest number here that opens the form as a reinvestment; the second
    // dialog below goes under it.
    EditDividendsDialog reinvested(window, String(u"BHP.AX"), 1000, 0.25, 100, received, 0.0001, 20.5,
                                   String(u"New Zealand"), 3.5);
    ReceiveDividendsPanel& panel = *reinvested.panel;
    EXPECT_EQ(String(reinvested.getTitle().text()), u"Edit dividend of BHP.AX on " + received.toString(6));
    EXPECT_FALSE(panel.codeCombo->isEnabled());
    // The share of a recorded dividend can't be changed, so the combo offers no items, though its
    // text still shows the code.
    EXPECT_EQ(panel.codeCombo->getNumItems(), 0);
    EXPECT_TRUE(panel.drpRadio->getCheck()) << "one ten-thousandth reinvested is a reinvestment";
    EXPECT_TRUE(panel.sharesReceivedField->isEnabled());
    EXPECT_TRUE(panel.countryField->isEnabled());
    // Value and credit are there before the dialog runs, so the constructor has worked them out
    // from its arguments.
    EXPECT_EQ(panel.value, 250.0);
    EXPECT_DOUBLE_EQ(panel.frankingCredit, 250.0 * 3 / 7);
    std::vector<std::string> shown;
    ASSERT_TRUE(okCloses(reinvested, [&] {
        reinvested.forceRefresh();
        shown.push_back(panel.codeCombo->getText().text());
        for (FX::FXTextField* field : {panel.sharesHeldField, panel.rateField, panel.percentFrankedField,
                                       panel.dateField, panel.countryField, panel.withholdingTaxField,
                                       panel.sharesReceivedField, panel.sharePriceField})
            shown.push_back(field->getText().text());
    }));
    EXPECT_EQ(shown, (std::vector<std::string>{"BHP.AX", "1000", "0.25", "100", received.toString(6).toUTF8(),
                                               "New Zealand", "3.5", "0.0001", "20.5"}));
    // No argument says that the dividend is foreign. The form sets it for this one, given with a
    // country and a tax, and leaves it at 0 for the next, given with neither.
    EXPECT_EQ(panel.foreign, 1);

    // 0.00004 is under one ten-thousandth, so the form opens as cash, and the price of 20.5 is
    // dropped to 0 along with the shares.
    EditDividendsDialog cash(window, String(u"ANZ.AX"), 50, 1.2, 0, received, 0.00004, 20.5, String(), 0);
    EXPECT_TRUE(cash.panel->cashRadio->getCheck()) << "less than a ten-thousandth reinvested is cash";
    EXPECT_FALSE(cash.panel->sharesReceivedField->isEnabled());
    EXPECT_EQ(cash.panel->drpShares, 0.0);
    EXPECT_EQ(cash.panel->drpPrice, 0.0);
    EXPECT_EQ(cash.panel->foreign, 0);
    EXPECT_FALSE(cash.panel->countryField->isEnabled());
}

TEST_F(DividendEntry, ANewDividendStartsAtTheViewDateAndTheCalendarsCancelKeepsIt)
{
    Date::setViewDate(Date(2006, 6, 30));
    ReceiveDividendsDialog dialog(window, portfolio->user.get());
    EXPECT_EQ(dialog.panel->date, Date(2006, 6, 30));
    // No share is chosen, so OK is refused and okCloses cancels the dialog; the result is ignored
    // because only the date left in the panel counts.
    okCloses(dialog, [&] { click(dialog.panel->dateButton); }, {cancelCalendar()});
    EXPECT_EQ(dialog.panel->date, Date(2006, 6, 30));
    EXPECT_EQ(dialog.panel->dateText, shortDateText(Date(2006, 6, 30)));
}

TEST_F(DividendEntry, TheNextDividendStartsPaidInCashAndKeepsTheForeignOrigin)
{
    ReceiveDividendsDialog dialog(window, portfolio->user.get());
    ReceiveDividendsPanel& panel = *dialog.panel;
    okCloses(dialog, [&] {
        choose(panel.codeCombo, "BHP.AX");
        enter(panel.rateField, "0.25");
        click(panel.foreignCheck);
        typeInto(panel.countryField, "Japan");
        typeInto(panel.withholdingTaxField, "7.5");
        click(panel.drpRadio);
        // Gives the reset below something to clear, so that the 0 expected for the shares
        // reinvested isn't just the starting value.
        typeInto(panel.sharesReceivedField, "12");
    });
    // Refills the same panel in place, without a new dialog. The share, its holding, the rate and
    // the reinvestment are cleared, while the foreign tick, the country and the tax of 7.5 stay.
    panel.fillFromPortfolio(portfolio->user.get(), String());
    EXPECT_TRUE(panel.cashRadio->getCheck());
    EXPECT_FALSE(panel.sharesReceivedField->isEnabled());
    EXPECT_EQ(panel.drpShares, 0.0);
    EXPECT_EQ(panel.sharesHeld, 0.0);
    EXPECT_EQ(panel.rate, 0.0);
    EXPECT_TRUE(panel.code.empty());
    EXPECT_EQ(panel.foreign, 1) << "the wizard's next dividend keeps its origin";
    EXPECT_EQ(panel.country, "Japan");
    EXPECT_EQ(panel.withholdingTax, 7.5);
}
