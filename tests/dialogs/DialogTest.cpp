/*
 * Checks how a dialog ends: OK asks validate() and closes with 1 once it agrees, while Cancel and
 * Esc close with 0 without asking. The probe classes let a test choose that answer, even from
 * inside a driver step while execute() is blocking. What a step sees while the dialog is open is
 * copied into locals and checked after it closes. The rest covers the heading, the layout and the
 * helpers for label text and list order.
 */
#include "gui/Dialog.h"
#include "dialogs/GUIPanel.h"
#include "dialogs/PanelDialog.h"
#include "support/DialogTestSupport.h"
#include "foundation/Exception.h"
#include "support/ModalDriver.h"
#include "support/TestMainWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

// A dialog with one field that accepts only what the test allows.
class ProbeDialog : public Dialog
{
public:
    ProbeDialog(FX::FXWindow* owner, const String& title, const String& heading = String())
        : Dialog(owner, title, heading)
    {
        field = new FX::FXTextField(contentFrame, 20);
    }

    bool validate() override
    {
        // Counted and recorded before anything can throw or return, so the test can rely on both
        // values whichever way the call ends.
        ++validateCalls;
        mutexHeld = MainWindow::mutex().heldByCurrentThread();
        // Takes precedence over accept: with a message set, the call throws even if the input
        // would be accepted.
        if (failWith) throw Exception(String(failWith));
        if (accept) return true;
        // The refusal reports itself, with this dialog as the owner of the box; returning false is
        // what keeps the dialog open.
        MainWindow::error(String(u"not yet"), this);
        return false;
    }

    FX::FXTextField* field = nullptr;
    bool accept = false;
    // Null means that validate() does not throw.
    const char* failWith = nullptr;
    int validateCalls = 0;
    bool mutexHeld = false;
};

class ProbePanel : public GUIPanel
{
public:
    explicit ProbePanel(FX::FXComposite* parent) : GUIPanel(parent, String(u"Probe"), String(u"A probe panel")) {}
    // Refuses without showing a box, unlike the dialog above, so only the dialog staying open
    // reveals the refusal.
    bool validate() override { return accept; }
    bool accept = false;
};

class ProbePanelDialog : public PanelDialog<ProbePanel>
{
public:
    explicit ProbePanelDialog(FX::FXWindow* owner) : PanelDialog<ProbePanel>(owner, String(u"Panel dialog"))
    {
        // Done in the constructor's body because contentFrame belongs to the base, which must be
        // built first.
        panel = new ProbePanel(contentFrame);
    }
};

using DialogBase = GuiTest;

} // namespace

TEST_F(DialogBase, OkWithRefusedInputShowsOneBoxAndKeepsTheDialogOpenWithTheInput)
{
    ProbeDialog dialog(window, String(u"Probe"));
    bool stillShownAfterRefusal = false;
    FX::FXString textAfterRefusal;
    ModalDriver driver(app);
    // Both presses happen in one step, within a single execute(). The first is refused and the
    // second accepted, which makes two validate() calls but only one box.
    driver.then([&](FX::FXTopWindow& modal) {
        dialog.field->setText("typed");
        ModalDriver::press(modal, "OK");
        stillShownAfterRefusal = modal.shown();
        textAfterRefusal = dialog.field->getText();
        dialog.accept = true;
        ModalDriver::press(modal, "OK");
    });
    EXPECT_EQ(dialog.execute(), 1u);
    EXPECT_TRUE(stillShownAfterRefusal);
    EXPECT_EQ(textAfterRefusal, "typed");
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.last().text, String(u"not yet"));
    EXPECT_EQ(boxes.last().owner, &dialog);
    EXPECT_EQ(dialog.validateCalls, 2);
    EXPECT_TRUE(dialog.mutexHeld) << "validate runs under the main mutex";
}

TEST_F(DialogBase, CancelAndEscCloseWithZeroWithoutValidating)
{
    ProbeDialog dialog(window, String(u"Probe"));
    ModalDriver driver(app);
    // Each run of the dialog uses up one step, so Cancel ends the first execute() and Escape the
    // second.
    driver.then([](FX::FXTopWindow& modal) { ModalDriver::press(modal, "Cancel"); })
        .then([](FX::FXTopWindow& modal) { pressKey(&modal, FX::KEY_Escape); });
    EXPECT_EQ(dialog.execute(), 0u);
    EXPECT_EQ(dialog.execute(), 0u);
    EXPECT_EQ(dialog.validateCalls, 0);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(DialogBase, AnExceptionFromValidateIsShownAndTheDialogStaysOpen)
{
    ProbeDialog dialog(window, String(u"Probe"));
    dialog.failWith = "ProbeDialog::validate - broken";
    bool stillShown = false;
    ModalDriver driver(app);
    driver.then([&](FX::FXTopWindow& modal) {
        ModalDriver::press(modal, "OK");
        stillShown = modal.shown();
        // Closes the dialog although validate() would still throw, because Cancel does not call
        // it.
        ModalDriver::press(modal, "Cancel");
    });
    EXPECT_EQ(dialog.execute(), 0u);
    EXPECT_TRUE(stillShown);
    ASSERT_EQ(boxes.shown().size(), 1u);
    // The box shows the exception's own message after a prefix that names the handler which caught
    // it.
    EXPECT_EQ(boxes.last().text, String(u"Dialog::onOK failed. Exception : ProbeDialog::validate - broken"));
    EXPECT_EQ(boxes.last().owner, &dialog);
}

TEST_F(DialogBase, TheHeadingBandShowsTheHeadingOrElseTheTitleLiterally)
{
    // No heading is passed, so the band falls back to the title. The ampersand must survive there
    // instead of being taken as a hot key mark.
    ProbeDialog titled(window, String(u"Rename R&D"));
    ProbeDialog headed(window, String(u"Rename"), String(u"Portfolio \"R&D\""));
    EXPECT_EQ(titled.headingLabel->getText(), "Rename R&D");
    EXPECT_EQ(titled.getTitle(), "Rename R&D");
    EXPECT_EQ(headed.headingLabel->getText(), "Portfolio \"R&D\"");
    EXPECT_EQ(headed.getTitle(), "Rename");
}

TEST_F(DialogBase, LayoutHeadingAboveContentAboveButtonsWithOkLeftOfCancelAtTheRightEdge)
{
    ProbeDialog dialog(window, String(u"Probe"));
    FX::FXRectangle heading, content, ok, cancel, buttonRow;
    bool okIsDefault = false;
    ModalDriver driver(app);
    driver.then([&](FX::FXTopWindow& modal) {
        // Brings positions and sizes up to date before they are read. The areas are all taken
        // relative to the dialog, so widgets with different parents can be compared.
        modal.layout();
        heading = areaIn(dialog.headingBand, &modal);
        content = areaIn(dialog.contentFrame, &modal);
        ok = areaIn(dialog.okButton, &modal);
        cancel = areaIn(dialog.cancelButton, &modal);
        buttonRow = areaIn(dialog.buttonFrame, &modal);
        // The dialog opens on its field, which the toolkit makes the default
        // widget while it has the focus; OK is the button Return presses.
        okIsDefault = dialog.okButton->isInitial();
        ModalDriver::press(modal, "Cancel");
    });
    dialog.execute();
    FX::FXFont* font = window->headingFont;
    // A font with a text height of 15 gives a band of 30.
    EXPECT_EQ(heading.h, 2 * font->getTextHeight("Probe")) << "twice the title's text height";
    EXPECT_EQ(heading.w, dialog.getWidth()) << "the band spans the dialog";
    EXPECT_LE(heading.y + heading.h, content.y) << "heading band above the content";
    EXPECT_LE(content.y + content.h, ok.y) << "content above the buttons";
    EXPECT_EQ(ok.y, cancel.y);
    EXPECT_LE(ok.x + ok.w, cancel.x) << "OK left of Cancel";
    // In a button row that starts at 0 and is 300 wide, Cancel ends at 290 and, being 95 wide,
    // starts at 195; OK has to end at or before that.
    EXPECT_EQ(cancel.x + cancel.w, buttonRow.x + buttonRow.w - 10) << "Cancel at the right edge, inside the padding";
    EXPECT_EQ(ok.w, 95);
    EXPECT_EQ(ok.h, 31);
    EXPECT_EQ(cancel.w, 95);
    EXPECT_TRUE(okIsDefault);
}

TEST_F(DialogBase, APanelDialogAcceptsExactlyWhenItsPanelDoes)
{
    ProbePanelDialog dialog(window);
    EXPECT_EQ(dialog.panel->getParent(), dialog.contentFrame);
    // The panel keeps its own title, which differs from the "Panel dialog" given to the window
    // around it.
    EXPECT_EQ(dialog.panel->title, String(u"Probe"));
    EXPECT_EQ(dialog.panel->description, String(u"A probe panel"));
    bool openAfterRefusal = false;
    ModalDriver driver(app);
    driver.then([&](FX::FXTopWindow& modal) {
        ModalDriver::press(modal, "OK");
        openAfterRefusal = modal.shown();
        dialog.panel->accept = true;
        ModalDriver::press(modal, "OK");
    });
    EXPECT_EQ(dialog.execute(), 1u);
    EXPECT_TRUE(openAfterRefusal);
}

// The toolkit reads an ampersand in a label as a hot key mark and a tab as the start of the tip
// text. Each ampersand is doubled on its own, so two become four, a tab becomes a space, and other
// characters come out as UTF-8, with é taking two bytes.
TEST(LiteralLabelText, DoublesHotKeyMarksAndFlattensTabs)
{
    EXPECT_EQ(literalLabelText(String(u"R&D")), "R&&D");
    EXPECT_EQ(literalLabelText(String(u"a&&b")), "a&&&&b");
    EXPECT_EQ(literalLabelText(String(u"Name\tTip")), "Name Tip");
    EXPECT_EQ(literalLabelText(String(u"Caf\u00e9")), "Caf\xc3\xa9");
}

TEST_F(DialogBase, ListItemLabelsSortInByteOrderCapitalsFirst)
{
    FX::FXList list(window);
    for (const char* label : {"bhp", "BHP", "anz", "Bhp", "ANZ", "zed", "Zed"}) list.appendItem(label);
    list.setSortFunc(compareListItemLabels);
    list.sortItems();
    std::vector<std::string> sorted;
    for (int i = 0; i < list.getNumItems(); ++i) sorted.push_back(list.getItemText(i).text());
    // Capitals have lower byte values than small letters, so "Zed" comes before "anz", and "BHP"
    // before "Bhp" because H is 0x48 and h is 0x68.
    EXPECT_EQ(sorted, (std::vector<std::string>{"ANZ", "BHP", "Bhp", "Zed", "anz", "bhp", "zed"}));
}
