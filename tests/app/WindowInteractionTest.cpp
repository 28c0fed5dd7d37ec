/*
 * Checks what the engine gets from UserInteraction::current() with and without a main window. With
 * the window, questions and errors go to the message boxes, a save request reaches the window, and
 * a number is asked for in a real dialog that ModalDriver answers. Without it, questions are
 * refused but work under a progress report still runs.
 */
#include "app/MainWindow.h"
#include "dialogs/GetLongDialog.h"
#include "foundation/Exception.h"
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
    EXPECT_EQ(boxes.last().text, String(u"Loading failed. Exception : X - y"));

    ui.requestSave();
    EXPECT_EQ(window->saveCalls, 1);

    // The count is read straight after the call, so runWithProgress must have run the work to its
    // end before it returns.
    unsigned stepsSeen = 0;
    ui.runWithProgress(String(u"Caption"), String(u"Label"), 3, [&](ProgressReporter& progress) {
        for (int i = 0; i < 3; ++i) progress.increment(1, String(u"step"));
        stepsSeen = 3;
        progress.finish();
    });
    EXPECT_EQ(stepsSeen, 3u);
}

TEST_F(GuiTest, TheWholeNumberQuestionAnswersTheSpinnersValueOrCancel)
{
    UserInteraction& ui = UserInteraction::current();
    ModalDriver driver(app);
    // The steps are queued before the questions because each call blocks until its dialog closes.
    // They are used in order: OK for the first dialog, Cancel for the second.
    driver.then([](FX::FXTopWindow& dialog) {
        static_cast<GetLongDialog&>(dialog).spinner->setValue(5);
        ModalDriver::press(dialog, "OK");
    });
    driver.then([](FX::FXTopWindow& dialog) { ModalDriver::press(dialog, "Cancel"); });
    long value = 2;
    EXPECT_TRUE(ui.askWholeNumber(String(u"Possible share split"), String(u"Confirm"), value, 1));
    EXPECT_EQ(value, 5);
    // Set back to 2 so that the cancelled question can be seen to leave it alone.
    value = 2;
    EXPECT_FALSE(ui.askWholeNumber(String(u"Possible share split"), String(u"Confirm"), value, 1));
    EXPECT_EQ(value, 2);
}

TEST(UserInteractionWithoutWindow, AnswersSafelyAndShowsNothing)
{
    // Fatal, because with a window installed the answers below would not be those of the fallback.
    ASSERT_FALSE(UserInteraction::isInstalled());
    UserInteraction& ui = UserInteraction::current();
    EXPECT_FALSE(ui.question(String(u"Delete everything?")));
    long value = 2;
    EXPECT_FALSE(ui.askWholeNumber(String(u"t"), String(u"p"), value, 1));
    bool ran = false;
    ui.runWithProgress(String(u"c"), String(u"l"), 1, [&](ProgressReporter& p) {
        p.increment(1, String(u"x"));
        ran = true;
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(ui.productName(), String(u"Korvel"));
}
