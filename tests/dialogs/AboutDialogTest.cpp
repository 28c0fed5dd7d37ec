/*
 * Drives the about box on the window that GuiTest supplies and checks its texts, its two buttons
 * and the optional side picture. The picture comes from the shared DialogServices record, which a
 * test fills before it builds the dialog and TearDown resets, so the next test starts without one.
 */
#include "dialogs/AboutDialog.h"
#include "dialogs/DialogServices.h"
#include "support/ModalDriver.h"
#include "support/TestMainWindow.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

class About : public GuiTest
{
protected:
    void TearDown() override
    {
        // The picture lived on the test's stack and is destroyed by now, so the shared record must
        // not keep pointing at it.
        DialogServices::installed() = DialogServices();
        GuiTest::TearDown();
    }
};

} // namespace

TEST_F(About, NamesTheProgramAndItsCompiledInVersion)
{
    AboutDialog dialog(window);
    EXPECT_EQ(dialog.getTitle(), "About Korvel");
    EXPECT_EQ(dialog.headingLabel->getText(), "About Korvel");
    EXPECT_EQ(AboutDialog::versionLine(), String(u"Brindlemoor Korvel Version 1.3.1 (Build 510)"));
    EXPECT_EQ(dialog.versionLabel->getText(), "Brindlemoor Korvel Version 1.3.1 (Build 510)");
    EXPECT_EQ(dialog.versionLabel->getFont(), window->boldFont);
    EXPECT_TRUE(ModalDriver::hasLabel(dialog, "This product includes software (xerces-c) developed by\n"
                                              "The Apache Software Foundation (https://www.apache.org/)"));
    EXPECT_EQ(dialog.pictureBox, nullptr) << "no picture until the window makes one";
}

TEST_F(About, OkAndCancelBothCloseIt)
{
    AboutDialog dialog(window);
    ModalDriver driver(app);
    driver.then([](FX::FXTopWindow& modal) { ModalDriver::press(modal, "OK"); })
        .then([](FX::FXTopWindow& modal) { ModalDriver::press(modal, "Cancel"); });
    // The driver uses one queued step per run: OK ends the first with 1, Cancel the second with 0.
    EXPECT_EQ(dialog.execute(FX::PLACEMENT_CURSOR), 1u);
    EXPECT_EQ(dialog.execute(FX::PLACEMENT_CURSOR), 0u);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(About, ThePictureSitsInABoxAsHighAsTheTextsAndFifty)
{
    FX::FXImage picture(app, nullptr, 0, 165, 388);
    picture.create();
    // Must precede the dialog's construction, since the box is expected as soon as the constructor
    // returns.
    DialogServices::installed().sideImage = &picture;
    AboutDialog dialog(window);
    ASSERT_NE(dialog.pictureBox, nullptr);
    EXPECT_EQ(dialog.pictureBox->getWidth(), 165 + 20);
    // A text column 200 high gives a box of 250.
    EXPECT_EQ(dialog.pictureBox->getHeight(), dialog.textColumn->getDefaultHeight() + 50);
    const int boxHeight = dialog.pictureBox->getHeight();
    dialog.create();
    dialog.resize(dialog.getDefaultWidth(), dialog.getDefaultHeight());
    dialog.layout();
    EXPECT_EQ(dialog.pictureBox->getHeight(), boxHeight);
    EXPECT_EQ(dialog.textColumn->getHeight(), boxHeight) << "the box sets the height of the row";
    FX::FXWindow* frame = dialog.pictureBox->getFirst();
    EXPECT_EQ(frame->getY(), (boxHeight - frame->getHeight()) / 2) << "the picture is centred";
}
