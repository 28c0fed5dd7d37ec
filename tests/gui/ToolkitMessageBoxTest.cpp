/*
 * Opens the toolkit's real message boxes through the static calls of MainWindow and has a
 * ModalDriver answer them. Such a call returns only once its box is closed, so the steps are
 * queued before it, and each step gets the open box to press or close. Tests that open a box first
 * take the recording sink away for their length. Where the driver itself must fail, driver and box
 * stand together inside EXPECT_NONFATAL_FAILURE, so that a failure raised as the driver is
 * destroyed is caught too.
 */
#include "gui/MainWindow.h"
#include "support/GuiApplication.h"
#include "support/ModalDriver.h"
#include "support/TestMainWindow.h"

#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include <algorithm>
#include <functional>
#include <vector>

// After the test library: X's macros (None, Bool) would break its headers.
#include "support/RealInput.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

// The real toolkit boxes in place of the recorder for the length of a test.
class ToolkitBoxes
{
public:
    // The setter hands back the sink it replaces; with null in its place the calls open real
    // boxes.
    ToolkitBoxes() : m_previous(MainWindow::setMessageBoxSink(nullptr)) {}
    // Runs also when a test leaves early, so the next test finds the recorder back.
    ~ToolkitBoxes() { MainWindow::setMessageBoxSink(m_previous); }

private:
    // Only borrowed: put back at the end, not deleted here.
    MessageBoxSink* m_previous;
};

} // namespace

TEST_F(GuiTest, TheToolkitQuestionBoxShowsTheTextLiterallyAndAnswers)
{
    ToolkitBoxes real;
    // A printf format would take %s and %d for missing arguments, so the text must reach the box
    // as plain data.
    const char* const text = "Remove %s %d %n from 100% of portfolios?";
    FX::FXString caption;
    bool textShown = false;
    ModalDriver driver(app);
    // One step serves one box, in order: Yes for the first question, No for the second, OK for the
    // error.
    driver
        .then([&](FX::FXTopWindow& box) {
            caption = box.getTitle();
            textShown = ModalDriver::hasLabel(box, text);
            ModalDriver::press(box, "Yes");
        })
        .then([](FX::FXTopWindow& box) { ModalDriver::press(box, "No"); })
        .then([](FX::FXTopWindow& box) { ModalDriver::press(box, "OK"); });

    EXPECT_TRUE(MainWindow::question(String(text)));
    EXPECT_FALSE(MainWindow::question(String(text)));
    MainWindow::error(String(u"done"));
    EXPECT_EQ(caption, "Korvel Test");
    EXPECT_TRUE(textShown);
    EXPECT_EQ(driver.remainingSteps(), 0u);
}

// The toolkit reads "&" in a label as the mark of a hot key and keeps only
// the text it draws.
TEST_F(GuiTest, AnAmpersandInABoxsTextShowsAsItStands)
{
    ToolkitBoxes real;
    std::vector<FX::FXString> shown;
    ModalDriver driver(app);
    // A named std::function, since the lambda calls itself for the children of each child.
    std::function<void(FX::FXWindow*)> collect = [&](FX::FXWindow* widget) {
        for (FX::FXWindow* child = widget->getFirst(); child; child = child->getNext()) {
            // A toolkit button is a label too, so captions such as OK are left out here.
            if (auto* label = dynamic_cast<FX::FXLabel*>(child))
                if (!dynamic_cast<FX::FXButton*>(child)) shown.push_back(label->getText());
            collect(child);
        }
    };
    driver.then([&](FX::FXTopWindow& box) {
        collect(&box);
        ModalDriver::press(box, "OK");
    });
    MainWindow::information(String(u"Portfolio 0 & Co was saved."));
    EXPECT_NE(std::find(shown.begin(), shown.end(), FX::FXString("Portfolio 0 & Co was saved.")), shown.end());
}

TEST_F(GuiTest, TheModalDriverWatchdogFailsTheTestInsteadOfHanging)
{
    ToolkitBoxes real;
    // Passes only if the block raises exactly one failure holding this text. The step leaves the
    // box open, so information() returns only through the watchdog, set to 300.
    EXPECT_NONFATAL_FAILURE(
        {
            ModalDriver driver(Korvel::Test::application(), 300);
            driver.then([](FX::FXTopWindow&) { /* leaves the box open */ });
            MainWindow::information(String(u"nobody closes this"));
        },
        "modal driver watchdog");
}

TEST_F(GuiTest, TheModalDriverReportsAMissingButtonAndStillClosesTheBox)
{
    ToolkitBoxes real;
    // The step closes nothing, as no such button exists; that warning() still returns shows that
    // the driver closes the box after a failed press.
    EXPECT_NONFATAL_FAILURE(
        {
            ModalDriver driver(Korvel::Test::application());
            driver.then([](FX::FXTopWindow& box) { ModalDriver::press(box, "Maybe"); });
            MainWindow::warning(String(u"careful"));
        },
        "no button \"Maybe\"");
}

TEST_F(GuiTest, TheModalDriverReportsStepsThatNeverRan)
{
    // No box opens, so the step is still queued when the driver leaves the block, and its end
    // reports it.
    EXPECT_NONFATAL_FAILURE(
        {
            ModalDriver driver(Korvel::Test::application());
            driver.then([](FX::FXTopWindow& box) { ModalDriver::close(box); });
        },
        "never ran");
}

TEST_F(GuiTest, TheModalDriverWatchdogNamesTheWindowOfAStepStillAtWork)
{
    ToolkitBoxes real;
    // The step handles events while it waits, so the watchdog can fire inside it, and its limit of
    // 300 passes well before the wait's 20000.
    EXPECT_NONFATAL_FAILURE(
        {
            ModalDriver driver(Korvel::Test::application(), 300);
            driver.then([](FX::FXTopWindow& box) {
                // Waits for a close that only the watchdog brings.
                processEventsUntil([&box] { return !box.shown(); }, 20000);
            });
            MainWindow::information(String(u"nobody closes this"));
        },
        "a step still ran, over \"Korvel Test\" (a FXMessageBox)");
}

// A key the box waits for that the keyboard's focus takes elsewhere, as
// where a rule of the focus is missing: the test fails at the key, naming
// it and where it went, and the box is closed as usual.
TEST_F(GuiTest, AKeyABoxWaitsForThatGoesElsewhereFailsTheTestByName)
{
    ToolkitBoxes real;
    struct Case
    {
        const char* where;
        unsigned long focus;
        const char* failure;
    };
    // Both windows bear the same title, so only the class in brackets tells them apart.
    const Case cases[] = {
        {"the main window", window->id(), "the key Return came to \"Korvel Test\" (a MainWindow) while "
                                          "\"Korvel Test\" (a FXMessageBox) waited for the keys"},
        {"no window", None, "the key Return came to no window of the program while \"Korvel Test\" (a FXMessageBox) "
                            "waited for the keys: the keyboard's focus was on no window"},
    };
    Display* display = static_cast<Display*>(app->getDisplay());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // Starts as true, so a step that never ran fails the check below.
        bool closedByReturn = true;
        EXPECT_NONFATAL_FAILURE(
            {
                ModalDriver driver(app);
                driver.then([&](FX::FXTopWindow& box) {
                    XSetInputFocus(display, Window(c.focus), RevertToNone, CurrentTime);
                    // Waits until the server has taken the new focus, so that the key is sent
                    // under it.
                    XSync(display, False);
                    pressKey(XK_Return);
                    // Noted before the close, which would hide the box in any case.
                    closedByReturn = !box.shown();
                    ModalDriver::close(box);
                });
                MainWindow::information(String(u"the keys go elsewhere"));
            },
            c.failure);
        EXPECT_FALSE(closedByReturn) << "the key went on to the box";
    }
}
