/*
 * Checks the dialogs that take an amount, a description and a date: which entries OK refuses and
 * with which message, what the panel holds afterwards, and how it opens or is reset. A table of
 * cases drives the refusals, and single tests cover the rest. The view date is shared by the whole
 * program and gives a new entry its date, so a test that needs a certain one sets it before the
 * dialog is made or its defaults are set.
 */
#include "dialogs/entry/EditFloatDialog.h"
#include "dialogs/entry/EntryFields.h"
#include "dialogs/entry/GetFloatDialog.h"
#include "dialogs/entry/EntryTestSupport.h"
#include "support/NamedCase.h"

#include <gtest/gtest.h>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

using Amount = GetFloatPanel::Amount;

// One row of the table of refusals. The inner braces in each row fill the NamedCase base, which
// supplies the test's name.
struct AmountCase : NamedCase
{
    Amount kind;
    const char* typed;  // typed into the amount field; null leaves it as it opened
    int daysAhead;      // the day chosen on the calendar, from today; 0 leaves the date as it opened
    bool viewDateInThePast;
    std::vector<std::string> boxes;
    bool accepted;
};

class AmountChecks : public EntryDialogTest, public ::testing::WithParamInterface<AmountCase>
{
};

using AmountEntry = EntryDialogTest;

const std::string noValue = "error: You must enter the value.";

} // namespace

TEST_P(AmountChecks, RefuseAtTheFirstFailingCheckInOrder)
{
    const AmountCase& row = GetParam();
    // Must come before the dialog is made, because a new entry takes its date from the view date
    // at that point.
    if (row.viewDateInThePast) Date::setViewDate(daysFromToday(-10));
    GetFloatDialog dialog(window, String(u"Withdraw cash"), row.kind);
    // A calendar step is queued only when the date button is clicked as well; otherwise it would
    // wait for a calendar that never opens.
    std::vector<ModalDriver::Step> calendar;
    if (row.daysAhead) calendar.push_back(pickOnCalendar(daysFromToday(row.daysAhead)));
    const bool accepted = okCloses(dialog, [&] {
        if (row.typed) typeInto(dialog.panel->amountField, row.typed);
        if (row.daysAhead) click(dialog.panel->dateButton);
    }, calendar);
    // Comparing the whole list also proves that checking stops at the first failure, since a
    // second message would make it longer.
    EXPECT_EQ(shownBoxes(), row.boxes);
    EXPECT_EQ(accepted, row.accepted);
}

INSTANTIATE_TEST_SUITE_P(
    GetFloatPanel, AmountChecks,
    ::testing::Values(
        AmountCase{{"TodayIsAccepted"}, Amount::Signed, "12.5", 0, false, {}, true},
        AmountCase{{"AViewDateInThePastIsAccepted"}, Amount::Signed, "12.5", 0, true, {}, true},
        // With a future date and a zero amount, only the date is refused.
        AmountCase{{"TomorrowEvenWithAViewDate"}, Amount::Signed, "0", 1, true,
                   {"error: You can't specify a date in the future."}, false},
        AmountCase{{"Zero"}, Amount::Signed, "0", 0, false, {noValue}, false},
        AmountCase{{"AnEmptyFieldIsZero"}, Amount::Signed, nullptr, 0, false, {noValue}, false},
        AmountCase{{"FourHundredThousandthsIsZero"}, Amount::Signed, "0.00004", 0, false, {noValue}, false},
        AmountCase{{"OneTenThousandthIsNot"}, Amount::Signed, "0.0001", 0, false, {}, true},
        AmountCase{{"ANegativeAmountComingIn"}, Amount::Signed, "-5", 0, false, {}, true},
        // A negative withdrawal or fee would credit the cash reserve.
        AmountCase{{"ANegativeAmountGoingOut"}, Amount::Outgoing, "-5", 0, false,
                   {"error: The amount can't be negative."}, false},
        AmountCase{{"APositiveAmountGoingOut"}, Amount::Outgoing, "5", 0, false, {}, true},
        // A balance held: a portfolio may start without cash, or overdrawn.
        AmountCase{{"AZeroBalance"}, Amount::Balance, "0", 0, false, {}, true},
        AmountCase{{"ANegativeBalance"}, Amount::Balance, "-5", 0, false, {}, true},
        AmountCase{{"BeyondAnyRealBalance"}, Amount::Balance, "1e13", 0, false, {"error: The amount is too large."},
                   false},
        AmountCase{{"BeyondAnyRealAmount"}, Amount::Signed, "1e13", 0, false, {"error: The amount is too large."},
                   false}),
    caseName);

TEST_F(AmountEntry, AmountDialogShowsItsTitleAndGivesWhatWasEntered)
{
    GetFloatDialog dialog(window, String(u"Receive interest"));
    EXPECT_EQ(dialog.getTitle(), "Receive interest");
    EXPECT_EQ(dialog.headingLabel->getText(), "Receive interest");
    EXPECT_EQ(dialog.panel->title, String(u"Receive interest"));
    // A day other than today, so the date found afterwards must have come from the calendar.
    const Date chosen = daysFromToday(-3);
    ASSERT_TRUE(okCloses(dialog, [&] {
        typeInto(dialog.panel->amountField, "10.25");
        // The bytes c3 a9 are the UTF-8 form of é. The text checks that an accent and an ampersand
        // both survive the field.
        typeInto(dialog.panel->descriptionField, "Caf\xc3\xa9 & co");
        click(dialog.panel->dateButton);
    }, {pickOnCalendar(chosen)}));
    EXPECT_EQ(dialog.panel->amount, 10.25);
    EXPECT_EQ(String(dialog.panel->descriptionText.text()), String(u"Caf\u00e9 & co"));
    EXPECT_EQ(dialog.panel->date, chosen);
    EXPECT_EQ(dialog.panel->dateText, shortDateText(chosen));
}

TEST_F(AmountEntry, TheDateIsChosenOnlyOnTheCalendarAndCancelKeepsIt)
{
    Date::setViewDate(daysFromToday(-30));
    GetFloatDialog dialog(window, String(u"Deposit cash"));
    EXPECT_FALSE(dialog.panel->dateField->isEnabled());
    EXPECT_EQ(dialog.panel->date, daysFromToday(-30)) << "a new entry starts at the view date";
    const FX::FXString opened = dialog.panel->dateText;
    FX::FXString shownAfterCancel;
    ModalDriver driver(app);
    // The click in the first step opens the calendar, whose loop runs the second step before the
    // click returns. Only then does the first step go on and cancel the dialog itself.
    driver
        .then([&](FX::FXTopWindow& modal) {
            // The field is disabled, so typing into it must change neither the text nor the date.
            typeInto(dialog.panel->dateField, "1/1/2001");
            click(dialog.panel->dateButton);
            // Brings the field back in line with the dialog's own date text before it is read, so
            // the comparison shows what the dialog holds.
            showMember(dialog.panel->dateTextTarget, dialog.panel->dateField);
            shownAfterCancel = dialog.panel->dateField->getText();
            ModalDriver::press(modal, "Cancel");
        })
        .then(cancelCalendar());
    EXPECT_EQ(dialog.execute(), 0u);
    EXPECT_EQ(shownAfterCancel, opened);
    EXPECT_EQ(dialog.panel->dateText, opened);
    EXPECT_EQ(dialog.panel->date, daysFromToday(-30));
}

TEST_F(AmountEntry, EditingACashEntryOpensWithItsValues)
{
    const Date recorded(2006, 3, 14);
    // The recorded date is handed over, so the entry opens with it and not with the view date.
    EditFloatDialog dialog(window, String(u"Edit cash transaction"), -42.5, String(u"DEPOSIT R&D \u20ac"), recorded);
    FX::FXString amountShown, descriptionShown, dateShown;
    ASSERT_TRUE(okCloses(dialog, [&] {
        // Forces a GUI update, so that the fields show the panel's values before they are read.
        dialog.forceRefresh();
        amountShown = dialog.panel->amountField->getText();
        descriptionShown = dialog.panel->descriptionField->getText();
        dateShown = dialog.panel->dateField->getText();
    }));
    EXPECT_EQ(amountShown, "-42.5");
    EXPECT_EQ(String(descriptionShown.text()), String(u"DEPOSIT R&D \u20ac"));
    EXPECT_EQ(String(dateShown.text()), recorded.toString(6));
    // OK accepts the negative amount and hands it back with its sign.
    EXPECT_EQ(dialog.panel->amount, -42.5);
    EXPECT_EQ(dialog.panel->date, recorded);
}

TEST_F(AmountEntry, WizardResetsTheAmountFormBetweenEntries)
{
    GetFloatDialog dialog(window, String(u"Starting Cash"));
    // Set directly in the panel, as if left over from an earlier entry, so that each value differs
    // from its default.
    dialog.panel->amount = 5;
    dialog.panel->descriptionText = "old";
    dialog.panel->date = Date(2001, 1, 1);
    // Changed after the dialog was made, so setDefaults has to read the view date afresh and not
    // reuse the one from the start.
    Date::setViewDate(Date(2005, 6, 30));
    dialog.panel->setDefaults();
    EXPECT_EQ(dialog.panel->amount, 0.0);
    EXPECT_TRUE(dialog.panel->descriptionText.empty());
    EXPECT_EQ(dialog.panel->date, Date(2005, 6, 30));
    // The date is also kept as text for the field, and both must change together.
    EXPECT_EQ(dialog.panel->dateText, shortDateText(Date(2005, 6, 30)));
}
