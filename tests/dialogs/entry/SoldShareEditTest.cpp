/*
 * Edits one recorded sale through the dialog's own fields, calendars and OK button, then compares
 * the message boxes shown and the outcome with what is expected. The table test types a row's
 * values over a fixed parcel; answers and calendar picks are queued beforehand, because the dialog
 * is modal while okCloses runs it. Two further tests check that the dialog gives back what it was
 * opened with, and that the two dates are chosen independently. Dates are counted from today, so
 * the cases hold on whatever day they run.
 */
#include "dialogs/entry/EditSoldShareDialog.h"
#include "dialogs/entry/EntryFields.h"
#include "dialogs/entry/EntryTestSupport.h"
#include "support/NamedCase.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

using SoldShareEdit = EntryDialogTest;

// The parcel every case edits: 100 bought at 10 + 20 thirty days ago, sold at 12 - 20 five days ago.
std::unique_ptr<EditSoldShareDialog> parcelDialog(FX::FXWindow* owner, const String& comment = String())
{
    // After the code come the number of shares, the buy and sell prices, the two brokerages and
    // the two dates. The prices differ, 10 and 12, so a mix-up between them shows when the fields
    // are read back.
    return std::make_unique<EditSoldShareDialog>(owner, String(u"BHP.AX"), 100, 10, 12, 20, 20, daysFromToday(-30),
                                                 daysFromToday(-5), comment);
}

// One row of the table: what the user changes, how the questions are answered, and what must come
// of it. Rows are filled by position, with the name in its own inner braces for the base, so a new
// member has to be added to them in the same place.
struct SoldShareCase : NamedCase
{
    // Typed over the recorded values when not null, in this order.
    const char* number;
    const char* buyPrice;
    const char* sellPrice;
    const char* buyBrokerage;
    const char* sellBrokerage;
    // Left empty, the calendar is not opened and the recorded day stays. An optional is needed
    // because 0 is a real choice: today.
    std::optional<int> buyDay; // chosen on the calendars, from today
    std::optional<int> sellDay;
    // Handed out in the order the questions appear, one for each question the row expects. Rows
    // that end in an error need none.
    std::vector<bool> answers;
    std::vector<std::string> boxes; // "{zero}" stands for the locale's currency text of 0
    bool accepted;
};

class SoldShareChecks : public EntryDialogTest, public ::testing::WithParamInterface<SoldShareCase>
{
};

// The kind of box stands before its text, so a row also tells a question from an error with the
// same wording.
const std::string zeroSellPrice = "question: Do you really want to record a sell price of {zero}?";
const std::string zeroBuyBrokerage = "question: Are you sure there was no buy brokerage charged\nfor this purchase?";
const std::string zeroSellBrokerage = "question: Are you sure there was no sell brokerage charged\nfor this purchase?";
} // namespace

// The boxes are compared as a whole list, so a row proves silence as well as speech: with both
// prices and both brokerages at 0, the one box expected is the error on the buy price, and none of
// the zero questions may follow it.
TEST_P(SoldShareChecks, RefuseAtTheFirstFailingCheckInOrder)
{
    const SoldShareCase& row = GetParam();
    // The parcel's own dates, 30 and 5 days ago, lie after this view date. A dialog that measured
    // "the future" from the view date would refuse the rows that are expected to pass.
    Date::setViewDate(daysFromToday(-60));
    for (bool answer : row.answers) boxes.answer(answer);
    auto dialog = parcelDialog(window);
    // Holds one step for each calendar that will open, buy date first, to match the order in which
    // the buttons are pressed below.
    std::vector<ModalDriver::Step> calendars;
    if (row.buyDay) calendars.push_back(pickOnCalendar(daysFromToday(*row.buyDay)));
    if (row.sellDay) calendars.push_back(pickOnCalendar(daysFromToday(*row.sellDay)));
    const bool accepted = okCloses(*dialog, [&] {
        const std::pair<FX::FXTextField*, const char*> typed[] = {
            {dialog->numberField, row.number},           {dialog->buyPriceField, row.buyPrice},
            {dialog->sellPriceField, row.sellPrice},     {dialog->buyBrokerageField, row.buyBrokerage},
            {dialog->sellBrokerageField, row.sellBrokerage},
        };
        // A null leaves the field as recorded, while "0" is typed like other text; that is how a
        // row tells a zero from an untouched value.
        for (const auto& [field, text] : typed)
            if (text) typeInto(field, text);
        // Both calendar buttons are labelled "...". A search of the whole dialog finds the buy
        // date's; the sell date's has to be looked for from the parent of its own field.
        if (row.buyDay) ModalDriver::press(*dialog, "...");
        if (row.sellDay) click(ModalDriver::findButton(*dialog->sellDateField->getParent(), "..."));
    }, calendars);
    EXPECT_EQ(shownBoxes(), withCurrency(row.boxes));
    EXPECT_EQ(accepted, row.accepted);
}

// Rows mostly change one thing from the accepted "AsRecorded", so a failure points at one check.
// The pairs mark limits: 0.00004 shares count as none but 0.0001 pass; a sale on day -31 of a
// parcel bought on day -30 is refused, but one on the same day passes. With both dates ahead, the
// sell date is the one complained of, so it is checked first. The names become test names, so they
// must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    EditSoldShareDialog, SoldShareChecks,
    ::testing::Values(
        SoldShareCase{{"AsRecorded"}, nullptr, nullptr, nullptr, nullptr, nullptr, {}, {}, {}, {}, true},
        SoldShareCase{{"FourHundredThousandthSharesAreNone"}, "0.00004", nullptr, nullptr, nullptr, nullptr, {}, {}, {},
                      {"error: You must select the number of shares sold."}, false},
        SoldShareCase{{"OneTenThousandthOfAShare"}, "0.0001", nullptr, nullptr, nullptr, nullptr, {}, {}, {}, {}, true},
        SoldShareCase{{"ANegativeNumber"}, "-100", nullptr, nullptr, nullptr, nullptr, {}, {}, {},
                      {"error: The number of shares can't be negative."}, false},
        SoldShareCase{{"NoBuyPriceBeforeAnyQuestion"}, nullptr, "0", "0", "0", "0", {}, {}, {},
                      {"error: You must enter the price you bought the shares"}, false},
        SoldShareCase{{"ZeroSellPriceAskedBeforeTheBrokerages"}, nullptr, nullptr, "0", "0", "0", {}, {},
                      {true, true, true}, {zeroSellPrice, zeroBuyBrokerage, zeroSellBrokerage}, true},
        SoldShareCase{{"ZeroSellPriceDeclined"}, nullptr, nullptr, "0", nullptr, nullptr, {}, {}, {false},
                      {zeroSellPrice}, false},
        SoldShareCase{{"ANegativeSellPrice"}, nullptr, nullptr, "-12", nullptr, nullptr, {}, {}, {},
                      {"error: The sell price can't be negative."}, false},
        SoldShareCase{{"ZeroBuyBrokerageDeclined"}, nullptr, nullptr, nullptr, "0", nullptr, {}, {}, {false},
                      {zeroBuyBrokerage}, false},
        SoldShareCase{{"ZeroSellBrokerageDeclined"}, nullptr, nullptr, nullptr, nullptr, "0", {}, {}, {false},
                      {zeroSellBrokerage}, false},
        SoldShareCase{{"ANegativeSellBrokerage"}, nullptr, nullptr, nullptr, nullptr, "-1", {}, {}, {},
                      {"error: The sell brokerage can't be negative."}, false},
        SoldShareCase{{"BothDatesInTheFutureEvenWithAViewDate"}, nullptr, nullptr, nullptr, nullptr, nullptr, 1, 2, {},
                      {"error: You can't specify a sell date in the future."}, false},
        SoldShareCase{{"TheBuyDateInTheFuture"}, nullptr, nullptr, nullptr, nullptr, nullptr, 1, {}, {},
                      {"error: You can't specify a buy date in the future."}, false},
        SoldShareCase{{"SoldTheDayBeforeItWasBought"}, nullptr, nullptr, nullptr, nullptr, nullptr, -30, -31, {},
                      {"error: The sell date is before the buy date!"}, false},
        SoldShareCase{{"BoughtAndSoldOnOneDay"}, nullptr, nullptr, nullptr, nullptr, nullptr, -30, -30, {}, {}, true},
        SoldShareCase{{"BoughtAndSoldToday"}, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, {}, {}, true}),
    caseName);

// Nothing is edited here, so the values must survive the way into the fields and back out. The
// line break, ampersand and euro sign in the comment show whether its text is altered on the way.
TEST_F(SoldShareEdit, OpensWithTheParcelAsRecordedAndGivesItBackWithItsLines)
{
    auto dialog = parcelDialog(window, String(u"Sold on the news\nSecond thoughts & \u20ac"));
    EXPECT_EQ(dialog->headingLabel->getText(), "Edit share sold");
    EXPECT_EQ(String(dialog->getTitle().text()), u"Edit share sale for BHP.AX on " + daysFromToday(-5).toString(6));
    EXPECT_FALSE(dialog->codeField->isEnabled());
    EXPECT_FALSE(dialog->buyDateField->isEnabled());
    std::vector<std::string> shown;
    ASSERT_TRUE(okCloses(*dialog, [&] {
        // FOX refreshes widgets in idle time; this does it at once, so that the texts read next
        // are current.
        dialog->forceRefresh();
        for (FX::FXTextField* field : {dialog->codeField, dialog->numberField, dialog->buyPriceField,
                                       dialog->sellPriceField, dialog->buyBrokerageField, dialog->sellBrokerageField,
                                       dialog->buyDateField, dialog->sellDateField})
            shown.push_back(field->getText().text());
        shown.push_back(dialog->commentText->getText().text());
    }));
    // The widgets' text is UTF-8, so the expected euro sign is spelled as its three bytes.
    EXPECT_EQ(shown, (std::vector<std::string>{"BHP.AX", "100", "10", "12", "20", "20",
                                               daysFromToday(-30).toString(6).toUTF8(),
                                               daysFromToday(-5).toString(6).toUTF8(),
                                               "Sold on the news\nSecond thoughts & \xe2\x82\xac"}));
    EXPECT_EQ(String(dialog->comment.text()), String(u"Sold on the news\nSecond thoughts & \u20ac"));
    EXPECT_EQ(dialog->code, "BHP.AX");
    EXPECT_EQ(dialog->buyDate, daysFromToday(-30));
    EXPECT_EQ(dialog->sellDate, daysFromToday(-5));
}

// The first queued step picks a day and the second cancels, so the buy date must move to 40 days
// ago while the sell date stays at 5 days ago, both as a date and as shown text.
TEST_F(SoldShareEdit, EachDateHasItsOwnCalendarAndCancelKeepsIt)
{
    auto dialog = parcelDialog(window);
    // Taken before a calendar opens, so the later comparison is with the dialog's own text and not
    // with one formatted again.
    const FX::FXString sellText = dialog->sellDateText;
    okCloses(*dialog, [&] {
        ModalDriver::press(*dialog, "...");
        click(ModalDriver::findButton(*dialog->sellDateField->getParent(), "..."));
    }, {pickOnCalendar(daysFromToday(-40)), cancelCalendar()});
    EXPECT_EQ(dialog->buyDate, daysFromToday(-40));
    EXPECT_EQ(dialog->buyDateText, shortDateText(daysFromToday(-40)));
    EXPECT_EQ(dialog->sellDate, daysFromToday(-5));
    EXPECT_EQ(dialog->sellDateText, sellText);
}
