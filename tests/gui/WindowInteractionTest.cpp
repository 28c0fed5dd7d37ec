/*
 * Puts the engine's questions, errors and progress calls through UserInteraction::current() and
 * checks both what the user sees and what the caller gets back. With the main window up, yes/no
 * questions and errors land in the recorded boxes, while whole number, list and date questions
 * open dialogs that run until they are answered. The steps for those dialogs are therefore queued
 * on a ModalDriver before the call, one for each dialog in the order they open. The last test runs
 * without the window fixture and fixes the answers given when nothing is installed.
 */
#include "gui/MainWindow.h"
#include "gui/CalendarDialog.h"
#include "support/DialogTestSupport.h"
#include "gui/GetLongDialog.h"
#include "gui/ListChoiceDialog.h"
#include "foundation/Date.h"
#include "foundation/Exception.h"
#include "foundation/UnrequestedWork.h"
#include "foundation/UserInteraction.h"
#include "support/ModalDriver.h"
#include "support/TestMainWindow.h"

#include <gtest/gtest.h>

using namespace Korvel;
using namespace Korvel::Test;
using Kind = MessageBoxSink::Kind;

TEST_F(GuiTest, TheWindowIsTheEnginesUserInteractionWhileItExists)
{
    UserInteraction& ui = UserInteraction::current();
    EXPECT_TRUE(UserInteraction::isInstalled());
    EXPECT_EQ(ui.productName(), window->windowTitle());

    boxes.answer(true);
    EXPECT_TRUE(ui.question(String(u"Go on?")));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.last().kind, Kind::Question);
    EXPECT_EQ(boxes.last().caption, window->windowTitle());

    ui.showException(String(u"Loading failed."), Exception(String(u"X - y")));
    EXPECT_EQ(boxes.last().kind, Kind::Error);
    // The message comes first, then " Exception : ", then the exception's own text.
    EXPECT_EQ(boxes.last().text, String(u"Loading failed. Exception : X - y"));

    ui.requestSave();
    EXPECT_EQ(window->saveCalls, 1);

    // Set only after the three increments, so a 3 after the call shows that the work ran through
    // before runWithProgress returned.
    unsigned stepsSeen = 0;
    ui.runWithProgress(String(u"Caption"), String(u"Label"), 3, [&](ProgressReporter& progress) {
        for (int i = 0; i < 3; ++i) progress.increment(1, String(u"step"));
        stepsSeen = 3;
        progress.finish();
    });
    EXPECT_EQ(stepsSeen, 3u);
}

// Work nobody asked for meets one cause again and again: its error is boxed
// once, and after that shown in the status line. Each of the user's own
// requests shows its error, however often the text came before. The texts
// kept are bounded: one that many newer texts came after is boxed again.
TEST_F(GuiTest, AnErrorTextIsBoxedOnlyOnceInUnrequestedWorkAndAlwaysInTheUsersOwn)
{
    UserInteraction& ui = UserInteraction::current();
    const String text(u"Refresh failed: no price for NOPE.AX");
    auto statusText = [&] { return String(window->statusBar->getStatusLine()->getText().text()); };
    struct Step
    {
        const char* what;
        bool unrequested;
        // True expects one new box and an untouched status line; false expects no box and the text
        // in the status line.
        bool boxed;
    };
    // The order matters, as each step builds on those before it with the same text. The third is
    // still boxed although the user's own requests have shown the text twice: those showings do
    // not count for unrequested work.
    const Step steps[] = {
        {"the user's own", false, true},   {"the user's own again", false, true},
        {"unrequested, first", true, true}, {"unrequested, again", true, false},
        {"the user's own after it", false, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // A known text beforehand lets a boxed error be seen to leave the status line alone.
        window->setStatusText(String(u"idle"));
        const size_t before = boxes.shown().size();
        {
            const UnrequestedWorkGuard unrequested(step.unrequested);
            ui.error(text);
        }
        EXPECT_EQ(boxes.shown().size() - before, step.boxed ? 1u : 0u);
        EXPECT_EQ(statusText(), step.boxed ? String(u"idle") : text);
    }

    const UnrequestedWorkGuard unrequested;
    for (int i = 0; i < 1000; ++i) ui.error(String(u"failure ") + String::fromLong(i));
    // Counted after the loop, so that boxes raised by the loop's own new texts do not add to the
    // one expected here.
    const size_t before = boxes.shown().size();
    ui.error(text);
    EXPECT_EQ(boxes.shown().size() - before, 1u) << "a text that many newer ones came after";
}

TEST_F(GuiTest, TheWholeNumberQuestionAnswersTheSpinnersValueOrCancel)
{
    UserInteraction& ui = UserInteraction::current();
    ModalDriver driver(app);
    driver.then([](FX::FXTopWindow& dialog) {
        static_cast<GetLongDialog&>(dialog).spinner->setValue(5);
        ModalDriver::press(dialog, "OK");
    });
    driver.then([](FX::FXTopWindow& dialog) { ModalDriver::press(dialog, "Cancel"); });
    // Starts at 2 and the spinner is set to 5, so the value tells an accepted answer from the one
    // passed in. Cancel must return false and leave the 2 in place.
    long value = 2;
    EXPECT_TRUE(ui.askWholeNumber(String(u"Possible share split"), String(u"Confirm"), value, 1));
    EXPECT_EQ(value, 5);
    value = 2;
    EXPECT_FALSE(ui.askWholeNumber(String(u"Possible share split"), String(u"Confirm"), value, 1));
    EXPECT_EQ(value, 2);
}

TEST_F(GuiTest, TheListChoiceOffersTheEntriesInOrderAndAnswersTheIndexPicked)
{
    UserInteraction& ui = UserInteraction::current();
    // Two entries with one label stay apart: the index tells them.
    const std::vector<ListEntry> entries{{String(u"Fiji"), false}, {String(u"Kiwi R&D"), true},
                                         {String(u"Kiwi R&D"), false}};
    std::vector<std::string> labels;
    std::vector<bool> ticks;
    FX::FXString title;
    ModalDriver driver(app);
    driver.then([&](FX::FXTopWindow& modal) {
        auto& dialog = static_cast<ListChoiceDialog&>(modal);
        title = dialog.getTitle();
        // Read before the click below, so the ticks are those the dialog opened with: only the
        // second entry, as the list asked.
        for (FX::FXRadioButton* button : dialog.radioButtons) {
            labels.push_back(button->getText().text());
            ticks.push_back(button->getCheck() != FALSE);
        }
        EXPECT_FALSE(dialog.isMultiSelect());
        // Picks the later of the two equal labels. A search by label would stop at index 1, so the
        // answer 2 proves that the position is what comes back.
        click(dialog.radioButtons[2]);
        ModalDriver::press(modal, "OK");
    });
    driver.then([](FX::FXTopWindow& modal) { ModalDriver::press(modal, "Cancel"); });
    // No entry has index 99, so it shows whether the call wrote to the variable.
    size_t chosen = 99;
    EXPECT_TRUE(ui.chooseFromList(String(u"Country"), String(u"Which?"), entries, chosen));
    EXPECT_EQ(chosen, 2u);
    EXPECT_EQ(title, "Country");
    EXPECT_EQ(labels, (std::vector<std::string>{"Fiji", "Kiwi R&D", "Kiwi R&D"}));
    EXPECT_EQ(ticks, (std::vector<bool>{false, true, false}));
    chosen = 99;
    EXPECT_FALSE(ui.chooseFromList(String(u"Country"), String(u"Which?"), entries, chosen));
    EXPECT_EQ(chosen, 99u) << "Cancel leaves the index as it was";
}

TEST_F(GuiTest, TheDateQuestionOpensOnTheGivenDayAndAnswersTheDayClicked)
{
    UserInteraction& ui = UserInteraction::current();
    FX::FXString heading;
    JulianDate shown;
    ModalDriver driver(app);
    driver.then([&](FX::FXTopWindow& modal) {
        auto& dialog = static_cast<CalendarDialog&>(modal);
        heading = dialog.headingLabel->getText();
        shown = dialog.calendar->getDate();
        // Cells follow one another by day: five past the chosen 1 April is 6 April, the date
        // expected after OK.
        click(dialog.calendar->dayButton(dialog.calendar->chosenCell() + 5));
        ModalDriver::press(modal, "OK");
    });
    driver.then([](FX::FXTopWindow& modal) { ModalDriver::press(modal, "Cancel"); });
    Date date(2006, 4, 1);
    EXPECT_TRUE(ui.chooseDate(String(u"Choose the start"), date));
    EXPECT_EQ(heading, "Choose the start");
    EXPECT_EQ(shown.julianDay(), Date(2006, 4, 1).julianDay());
    EXPECT_EQ(date, Date(2006, 4, 6));
    // Opens on 6 April, the day the first call stored, and must keep it on Cancel.
    EXPECT_FALSE(ui.chooseDate(String(u"Choose the start"), date));
    EXPECT_EQ(date, Date(2006, 4, 6)) << "Cancel leaves the date as it was";
}

TEST(UserInteractionWithoutWindow, AnswersSafelyAndShowsNothing)
{
    // Everything below relies on this: with a window still installed the questions would open
    // dialogs that nobody here answers.
    ASSERT_FALSE(UserInteraction::isInstalled());
    UserInteraction& ui = UserInteraction::current();
    EXPECT_FALSE(ui.question(String(u"Delete everything?")));
    long value = 2;
    EXPECT_FALSE(ui.askWholeNumber(String(u"t"), String(u"p"), value, 1));
    size_t chosen = 7;
    EXPECT_FALSE(ui.chooseFromList(String(u"t"), String(u"p"), {{String(u"a"), true}}, chosen));
    EXPECT_EQ(chosen, 7u);
    Date date(2006, 7, 1);
    EXPECT_FALSE(ui.chooseDate(String(u"h"), date));
    EXPECT_EQ(date, Date(2006, 7, 1));
    bool ran = false;
    // Without a window the work must still run, with a reporter that accepts increments.
    ui.runWithProgress(String(u"c"), String(u"l"), 1, [&](ProgressReporter& p) {
        p.increment(1, String(u"x"));
        ran = true;
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(ui.productName(), String(u"Korvel"));
}
