/*
 * Sends key strokes to whichever window holds the X server's input focus and checks where the
 * focus moves and how the dialog ends. Each test queues steps on a ModalDriver and then calls
 * execute(), which blocks while the steps type into the open dialog. A step therefore waits for
 * the keyboard before its first key, and closes a dialog its keys failed to close. Results and
 * field contents are checked after execute() returns.
 */
#include "gui/Dialog.h"
#include "gui/DialogKeys.h"
#include "dialogs/GUIPanel.h"
#include "dialogs/entry/GetFloatDialog.h"
#include "dialogs/wizard/Wizard.h"
#include "support/OnDesktop.h"
#include "support/GuiApplication.h"
#include "foundation/Date.h"
#include "support/ModalDriver.h"
#include "support/RealInput.h"
#include "support/TestDesktop.h"
#include "support/TestMainWindow.h"

#include <gtest/gtest.h>

#include <X11/X.h>
#include <X11/keysym.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

// A dialog with a field and a comment box above its OK and Cancel.
class FormDialog : public Dialog
{
public:
    explicit FormDialog(FX::FXWindow* owner) : Dialog(owner, String(u"Form"))
    {
        field = new FX::FXTextField(contentFrame, 20);
        comment = new FX::FXText(contentFrame, nullptr, 0, FX::TEXT_NO_TABS | FX::LAYOUT_FIX_WIDTH | FX::LAYOUT_FIX_HEIGHT,
                                 0, 0, 200, 60);
    }

    FX::FXTextField* field = nullptr;
    FX::FXText* comment = nullptr;
};

// A key as the keyboard sends it.
struct Key
{
    unsigned long keysym;
    unsigned modifiers = 0;
};

// Sends the keys in order; an empty list sends nothing, as the table rows with no preparation
// need.
void press(const std::vector<Key>& keys)
{
    for (const Key& key : keys) pressKey(key.keysym, key.modifiers);
}

// The widget the keyboard types into: the X server's focus is on the window,
// and the toolkit's focus within it on the widget.
void expectKeyboardOn(FX::FXTopWindow& window, FX::FXWindow* widget)
{
    EXPECT_EQ(inputFocus(), window.id()) << "the X server sends the keys elsewhere";
    EXPECT_EQ(DialogKeys::focusedWidget(&window), widget);
}

// Closes a dialog that the keys left open, so that the test goes on.
void closeIfOpen(FX::FXTopWindow& modal)
{
    // Without this a key that missed its button would leave execute() blocked. The 99 is neither 0
    // nor 1, the results the tests expect, so a forced close still shows up as a failure.
    if (modal.shown()) ModalDriver::close(modal, 99);
}

// Under a window manager, as a user has it.
using DialogKeysTest = OnDesktop<GuiTest>;

// The window manager gives the dialog the keyboard in its own time.
void awaitKeyboard(FX::FXTopWindow& modal)
{
    // A fatal failure returns from this helper only; the calling step carries on and still gets to
    // its closeIfOpen.
    ASSERT_TRUE(awaitInputFocus(modal.id())) << "the dialog never got the keyboard";
}

} // namespace

TEST_F(DialogKeysTest, ReturnPressesTheDefaultButtonWhereverTheFocusStands)
{
    struct Case
    {
        const char* name;
        std::vector<Key> before;             // after "12" was typed into the field
        // A function and not a pointer, because the table is built before the dialog of its row
        // exists.
        std::function<FX::FXWindow*(FormDialog&)> focused;
        unsigned result;
        // Stands last so that a row can leave it out and get a plain Return.
        Key key{XK_Return};
    };
    // The Tab ring has four stops: field, comment, OK, Cancel. Two Tabs from the field reach OK,
    // three reach Cancel and the fourth wraps to the field, while one Shift+Tab from the field
    // goes straight to Cancel. Return gives 1 from the field or OK but 0 from Cancel, since a
    // focused button takes the key before the default one does.
    const std::vector<Case> cases{
        {"in the field it opened on", {}, [](FormDialog& d) { return d.field; }, 1},
        {"Ctrl+Return in the comment box", {{XK_Tab}}, [](FormDialog& d) { return d.comment; }, 1, {XK_Return, ControlMask}},
        {"on OK after Tabs", {{XK_Tab}, {XK_Tab}}, [](FormDialog& d) { return d.okButton; }, 1},
        {"on Cancel, which presses itself", {{XK_Tab}, {XK_Tab}, {XK_Tab}}, [](FormDialog& d) { return d.cancelButton; }, 0},
        {"back in the field after a round of Tabs", {{XK_Tab}, {XK_Tab}, {XK_Tab}, {XK_Tab}},
         [](FormDialog& d) { return d.field; }, 1},
        {"back in the field after Tab and Shift+Tab", {{XK_Tab}, {XK_Tab}, {XK_Tab}, {XK_Tab, ShiftMask}, {XK_Tab, ShiftMask}, {XK_Tab, ShiftMask}},
         [](FormDialog& d) { return d.field; }, 1},
        {"on Cancel by Shift+Tab", {{XK_Tab, ShiftMask}}, [](FormDialog& d) { return d.cancelButton; }, 0},
        {"keypad Enter in the field", {}, [](FormDialog& d) { return d.field; }, 1, {XK_KP_Enter}},
        {"Escape in the comment box cancels", {{XK_Tab}}, [](FormDialog& d) { return d.comment; }, 0, {XK_Escape}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog for each row, so that focus and text start afresh.
        FormDialog dialog(window);
        ModalDriver driver(app);
        driver.then([&](FX::FXTopWindow& modal) {
            awaitKeyboard(modal);
            // Typed before the row's own keys, so the check after closing also shows that moving
            // the focus away and back leaves the field's text alone.
            typeText("12");
            expectKeyboardOn(modal, dialog.field);
            press(c.before);
            expectKeyboardOn(modal, c.focused(dialog));
            pressKey(c.key.keysym, c.key.modifiers);
            closeIfOpen(modal);
        });
        EXPECT_EQ(dialog.execute(), c.result);
        EXPECT_EQ(dialog.field->getText(), "12") << "the field keeps what was typed";
        EXPECT_EQ(dialog.comment->getText(), "") << "Ctrl+Return and Tab put nothing in the comment";
    }
}

TEST_F(DialogKeysTest, ReturnInACommentBoxIsANewLineAndTabLeavesIt)
{
    FormDialog dialog(window);
    ModalDriver driver(app);
    driver.then([&](FX::FXTopWindow& modal) {
        awaitKeyboard(modal);
        pressKey(XK_Tab);
        typeText("a");
        pressKey(XK_Return);
        typeText("b");
        EXPECT_TRUE(modal.shown()) << "Return in the comment box pressed OK";
        pressKey(XK_Tab);
        expectKeyboardOn(modal, dialog.okButton);
        // Two steps back from OK: the first lands on the comment box, the second on the field.
        // Stopping at the comment box would turn the next Return into another line break.
        pressKey(XK_Tab, ShiftMask);
        pressKey(XK_Tab, ShiftMask);
        expectKeyboardOn(modal, dialog.field);
        pressKey(XK_Return);
        closeIfOpen(modal);
    });
    EXPECT_EQ(dialog.execute(), 1u);
    EXPECT_EQ(dialog.comment->getText(), "a\nb");
}

namespace {

// A page with a name field and a check box.
class NamePage : public GUIPanel
{
public:
    explicit NamePage(FX::FXComposite* parent) : GUIPanel(parent, String(u"Name"), String(u"Name it"))
    {
        name = new FX::FXTextField(this, 20);
        check = new FX::FXCheckButton(this, "Check");
    }
    // An empty name is refused, so the test types one before it presses Next.
    bool validate() override { return !name->getText().empty(); }

    FX::FXTextField* name = nullptr;
    FX::FXCheckButton* check = nullptr;
};

// A wizard with one page between its intro and its finish page, the shortest run that still passes
// through a page with fields.
class NameWizard : public Wizard
{
public:
    explicit NameWizard(FX::FXWindow* owner) : Wizard(owner, String(u"Keys"), nullptr, nullptr)
    {
        setIntroPage(new GUIPanel(introParent(), String(u"Welcome"), String(u"The intro")));
        setFinishPage(new GUIPanel(introParent(), String(u"Done"), String(u"The end")));
        int index = -1;
        // The page has to be built on the parent that nextPageIndex returns and registered under
        // the index handed to that call, so these steps keep their order. The intro is shown last,
        // when the pages are in place.
        FX::FXComposite* parent = nextPageIndex(index);
        page = new NamePage(parent);
        registerPage(page, index);
        showIntro();
    }
    NamePage* page = nullptr;
};

} // namespace

TEST_F(DialogKeysTest, AWizardPageOpensOnItsFieldAndReturnPressesNextTabWalksTheButtonsInOrder)
{
    NameWizard wizard(window);
    ModalDriver driver(app);
    driver.then([&](FX::FXTopWindow& modal) {
        awaitKeyboard(modal);
        // The intro panel is given no field of its own, so the keyboard starts on Next and a bare
        // Return moves on.
        EXPECT_EQ(DialogKeys::focusedWidget(&modal), wizard.nextButton);
        pressKey(XK_Return);
        ASSERT_EQ(wizard.currentPage(), wizard.page);
        expectKeyboardOn(modal, wizard.page->name);
        // A space typed into the name is the name's, not a press of Next.
        typeText("My Shares");
        EXPECT_EQ(wizard.currentPage(), wizard.page);
        // The stops after the name field in Tab order. The name itself closes the list, so the
        // last Tab also checks the wrap from Cancel.
        const std::vector<FX::FXWindow*> forward{wizard.page->check, wizard.backButton, wizard.nextButton,
                                                 wizard.cancelButton, wizard.page->name};
        for (FX::FXWindow* next : forward) {
            pressKey(XK_Tab);
            expectKeyboardOn(modal, next);
        }
        // The focus already stands on the list's last entry, the name, so the walk back starts one
        // before it: Cancel, Next, Back, then the check box.
        for (auto previous = forward.rbegin() + 1; previous != forward.rend(); ++previous) {
            pressKey(XK_Tab, ShiftMask);
            expectKeyboardOn(modal, *previous);
        }
        // One more step back from the check box closes the ring at the name, where the next Return
        // must press Next.
        pressKey(XK_Tab, ShiftMask);
        expectKeyboardOn(modal, wizard.page->name);
        pressKey(XK_Return);
        EXPECT_TRUE(wizard.onFinishPage());
        // On the finish page this Return ends the wizard, which gives the 1 expected below.
        pressKey(XK_Return);
        closeIfOpen(modal);
    });
    EXPECT_EQ(wizard.execute(), 1u);
    EXPECT_EQ(wizard.page->name->getText(), "My Shares");
}

TEST_F(DialogKeysTest, CashBoxesOpenOnTheAmountAndTakeItWithReturn)
{
    const std::vector<std::pair<const char16_t*, GetFloatPanel::Amount>> cashBoxes{
        {u"Receive interest", GetFloatPanel::Amount::Signed},
        {u"Deposit cash", GetFloatPanel::Amount::Signed},
        {u"Withdraw cash", GetFloatPanel::Amount::Outgoing}};
    for (const auto& [title, kind] : cashBoxes) {
        SCOPED_TRACE(String(title).toUTF8());
        GetFloatDialog dialog(window, String(title), kind);
        ModalDriver driver(app);
        driver.then([&](FX::FXTopWindow& modal) {
            awaitKeyboard(modal);
            EXPECT_EQ(DialogKeys::focusedWidget(&modal), dialog.panel->amountField);
            // Selects and deletes whatever the amount field opened with, so that the typed text is
            // the whole amount and not an addition to it.
            pressKey(XK_a, ControlMask);
            pressKey(XK_BackSpace);
            typeText("12.5");
            pressKey(XK_Tab);
            expectKeyboardOn(modal, dialog.panel->descriptionField);
            typeText("Bank");
            pressKey(XK_Return);
            closeIfOpen(modal);
        });
        EXPECT_EQ(dialog.execute(), 1u);
        // The same positive 12.5 is expected for each kind, so an outgoing amount is also reported
        // as typed, without a minus sign.
        EXPECT_DOUBLE_EQ(dialog.panel->amount, 12.5);
        EXPECT_EQ(dialog.panel->descriptionText, "Bank");
    }
}

// The calendar a form opens gives the keyboard back to the form when it
// closes, on the date's button, so the next key reaches the form and not the
// main window behind it.
TEST_F(DialogKeysTest, AClosedCalendarGivesTheKeysBackToTheFormThatOpenedIt)
{
    for (const unsigned long closingKey : {XK_Return, XK_Escape}) {
        SCOPED_TRACE(closingKey == XK_Return ? "Return" : "Escape");
        GetFloatDialog dialog(window, String(u"Deposit cash"));
        // Copied before any key is sent, as the starting point for the expected date.
        const Date opened = dialog.panel->date;
        ModalDriver driver(app);
        // The steps nest: the first belongs to the form and opens the calendar, whose modal loop
        // runs the second before the first can finish.
        driver
            .then([&](FX::FXTopWindow& modal) {
                awaitKeyboard(modal);
                // From the amount, the first Tab reaches the description and the second the date
                // button.
                pressKey(XK_Tab);
                pressKey(XK_Tab);
                expectKeyboardOn(modal, dialog.panel->dateButton);
                pressKey(XK_space);
                // The window manager has moved the focus once the calendar is gone.
                awaitInputFocus(modal.id());
                expectKeyboardOn(modal, dialog.panel->dateButton);
                pressKey(XK_Escape);
                closeIfOpen(modal);
            })
            .then([&](FX::FXTopWindow& calendar) {
                awaitKeyboard(calendar);
                // Moves the calendar's selection back one day. Return takes that day and Escape
                // drops it: a form opened on the 15th ends with the 14th after Return and still
                // has the 15th after Escape.
                pressKey(XK_Left);
                pressKey(closingKey);
                closeIfOpen(calendar);
            });
        EXPECT_EQ(dialog.execute(), 0u) << "Escape did not reach the form";
        Date expected = opened;
        if (closingKey == XK_Return) expected.addDays(-1);
        EXPECT_EQ(dialog.panel->date, expected);
    }
}
