/*
 * Drives the share purchase form through its dialog: values are typed into the fields, OK is
 * pressed, and the boxes shown, the closing of the dialog and the values left in the panel are
 * checked. A table of cases covers the checks made on OK, and the tests after it cover a whole
 * purchase, the stored default brokerage, editing, resetting and the search button. The stored
 * brokerage, the view date and the queued answers are set up before the dialog they concern is
 * built. The search tests install scripted services, so the outcome of a search is chosen by the
 * test.
 */
#include "dialogs/entry/BuySharesDialog.h"
#include "dialogs/entry/EditHeldSharesDialog.h"
#include "dialogs/entry/EntryFields.h"
#include "dialogs/entry/EntryTestSupport.h"
#include "foundation/Exception.h"
#include "support/NamedCase.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

using PurchaseEntry = EntryDialogTest;

// The expected texts carry the kind of box in front, "error: " or "question: ", so a refusal that
// turned into a mere question would fail the comparison. Only the questions use up an entry of the
// queued answers.
const std::string futureDate = "error: You can't specify a buy date in the future.";
const std::string noNumber = "error: You must select the number of shares purchased.";
const std::string noPrice = "error: You must record the purchase price.";
const std::string zeroPurchaseBrokerage = "question: Are you sure there was no brokerage charged for this purchase?";
const std::string newPurchaseDefault = "question: Would you like to make this the default brokerage rate?";
const std::string noPurchaseCode = "error: You must record the share code - click 'search' to help";
const std::string unsearched = "question: You have not checked the stock code by searching for the company.\n"
                               "Are you sure you want to continue with this stock code?\n"
                               "We recommend you hit No, and go back to search for the stock code.";

// One row is one attempt at a purchase. The number and the price are typed in every case, so these
// two pointers must not be null, while a null code or brokerage leaves that field untouched.
struct PurchaseCase : NamedCase
{
    const char* presetCode; // empty: a purchase from the portfolio menu
    const char* typedCode;  // null: nothing typed
    const char* number;
    const char* price;
    const char* brokerage;  // null: the stored default stays
    int daysAhead;          // the day chosen on the calendar; 0 leaves Date()
    double storedBrokerage;
    // Used up in the order the questions appear, so {true, false} accepts a zero brokerage and
    // then declines to make it the default.
    std::vector<bool> answers;
    // The complete list in order of appearance. An empty list asserts that nothing was shown at
    // all.
    std::vector<std::string> boxes;
    bool accepted;
};

class PurchaseChecks : public EntryDialogTest, public ::testing::WithParamInterface<PurchaseCase>
{
};

} // namespace

// The exact list of boxes proves the order of the checks: if a later check ran after a refusal,
// its box would be in the list too.
TEST_P(PurchaseChecks, RefuseAtTheFirstFailingCheckInOrder)
{
    const PurchaseCase& row = GetParam();
    // Stored before the dialog is built, because the form opens with this value and later compares
    // the entered brokerage with it.
    storeBrokerage(row.storedBrokerage);
    Date::setViewDate(daysFromToday(-10));
    for (bool answer : row.answers) boxes.answer(answer);
    BuySharesDialog dialog(window, String(row.presetCode));
    BuySharesPanel& panel = *dialog.panel;
    std::vector<ModalDriver::Step> calendar;
    // The calendar step and the click on the date button depend on the same condition. A step
    // without the click would wait for a calendar that does not open, and a click without the step
    // would leave the calendar unanswered.
    if (row.daysAhead) calendar.push_back(pickOnCalendar(daysFromToday(row.daysAhead)));
    // The typing runs while the dialog is open, then OK is pressed. The result tells whether OK
    // closed the dialog, which is how acceptance is observed.
    const bool accepted = okCloses(dialog, [&] {
        if (row.typedCode) typeInto(panel.codeField, row.typedCode);
        typeInto(panel.numberField, row.number);
        typeInto(panel.priceField, row.price);
        if (row.brokerage) typeInto(panel.brokerageField, row.brokerage);
        if (row.daysAhead) click(panel.dateButton);
    }, calendar);
    EXPECT_EQ(shownBoxes(), row.boxes);
    EXPECT_EQ(accepted, row.accepted);
}

// The future date row enters 0 for number, price and brokerage and still gets one message, so the
// date is checked before them. A number of 0.00004 rounds to no shares, while 0.0001 is the
// smallest that counts. Brokerage is compared with the default at two decimals: 19.951 against
// 19.95 raises no question, but 20.00 does. A brokerage of 0 is questioned even when 0 is the
// default, and only the offer of a new default is then left out.
INSTANTIATE_TEST_SUITE_P(
    BuySharesPanel, PurchaseChecks,
    ::testing::Values(
        PurchaseCase{{"AcceptedAtTheViewDate"}, "BHP.AX", nullptr, "100", "12.5", nullptr, 0, 19.95, {}, {}, true},
        PurchaseCase{{"TodayIsAccepted"}, "BHP.AX", nullptr, "100", "12.5", nullptr, -10, 19.95, {}, {}, true},
        PurchaseCase{{"TomorrowEvenWithAViewDate"}, "BHP.AX", nullptr, "0", "0", "0", 1 + 10, 19.95, {}, {futureDate},
                     false},
        PurchaseCase{{"FourHundredThousandthSharesAreNone"}, "BHP.AX", nullptr, "0.00004", "12.5", nullptr, 0, 19.95,
                     {}, {noNumber}, false},
        PurchaseCase{{"OneTenThousandthOfAShare"}, "BHP.AX", nullptr, "0.0001", "12.5", nullptr, 0, 19.95, {}, {},
                     true},
        PurchaseCase{{"ANegativeNumber"}, "BHP.AX", nullptr, "-100", "12.5", nullptr, 0, 19.95, {},
                     {"error: The number of shares can't be negative."}, false},
        PurchaseCase{{"ANumberBeyondAnyHolding"}, "BHP.AX", nullptr, "1e13", "12.5", nullptr, 0, 19.95, {},
                     {"error: The number of shares is too large."}, false},
        PurchaseCase{{"NoPrice"}, "BHP.AX", nullptr, "100", "0.00004", nullptr, 0, 19.95, {}, {noPrice}, false},
        // 100 x -1 + 19.95 would be recorded as a debit of -80.05: money in for a purchase.
        PurchaseCase{{"ANegativePrice"}, "BHP.AX", nullptr, "100", "-1", nullptr, 0, 19.95, {},
                     {"error: The share price can't be negative."}, false},
        PurchaseCase{{"ANegativeBrokerage"}, "BHP.AX", nullptr, "100", "12.5", "-10", 0, 19.95, {},
                     {"error: The brokerage can't be negative."}, false},
        PurchaseCase{{"ZeroBrokerageDeclined"}, "BHP.AX", nullptr, "100", "12.5", "0", 0, 19.95, {false},
                     {zeroPurchaseBrokerage}, false},
        PurchaseCase{{"ZeroBrokerageThenOfferedAsDefault"}, "BHP.AX", nullptr, "100", "12.5", "0", 0, 19.95,
                     {true, false}, {zeroPurchaseBrokerage, newPurchaseDefault}, true},
        PurchaseCase{{"ZeroBrokerageWhenTheDefaultIsZero"}, "BHP.AX", nullptr, "100", "12.5", "0", 0, 0.0, {true},
                     {zeroPurchaseBrokerage}, true},
        PurchaseCase{{"AnotherBrokerageOfferedAsDefault"}, "BHP.AX", nullptr, "100", "12.5", "20.00", 0, 19.95,
                     {false}, {newPurchaseDefault}, true},
        PurchaseCase{{"TheDefaultBrokerageAtTwoDecimals"}, "BHP.AX", nullptr, "100", "12.5", "19.951", 0, 19.95, {},
                     {}, true},
        PurchaseCase{{"NoCode"}, "", nullptr, "100", "12.5", nullptr, 0, 19.95, {}, {noPurchaseCode}, false},
        PurchaseCase{{"ATypedCodeNotConfirmed"}, "", "BHP.AX", "100", "12.5", nullptr, 0, 19.95, {false},
                     {unsearched}, false},
        PurchaseCase{{"ATypedCodeConfirmed"}, "", "BHP.AX", "100", "12.5", nullptr, 0, 19.95, {true}, {unsearched},
                     true},
        // Buying more of a share held: the preset code counts as searched.
        PurchaseCase{{"APresetCodeIsNeverQuestioned"}, "BHP.AX", "BHP.AX", "100", "12.5", nullptr, 0, 19.95, {}, {},
                     true}),
    caseName);

// Follows one purchase from the opening values to the panel's members. These are read after the
// dialog has closed, which works because the dialog object outlives its modal loop.
TEST_F(PurchaseEntry, APurchaseGivesWhatWasEnteredWithItsLinesOfComment)
{
    storeBrokerage(19.95);
    BuySharesDialog dialog(window, String(u"BHP.AX"));
    EXPECT_EQ(dialog.getTitle(), "Buy Shares");
    EXPECT_EQ(dialog.headingLabel->getText(), "Buy Shares");
    EXPECT_EQ(dialog.panel->description, String(u"Specify the share code, date and buy price of a share purchase."));
    EXPECT_EQ(dialog.panel->brokerage, 19.95);
    // No view date is set in this test, so the form opens with the system's date.
    EXPECT_EQ(dialog.panel->date, Date::systemToday());
    ASSERT_TRUE(okCloses(dialog, [&] {
        typeInto(dialog.panel->numberField, "1500.5");
        typeInto(dialog.panel->priceField, "3.4567");
        // The last three bytes are the euro sign in UTF-8. Reading it back below as U+20AC shows
        // that the comment is decoded as UTF-8 and that its line break survives.
        typeIntoText(dialog.panel->commentText, "Cheap after the\nresults & \xe2\x82\xac");
    }));
    const BuySharesPanel& panel = *dialog.panel;
    EXPECT_EQ(String(panel.code.text()), String(u"BHP.AX"));
    EXPECT_EQ(panel.number, 1500.5);
    EXPECT_EQ(panel.price, 3.4567);
    EXPECT_EQ(panel.brokerage, 19.95);
    EXPECT_EQ(String(panel.comment.text()), String(u"Cheap after the\nresults & \u20ac"));
}

// The default is saved while the checks are still running, not when the purchase is accepted. Here
// the brokerage question is answered yes, and the missing code then refuses the purchase, yet the
// new default stays.
TEST_F(PurchaseEntry, ABrokerageMadeTheDefaultIsInTheSettingsFileAtOnceEvenWhenALaterCheckRefuses)
{
    storeBrokerage(20.0);
    // Puts 20.0 in the file first, so that a 19.95 found there later can only come from the
    // dialog.
    settings().writeOut();
    boxes.answer(true);
    BuySharesDialog dialog(window, String());
    EXPECT_FALSE(okCloses(dialog, [&] {
        typeInto(dialog.panel->numberField, "100");
        typeInto(dialog.panel->priceField, "12.5");
        typeInto(dialog.panel->brokerageField, "19.95");
    }));
    EXPECT_EQ(shownBoxes(), (std::vector<std::string>{newPurchaseDefault, noPurchaseCode}));
    // A second registry with the same application and vendor names reads the file itself. Asking
    // the settings in memory would not show whether anything had been written.
    FX::FXRegistry onDisk(app->getAppName(), app->getVendorName());
    onDisk.read();
    EXPECT_EQ(Settings(onDisk).read(Settings::brokerage), 19.95);

    // Forgets the two boxes of the first dialog, so the next comparison sees only those of the
    // second.
    boxes.clear();
    boxes.answer(false);
    BuySharesDialog declined(window, String(u"BHP.AX"));
    EXPECT_TRUE(okCloses(declined, [&] {
        typeInto(declined.panel->numberField, "100");
        typeInto(declined.panel->priceField, "12.5");
        typeInto(declined.panel->brokerageField, "30");
    }));
    EXPECT_EQ(shownBoxes(), (std::vector<std::string>{newPurchaseDefault}));
    // Declining keeps the 19.95 accepted earlier, although the purchase itself went through with a
    // brokerage of 30.
    EXPECT_EQ(settings().read(Settings::brokerage), 19.95);
}

// An existing purchase is opened and confirmed without typing anything, so whatever differs
// afterwards was changed by showing the values and reading them back.
TEST_F(PurchaseEntry, EditingAPurchaseOpensWithItsValuesAndFixesTheCode)
{
    // Equal to the brokerage of the purchase edited below. With another value OK would offer 29.95
    // as the new default, and the check for no boxes would fail.
    storeBrokerage(29.95);
    const Date bought(2006, 2, 3);
    EditHeldSharesDialog dialog(window, String(u"BHP.AX"), 1500000, 1234.5678, 29.95,
                                String(u"First line\nsecond line"), bought);
    EXPECT_EQ(String(dialog.getTitle().text()), u"Edit share purchase for BHP.AX on " + bought.toString(6));
    const BuySharesPanel& panel = *dialog.panel;
    // The code is fixed in three ways: its field is disabled, and the name row and the search
    // button, which could replace it, are hidden.
    EXPECT_FALSE(panel.codeField->isEnabled());
    EXPECT_FALSE(panel.nameRow->shown());
    EXPECT_FALSE(panel.searchButton->shown());
    std::vector<std::string> shown;
    ASSERT_TRUE(okCloses(dialog, [&] {
        // Runs the pending GUI updates at once, so that the fields are read with the text a user
        // would see.
        dialog.forceRefresh();
        for (FX::FXTextField* field : {panel.codeField, panel.numberField, panel.priceField, panel.brokerageField,
                                       panel.dateField})
            shown.push_back(field->getText().text());
        shown.push_back(panel.commentText->getText().text());
    }));
    // Shown as recorded: not "1.5e+06" and "1234.57", which an edit would then keep.
    EXPECT_EQ(shown, (std::vector<std::string>{"BHP.AX", "1500000", "1234.5678", "29.95", bought.toString(6).toUTF8(),
                                               "First line\nsecond line"}));
    EXPECT_TRUE(boxes.shown().empty()) << "a recorded code is never questioned";
    EXPECT_EQ(String(panel.comment.text()), String(u"First line\nsecond line"));
    EXPECT_EQ(panel.date, bought);
    EXPECT_EQ(panel.number, 1500000);
}

// The form is also reset in place, without a new dialog, so values left from earlier use must all
// be replaced.
TEST_F(PurchaseEntry, WizardResetsThePurchaseFormToTheDateOfTheViewDate)
{
    BuySharesDialog dialog(window, String(u"BHP.AX"));
    BuySharesPanel& panel = *dialog.panel;
    // These values differ from the expected defaults, so a member that the reset skips shows up
    // below.
    panel.date = Date(2001, 1, 1);
    panel.number = panel.price = 7;
    panel.comment = "old";
    // Has to come before setDefaults, which takes the date from the view date at the moment it is
    // called.
    Date::setViewDate(Date(2005, 6, 30));
    panel.setDefaults(String());
    EXPECT_TRUE(panel.code.empty());
    EXPECT_TRUE(panel.name.empty()) << "an empty code is not searched";
    EXPECT_EQ(panel.number, 0.0);
    EXPECT_EQ(panel.price, 0.0);
    EXPECT_EQ(panel.brokerage, 50.0) << "the default brokerage when none is stored";
    EXPECT_TRUE(panel.comment.empty());
    EXPECT_EQ(panel.date, Date(2005, 6, 30));
}

// ---- The search button: the stock search and the current price come from
// the price service; what they answer or throw decides what the form shows.

namespace {

// Scripts the two services behind the search button and records how they were called. The defaults
// describe a search that succeeds with a price of 45.5, and a test changes only the fields it
// cares about.
struct SearchScript
{
    bool confirmed = true;
    const char16_t* code = u"BHP.AX";
    const char16_t* description = u"BHP BILLITON FPO in Australia";
    bool searchFails = false;
    bool priceFails = false;
    std::vector<std::string> searches; // "text share|index"
    int priceLookups = 0;

    // The installed functions keep a pointer to this object, so it must stay alive and in place
    // for as long as a dialog may call them. Changes made to the fields after installing still
    // take effect.
    void install()
    {
        DialogServices& services = DialogServices::installed();
        services.searchStockCode = [this](FX::FXWindow*, const String& text, bool share, String& found,
                                          String& foundDescription) {
            // Noted before any failure is thrown, so an attempt that fails is counted as well. The
            // price lookups are counted in the same way.
            searches.push_back(text.toUTF8() + (share ? " share" : " index"));
            if (searchFails) throw HTTPException(String(u"KorvelInternet::stockSearch - internet offline."), 0);
            // Returns without touching the two output strings, so the caller gets no code from a
            // cancelled search.
            if (!confirmed) return false;
            found = String(code);
            foundDescription = String(description);
            return true;
        };
        services.currentPrice = [this](const String&) {
            ++priceLookups;
            if (priceFails) throw HTTPException(String(u"KorvelInternet::currentPrice - internet offline."), 0);
            return 45.5;
        };
    }
};

// The fields of the form as shown: code, name, number, price.
std::vector<std::string> shownPurchaseFields(const BuySharesPanel& panel)
{
    std::vector<std::string> shown;
    for (FX::FXTextField* field : {panel.codeField, panel.nameField, panel.numberField, panel.priceField})
        shown.push_back(field->getText().text());
    return shown;
}

} // namespace

TEST_F(PurchaseEntry, ASearchFillsCodeNameAndPriceAndMovesToTheNumber)
{
    SearchScript script;
    script.install();
    BuySharesDialog dialog(window, String());
    std::vector<std::string> shown;
    FX::FXWindow* focused = nullptr;
    bool numberSelected = false;
    ASSERT_TRUE(okCloses(dialog, [&] {
        typeInto(dialog.panel->codeField, "bhp");
        click(dialog.panel->searchButton);
        shown = shownPurchaseFields(*dialog.panel);
        // getFocus gives only the child of a window that has the focus, so the loop steps down
        // until it reaches the innermost one, the field itself.
        for (focused = &dialog; focused->getFocus();) focused = focused->getFocus();
        numberSelected = dialog.panel->numberField->isPosSelected(0);
        // Needed for OK to succeed, because the search leaves the number at 0 and that would be
        // refused.
        typeInto(dialog.panel->numberField, "10");
    }));
    EXPECT_EQ(script.searches, (std::vector<std::string>{"bhp share"}));
    EXPECT_EQ(shown, (std::vector<std::string>{"BHP.AX", "BHP BILLITON FPO in Australia", "0", "45.5"}));
    EXPECT_EQ(focused, dialog.panel->numberField);
    EXPECT_TRUE(numberSelected) << "the number is selected, ready to be typed over";
    EXPECT_TRUE(boxes.shown().empty()) << "a searched code is not questioned";
    EXPECT_EQ(dialog.panel->price, 45.5);
}

// The price is typed as 12 before the search, so a price that was replaced or cleared can be told
// from one left alone.
TEST_F(PurchaseEntry, WhatASearchLeavesWhenItFindsNothingIsCancelledOrFails)
{
    struct Case
    {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        // They change the script handed to them.
        void (*script)(SearchScript&);
        std::vector<std::string> shown; // code, name, number, price
        int priceLookups;
    };
    // A cancelled or failed search keeps the typed "bhp", but a confirmed search with an empty
    // code clears it, and neither asks for a price. When only the price fails, the found code and
    // name stay and the price remains 12.
    const Case cases[] = {
        {"cancelled", [](SearchScript& s) { s.confirmed = false; }, {"bhp", "", "0", "12"}, 0},
        {"nothing found", [](SearchScript& s) { s.code = s.description = u""; }, {"", "", "0", "12"}, 0},
        {"search failed", [](SearchScript& s) { s.searchFails = true; }, {"bhp", "", "0", "12"}, 0},
        {"price failed", [](SearchScript& s) { s.priceFails = true; },
         {"BHP.AX", "BHP BILLITON FPO in Australia", "0", "12"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SearchScript script;
        c.script(script);
        // Replaces the functions of the previous round, which point to a script that no longer
        // exists.
        script.install();
        BuySharesDialog dialog(window, String());
        std::vector<std::string> shown;
        boxes.clear();
        size_t boxesAfterSearch = 0;
        // The result is ignored because the number is still 0 and OK is refused. That refusal adds
        // a box of its own, so the boxes are counted before the typing step ends.
        okCloses(dialog, [&] {
            typeInto(dialog.panel->codeField, "bhp");
            typeInto(dialog.panel->priceField, "12");
            click(dialog.panel->searchButton);
            dialog.forceRefresh();
            shown = shownPurchaseFields(*dialog.panel);
            boxesAfterSearch = boxes.shown().size();
        });
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(script.priceLookups, c.priceLookups);
        EXPECT_EQ(boxesAfterSearch, 0u) << "a failed search or price is not reported by the form";
    }
}

TEST_F(PurchaseEntry, SearchingWithoutACodeSaysSoAndSearchesNothing)
{
    SearchScript script;
    script.install();
    BuySharesDialog dialog(window, String());
    okCloses(dialog, [&] { click(dialog.panel->searchButton); });
    EXPECT_TRUE(script.searches.empty());
    // Stops the test here if no box was shown, since front() on an empty list is undefined. Only
    // the first box is compared because pressing OK afterwards adds its own.
    ASSERT_FALSE(boxes.shown().empty());
    EXPECT_EQ(boxes.shown().front().text, String(u"You must enter a code to search for."));
}

// No script is installed here. The typed code survives the click, and the only box comes from OK,
// which objects to the number before it gets to the price or the unsearched code.
TEST_F(PurchaseEntry, WithoutAPriceServiceTheSearchButtonDoesNothingVisible)
{
    BuySharesDialog dialog(window, String());
    okCloses(dialog, [&] {
        typeInto(dialog.panel->codeField, "bhp");
        click(dialog.panel->searchButton);
    });
    EXPECT_EQ(String(dialog.panel->code.text()), String(u"bhp"));
    EXPECT_EQ(shownBoxes(), (std::vector<std::string>{"error: You must select the number of shares purchased."}));
}
