// The window's status line: a passing text gives way at the next GUI update,
// a lasting one stays until the user clicks or presses a key in the program.
#include "gui/MainWindow.h"
#include "support/GuiApplication.h"
#include "support/RealInput.h"
#include "support/TestMainWindow.h"

#include <gtest/gtest.h>

#include <string>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

class StatusLineTest : public GuiTest
{
protected:
    // The text the line shows once the GUI has been updated.
    std::string shownAfterUpdate()
    {
        app->runWhileEvents();
        app->forceRefresh();
        return window->statusBar->getStatusLine()->getText().text();
    }

    // A button that does nothing, for the user to click.
    void userClicks()
    {
        auto* button = new FX::FXButton(window->contentFrame, "Nothing");
        button->create();
        window->layout();
        processPendingEvents();
        clickOn(button);
        delete button;
    }
};

} // namespace

TEST_F(StatusLineTest, ALastingTextStaysOverTheNormalTextUntilTheUserClicks)
{
    window->setNormalStatusText(u"Ready.");
    window->setStatusText(u"updating current price for BHP.AX");
    EXPECT_EQ(shownAfterUpdate(), "Ready.") << "a passing text gives way";

    window->setLastingStatusText(u"Korvel cannot find any internet data for the code\nBHP.AX. It may be delisted.");
    const std::string lasting = "Korvel cannot find any internet data for the code BHP.AX. It may be delisted.";
    EXPECT_EQ(shownAfterUpdate(), lasting) << "on one line";
    window->setStatusText(u"updating current price for BHP.AX");
    window->setNormalStatusText(u"Ready again.");
    EXPECT_EQ(shownAfterUpdate(), lasting) << "passing and normal texts come and go beneath it";

    userClicks();
    EXPECT_EQ(shownAfterUpdate(), "Ready again.");
}

TEST_F(StatusLineTest, TheLatestThreeLastingTextsStandSideBySideOnce)
{
    for (const char16_t* text : {u"one", u"two", u"two", u"three", u"four"}) window->setLastingStatusText(text);
    EXPECT_EQ(shownAfterUpdate(), "two   three   four");
    userClicks();
    window->setLastingStatusText(u"five");
    EXPECT_EQ(shownAfterUpdate(), "five");
}
