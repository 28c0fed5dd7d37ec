/*
 * Works the dialogs for a text, a whole number and a date through their own widgets, and checks
 * the answers, the refusals and the headings. Since execute() blocks, a test that runs a dialog
 * first queues steps on a ModalDriver; they act on the open dialog and note what they see in
 * captured locals, which are checked once it has closed. execute() gives 1 after OK and 0 after
 * Cancel. Error messages go to the fixture's recorder, boxes, where their text and owner can be
 * read without a second box to answer.
 */
#include "gui/CalendarDialog.h"
#include "gui/GetLongDialog.h"
#include "gui/GetStringDialog.h"
#include "support/DialogTestSupport.h"
#include "foundation/Exception.h"
#include "support/ModalDriver.h"
#include "support/TestMainWindow.h"
#include "support/XInput.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

using ValueDialogs = GuiTest;

// The text replaces what the field held: "same" typed over "BHP.AX" leaves "same".
void type(FX::FXTextField* field, const char* text)
{
    typeInto(field, text);
}

// Finds the spinner's inner text field among its direct children, so a test can type a number
// instead of stepping to it. Gives null if there is none, which the callers do not expect.
FX::FXTextField* spinnerField(FX::FXSpinner* spinner)
{
    for (FX::FXWindow* child = spinner->getFirst(); child; child = child->getNext())
        if (auto* field = dynamic_cast<FX::FXTextField*>(child)) return field;
    return nullptr;
}

// Counts direct children only; buttons nested in a further frame are not seen.
int countButtons(FX::FXWindow* parent)
{
    int count = 0;
    for (FX::FXWindow* child = parent->getFirst(); child; child = child->getNext())
        if (dynamic_cast<FX::FXButton*>(child)) ++count;
    return count;
}

} // namespace

TEST_F(ValueDialogs, GetStringRefusesAnEmptyTextAndTakesABlank)
{
    GetStringDialog dialog(window, String(u"New Portfolio"), String(u"Enter the name of R&D's portfolio"));
    // The labels exist from construction on, so they can be read before the dialog is run.
    EXPECT_TRUE(ModalDriver::hasLabel(dialog, "Enter the name of R&D's portfolio"));
    EXPECT_EQ(dialog.headingLabel->getText(), "New Portfolio");
    bool openAfterRefusal = false;
    ModalDriver driver(app);
    driver.then([&](FX::FXTopWindow& modal) {
        ModalDriver::press(modal, "OK");
        // Read between the two presses: the refusal must leave this same run of the dialog open,
        // so one execute() covers both.
        openAfterRefusal = modal.shown();
        type(dialog.textField, " ");
        ModalDriver::press(modal, "OK");
    });
    EXPECT_EQ(dialog.execute(), 1u);
    EXPECT_TRUE(openAfterRefusal);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.last().kind, MessageBoxSink::Kind::Error);
    EXPECT_EQ(boxes.last().text, String(u"You must enter a value"));
    // The message belongs to the dialog and not to the main window behind it.
    EXPECT_EQ(boxes.last().owner, &dialog);
    EXPECT_EQ(dialog.value, " ") << "blanks count as a value, nothing is trimmed";
}

TEST_F(ValueDialogs, GetStringGivesTheTypedTextAfterOkAndNothingAfterCancel)
{
    GetStringDialog dialog(window, String(u"Rename"), String(u"New name"));
    ModalDriver driver(app);
    driver
        .then([&](FX::FXTopWindow& modal) {
            // The field works in UTF-8: the bytes c3 a9 are one character, which must come back as
            // U+00E9 in the String below.
            type(dialog.textField, "Caf\xc3\xa9 R&D");
            ModalDriver::press(modal, "OK");
        })
        .then([](FX::FXTopWindow& modal) { ModalDriver::press(modal, "Cancel"); });
    ASSERT_EQ(dialog.execute(), 1u);
    EXPECT_EQ(String(dialog.value.text()), String(u"Caf\u00e9 R&D"));
    // The second run of the same dialog takes the second step, Cancel, so a dialog can be run
    // again after it has closed.
    EXPECT_EQ(dialog.execute(), 0u);
    EXPECT_TRUE(boxes.shown().empty());
}

// Return on the keyboard acts as OK, with or without a button beside the field;
// an empty field is refused as OK refuses it.
TEST_F(ValueDialogs, ReturnInTheFieldIsOk)
{
    for (const bool withButton : {false, true}) {
        SCOPED_TRACE(withButton ? "with a button" : "without a button");
        // Both rounds share the recorder; without this the second would count two messages instead
        // of one.
        boxes.clear();
        GetStringDialog dialog(window, String(u"Add Stock to Watch"), String(u"Enter the stock code to watch."));
        if (withButton) dialog.addButton(String(u"\tSearch"), nullptr, [](const String& text) { return text; });
        bool openAfterEmptyReturn = false;
        ModalDriver driver(app);
        driver.then([&](FX::FXTopWindow& modal) {
            sendKey(dialog.textField, XK_Return);
            openAfterEmptyReturn = modal.shown();
            typeText(dialog.textField, "ABC");
            sendKey(dialog.textField, XK_Return);
            // If Return did not act as OK, Cancel ends the run, and the checks fail instead of the
            // test waiting on an open dialog.
            if (modal.shown()) ModalDriver::press(modal, "Cancel");
        });
        EXPECT_EQ(dialog.execute(), 1u);
        EXPECT_TRUE(openAfterEmptyReturn);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.last().text, String(u"You must enter a value"));
        EXPECT_EQ(dialog.value, "ABC");
    }
}

TEST_F(ValueDialogs, GetStringButtonReplacesTheTextWithTheCallbacksAnswer)
{
    GetStringDialog dialog(window, String(u"Add"), String(u"Stock code"));
    EXPECT_EQ(countButtons(dialog.fieldRow), 0) << "no extra button unless one is added";
    int calls = 0;
    String seen;
    // The callback gets the field's text and its answer goes back into the field. The label starts
    // with a tab, so the button shows no text of its own, only a tip, and is looked up below by
    // the empty text.
    dialog.addButton(String(u"\tSearch for stock code\tSearch for stock code"), nullptr, [&](const String& current) {
        ++calls;
        seen = current;
        // "bhp" becomes "BHP.AX", while "same" comes back as it went in, which covers an answer
        // that changes nothing.
        return current == String(u"same") ? current : String(u"BHP.AX");
    });
    ASSERT_EQ(countButtons(dialog.fieldRow), 1);
    FX::FXString shownAfterSearch, shownWhenUnchanged;
    ModalDriver driver(app);
    driver.then([&](FX::FXTopWindow& modal) {
        type(dialog.textField, "bhp");
        // Searched in the field's row alone, where the count above has shown that there is just
        // one button.
        click(ModalDriver::findButton(*dialog.fieldRow, ""));
        shownAfterSearch = dialog.textField->getText();
        type(dialog.textField, "same");
        click(ModalDriver::findButton(*dialog.fieldRow, ""));
        shownWhenUnchanged = dialog.textField->getText();
        type(dialog.textField, "bhp");
        click(ModalDriver::findButton(*dialog.fieldRow, ""));
        ModalDriver::press(modal, "OK");
    });
    ASSERT_EQ(dialog.execute(), 1u);
    // One call for each of the three clicks; OK takes the text as it is and does not ask the
    // callback.
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(shownAfterSearch, "BHP.AX");
    EXPECT_EQ(shownWhenUnchanged, "same");
    EXPECT_EQ(dialog.value, "BHP.AX");
}

TEST_F(ValueDialogs, AFailingButtonCallbackIsShownAndLeavesTheText)
{
    GetStringDialog dialog(window, String(u"Add"), String(u"Stock code"));
    // The return type is spelled out because a body that only throws would make the lambda return
    // void, which does not fit the callback.
    dialog.addButton(String(u"..."), nullptr, [](const String&) -> String {
        throw HTTPException(String(u"HTTPClient::get - no connection"), 0);
    });
    bool stillOpen = false;
    ModalDriver driver(app);
    driver.then([&](FX::FXTopWindow& modal) {
        type(dialog.textField, "bhp");
        ModalDriver::press(modal, "...");
        stillOpen = modal.shown();
        // The text is still in the field after the failure, so OK accepts it and adds no second
        // message.
        ModalDriver::press(modal, "OK");
    });
    ASSERT_EQ(dialog.execute(), 1u);
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.last().text, String(u"GetStringDialog::onOK failed. HTTPException : HTTPClient::get - no connection"));
    EXPECT_EQ(dialog.value, "bhp");
}

TEST_F(ValueDialogs, GetLongStepsWithoutLimitsAndRefusesZero)
{
    // The last two arguments are the starting value and the step: one step up from 3 gives 4.
    GetLongDialog dialog(window, String(u"Split"), String(u"Confirm the split ratio"), 3, 1);
    EXPECT_EQ(dialog.spinner->getValue(), 3);
    EXPECT_TRUE(ModalDriver::hasLabel(dialog, "Value: "));
    // Starts at -1, so that the 0 expected below can only come from the spinner.
    int afterUp = 0, afterTypingZero = -1;
    bool openAfterRefusal = false;
    ModalDriver driver(app);
    driver.then([&](FX::FXTopWindow& modal) {
        // Sends the spinner the command to step up by one step, without a real click.
        dialog.spinner->handle(nullptr, FXSEL(FX::SEL_COMMAND, FX::FXSpinner::ID_INCREMENT), nullptr);
        afterUp = dialog.spinner->getValue();
        type(spinnerField(dialog.spinner), "0");
        // The spinner itself takes the zero; it is OK that refuses it.
        afterTypingZero = dialog.spinner->getValue();
        ModalDriver::press(modal, "OK");
        openAfterRefusal = modal.shown();
        type(spinnerField(dialog.spinner), "-2");
        ModalDriver::press(modal, "OK");
    });
    ASSERT_EQ(dialog.execute(), 1u);
    EXPECT_EQ(afterUp, 4);
    EXPECT_EQ(afterTypingZero, 0);
    EXPECT_TRUE(openAfterRefusal);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.last().text, String(u"You must enter a value."));
    EXPECT_EQ(boxes.last().owner, &dialog);
    EXPECT_EQ(dialog.spinner->getValue(), -2) << "negative values are accepted";
}

TEST_F(ValueDialogs, GetLongHasNoMinimumAndNoMaximum)
{
    GetLongDialog dialog(window, String(u"T"), String(u"P"), -1000000, 500000);
    EXPECT_EQ(dialog.spinner->getValue(), -1000000);
    // One step of 500000 down from -1000000 gives -1500000, so no lower limit cuts it short.
    dialog.spinner->handle(nullptr, FXSEL(FX::SEL_COMMAND, FX::FXSpinner::ID_DECREMENT), nullptr);
    EXPECT_EQ(dialog.spinner->getValue(), -1500000);
    type(spinnerField(dialog.spinner), "2000000000");
    EXPECT_EQ(dialog.spinner->getValue(), 2000000000);

    // 2 to the power of 40 needs a 64-bit long and does not fit the spinner's int. Cut to its low
    // 32 bits it would be 0, so the value must be limited before it is narrowed.
    GetLongDialog huge(window, String(u"T"), String(u"P"), 1L << 40, 1);
    EXPECT_EQ(huge.spinner->getValue(), 2147483647) << "a value beyond the spinner starts at its end";
    ModalDriver driver(app);
    driver.then([](FX::FXTopWindow& modal) { ModalDriver::press(modal, "Cancel"); });
    EXPECT_EQ(huge.execute(), 0u);
}

TEST_F(ValueDialogs, CalendarDialogIsTitledChooseTheDateWhateverTheHeading)
{
    CalendarDialog headed(window, String(u"Date of the purchase"));
    EXPECT_EQ(headed.getTitle(), "Choose the date");
    EXPECT_EQ(headed.headingLabel->getText(), "Date of the purchase");
    // An empty heading falls back to the text of the title.
    CalendarDialog plain(window, String());
    EXPECT_EQ(plain.getTitle(), "Choose the date");
    EXPECT_EQ(plain.headingLabel->getText(), "Choose the date");
    EXPECT_EQ(plain.calendar->getParent(), plain.contentFrame);
    int year = 0, month = 0, day = 0;
    plain.calendar->getDate(year, month, day);
    const JulianDate today;
    // Compared by day number, so that one check covers year, month and day.
    EXPECT_EQ(JulianDate(year, month, day).julianDay(), today.julianDay()) << "opens on today";
}

TEST_F(ValueDialogs, CalendarDialogReturnsTheDayClickedAcrossAMonthAndAYearBoundary)
{
    CalendarDialog dialog(window, String(u"Purchase date"));
    // Fixes the first column, so that the cells counted below do not hang on a setting; with 0
    // each row starts on a Sunday.
    dialog.calendar->setFirstWeekday(0);
    dialog.calendar->setDate(2023, 12, 15);
    ModalDriver driver(app);
    driver
        .then([&](FX::FXTopWindow& modal) {
            // December 2023 ends on a Sunday; the last rows show January 2024.
            const int cell = dialog.calendar->chosenCell() + (31 - 15) + 1;
            // The grid starts at 26 November, so 15 December is cell 19. The 16 days left in the
            // month lead to cell 35, the 31st, and one more to cell 36, which is 1 January.
            click(dialog.calendar->dayButton(cell));
            ModalDriver::press(modal, "OK");
        })
        .then([&](FX::FXTopWindow& modal) {
            // From January 2024 back a month with the button, then the 10th.
            ModalDriver::press(modal, "<");
            // The dialog kept January 2024 from the first run, so one month back is December 2023.
            // Month and day are both compared, as the grid also holds days of the months beside
            // it.
            for (int cell = 0; cell < CalendarWidget::cells; ++cell)
                if (dialog.calendar->dayAt(cell).month() == 12 && dialog.calendar->dayAt(cell).day() == 10)
                    click(dialog.calendar->dayButton(cell));
            ModalDriver::press(modal, "OK");
        })
        .then([&](FX::FXTopWindow& modal) {
            click(dialog.calendar->dayButton(0)); // 26 November 2023, before the month shown
            ModalDriver::press(modal, "Cancel");
        });
    int year = 0, month = 0, day = 0;
    ASSERT_EQ(dialog.execute(), 1u);
    dialog.calendar->getDate(year, month, day);
    EXPECT_EQ(year, 2024);
    EXPECT_EQ(month, 1);
    EXPECT_EQ(day, 1);
    ASSERT_EQ(dialog.execute(), 1u);
    dialog.calendar->getDate(year, month, day);
    EXPECT_EQ(year, 2023);
    EXPECT_EQ(month, 12);
    EXPECT_EQ(day, 10);
    // Cancel shows only in this result: the calendar still holds the day clicked, 26 November, so
    // a caller must look at the result before it takes the date.
    EXPECT_EQ(dialog.execute(), 0u);
    dialog.calendar->getDate(year, month, day);
    EXPECT_EQ(month, 11);
    EXPECT_EQ(day, 26);
}
