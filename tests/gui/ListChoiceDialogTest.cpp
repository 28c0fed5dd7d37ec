/*
 * Drives ListChoiceDialog in both of its modes, a single choice shown as radio buttons and several
 * choices shown as check buttons, and checks what it returns. A test fills a dialog, queues a step
 * on a ModalDriver and then calls execute(), which blocks in the modal loop while the step clicks
 * or types. The step therefore has to be queued first, and it has to end by closing the dialog.
 * What the step sees is kept in local variables and compared after execute() returns, together
 * with choices() and firstChoice(). Tests on ListChoice work the widgets directly, while those on
 * ListChoiceKeys send real keys and clicks through the X server.
 */
#include "gui/ListChoiceDialog.h"
#include "gui/DialogKeys.h"
#include "support/DialogTestSupport.h"
#include "foundation/Exception.h"
#include "support/ModalDriver.h"
#include "support/OnDesktop.h"
#include "support/RealInput.h"
#include "support/TestMainWindow.h"

#include <gtest/gtest.h>

#include <X11/X.h>
#include <X11/keysym.h>

#include <optional>
#include <string>
#include <vector>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

using ListChoice = GuiTest;

// Which entries show a check, by index: check buttons or radio buttons,
// whichever the dialog has.
std::vector<size_t> checkedEntries(const ListChoiceDialog& dialog)
{
    std::vector<size_t> checked;
    // Indices are collected in ascending order, so a test can compare the result with a literal
    // list without sorting it.
    for (size_t i = 0; i < dialog.buttons.size(); ++i)
        if (dialog.buttons[i]->getCheck()) checked.push_back(i);
    for (size_t i = 0; i < dialog.radioButtons.size(); ++i)
        if (dialog.radioButtons[i]->getCheck()) checked.push_back(i);
    return checked;
}

// The value of an entry equals its index and no entry starts checked: a count of 3 gives "Entry 0"
// to "Entry 2" with the values 0 to 2.
void addEntries(ListChoiceDialog& dialog, int count)
{
    for (int i = 0; i < count; ++i)
        dialog.addListEntry(String("Entry " + std::to_string(i)), static_cast<ListChoiceDialog::Value>(i), false);
}

// Keeps the order of the choices, which lets a test check that order as well as the texts
// themselves.
std::vector<std::string> texts(const std::vector<ListChoiceDialog::Choice>& choices)
{
    std::vector<std::string> result;
    for (const auto& choice : choices) result.push_back(choice.text.toUTF8());
    return result;
}

// Keys and clicks through the X server, under a window manager, as a user
// has them.
using ListChoiceKeys = OnDesktop<GuiTest>;

// The entry that has the focus, by index; none when the focus is elsewhere.
std::optional<size_t> focusedEntry(ListChoiceDialog& dialog)
{
    // Entries are matched by widget pointer, so focus on OK or Cancel matches neither list and
    // ends in nullopt.
    const FX::FXWindow* focused = DialogKeys::focusedWidget(&dialog);
    for (size_t i = 0; i < dialog.radioButtons.size(); ++i)
        if (dialog.radioButtons[i] == focused) return i;
    for (size_t i = 0; i < dialog.buttons.size(); ++i)
        if (dialog.buttons[i] == focused) return i;
    return std::nullopt;
}

// A fatal assertion returns from the function it stands in, so this helper must return void, and a
// failure here does not end the step that called it: the step goes on to its closeIfOpen, which
// keeps execute() from blocking for good.
void awaitKeyboard(FX::FXTopWindow& modal)
{
    ASSERT_TRUE(awaitInputFocus(modal.id())) << "the dialog never got the keyboard";
}

// Closes a dialog that the keys left open, so that the test goes on.
void closeIfOpen(FX::FXTopWindow& modal)
{
    if (!modal.shown()) return;
    // The failure is recorded without returning, because the close below must still run for
    // execute() to come back.
    ADD_FAILURE() << "the keys left the dialog open";
    ModalDriver::close(modal);
}

// Five entries, the one at ticked (if any) checked.
void addFive(ListChoiceDialog& dialog, std::optional<size_t> ticked)
{
    // An empty optional compares unequal to any index, so nullopt leaves the five entries
    // unchecked, while 3 checks the fourth one. Values equal indices here too.
    for (size_t i = 0; i < 5; ++i)
        dialog.addListEntry(String("Entry " + std::to_string(i)), static_cast<ListChoiceDialog::Value>(i),
                            ticked == i);
}

} // namespace

TEST_F(ListChoice, SingleChoiceIsExclusiveAndRefusesAnEmptyPick)
{
    ListChoiceDialog dialog(window, String(u"Buy Shares"), String(u"Select the portfolio."), false);
    // Values start at 100 so that a value cannot be mistaken for an index. Two entries, 2 and 5,
    // ask to start checked, which a radio group cannot show, and the first of them wins.
    for (int i = 0; i < 6; ++i)
        dialog.addListEntry(String("Portfolio " + std::to_string(i)), static_cast<ListChoiceDialog::Value>(100 + i),
                            i == 2 || i == 5);
    EXPECT_EQ(dialog.radioButtons.size(), 6u) << "a single choice shows radio buttons";
    EXPECT_TRUE(dialog.buttons.empty());
    EXPECT_EQ(checkedEntries(dialog), std::vector<size_t>{2}) << "only the first entry asked to start checked";
    EXPECT_EQ(dialog.firstChoice(), nullptr) << "nothing is chosen before OK";

    std::vector<size_t> afterFirstClick, afterSecondClick;
    ModalDriver driver(app);
    // Runs inside the modal loop of execute(). The first click moves the choice from entry 2 to
    // entry 4; the second hits the entry already chosen, where a plain toggle would leave nothing
    // checked.
    driver.then([&](FX::FXTopWindow& modal) {
        click(dialog.radioButtons[4]);
        afterFirstClick = checkedEntries(dialog);
        click(dialog.radioButtons[4]);
        afterSecondClick = checkedEntries(dialog);
        ModalDriver::press(modal, "OK");
    });
    // execute() returns 1 when OK closes the dialog and 0 when Cancel does.
    EXPECT_EQ(dialog.execute(), 1u);
    EXPECT_EQ(afterFirstClick, std::vector<size_t>{4});
    EXPECT_EQ(afterSecondClick, std::vector<size_t>{4}) << "clicking the chosen entry again keeps it chosen";
    ASSERT_NE(dialog.firstChoice(), nullptr);
    // Entry 4 was added with the value 100 + 4.
    EXPECT_EQ(dialog.firstChoice()->value, 104u);

    // With no entry chosen at the start, OK is refused until one is.
    ListChoiceDialog unchosen(window, String(u"Buy Shares"), String(u"Select the portfolio."), false);
    for (int i = 0; i < 6; ++i)
        unchosen.addListEntry(String("Portfolio " + std::to_string(i)), static_cast<ListChoiceDialog::Value>(100 + i),
                              false);
    // Starts false, so the expectation below also fails if the step never gets to run.
    bool openAfterRefusal = false;
    // The first OK finds nothing chosen, so the dialog reports an error and stays open. The same
    // step then chooses entry 3 and presses OK again, which now succeeds.
    driver.then([&](FX::FXTopWindow& modal) {
        ModalDriver::press(modal, "OK");
        openAfterRefusal = modal.shown();
        click(unchosen.radioButtons[3]);
        ModalDriver::press(modal, "OK");
    });
    EXPECT_EQ(unchosen.execute(), 1u);
    EXPECT_TRUE(openAfterRefusal);
    // One box in total: the refused OK raised it and the accepted one added none. Its owner must
    // be the dialog itself, not the main window behind it.
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.last().kind, MessageBoxSink::Kind::Error);
    EXPECT_EQ(boxes.last().text, String(u"You must select an entry!"));
    EXPECT_EQ(boxes.last().owner, &unchosen);
    ASSERT_EQ(unchosen.choices().size(), 1u);
    ASSERT_NE(unchosen.firstChoice(), nullptr);
    EXPECT_EQ(unchosen.firstChoice()->value, 103u);
    EXPECT_EQ(unchosen.firstChoice()->text, String(u"Portfolio 3"));
}

TEST_F(ListChoice, SeveralChoicesNeedOneAndComeBackInListOrder)
{
    ListChoiceDialog dialog(window, String(u"Choose Columns"), String(u"Select the columns you wish to view on this table."),
                            true);
    // The four entries share the value 0, so this test tells them apart by text alone.
    for (const char16_t* text : {u"Code", u"Name", u"Price", u"Value"}) dialog.addListEntry(String(text), 0, true);
    EXPECT_EQ(checkedEntries(dialog), (std::vector<size_t>{0, 1, 2, 3})) << "every requested check is shown";
    bool openAfterRefusal = false;
    ModalDriver driver(app);
    driver.then([&](FX::FXTopWindow& modal) {
        // The entries all start checked, so one click on each clears the list and makes the first
        // OK a refusal. The clicks that follow go 3, 0, 2 on purpose, out of list order.
        for (auto* button : dialog.buttons) click(button);
        ModalDriver::press(modal, "OK");
        openAfterRefusal = modal.shown();
        click(dialog.buttons[3]);
        click(dialog.buttons[0]);
        click(dialog.buttons[2]);
        ModalDriver::press(modal, "OK");
    });
    EXPECT_EQ(dialog.execute(), 1u);
    EXPECT_TRUE(openAfterRefusal);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.last().text, String(u"You must select at least one entry!"));
    // Entries 0, 2 and 3 come back in list order, not in the order of the clicks; "Name" stayed
    // unchecked.
    EXPECT_EQ(texts(dialog.choices()), (std::vector<std::string>{"Code", "Price", "Value"}));
    EXPECT_EQ(dialog.firstChoice()->text, String(u"Code"));
}

TEST_F(ListChoice, CancelChoosesNothing)
{
    ListChoiceDialog dialog(window, String(u"T"), String(u"P"), false);
    // The entry starts checked, which shows that a check alone is no choice: after Cancel the
    // choices stay empty.
    dialog.addListEntry(String(u"Only"), 1, true);
    ModalDriver driver(app);
    driver.then([](FX::FXTopWindow& modal) { ModalDriver::press(modal, "Cancel"); });
    EXPECT_EQ(dialog.execute(), 0u);
    EXPECT_TRUE(dialog.choices().empty());
    EXPECT_EQ(dialog.firstChoice(), nullptr);
}

TEST_F(ListChoice, AHundredEntriesAreTakenAndTheHundredAndFirstIsRefused)
{
    ListChoiceDialog dialog(window, String(u"T"), String(u"P"), true);
    addEntries(dialog, 100);
    try {
        // Reaching the line after this call means that the limit did not hold, so FAIL ends the
        // test there. The expected path is the exception, whose message is compared below.
        dialog.addListEntry(String(u"One too many"), 100, true);
        FAIL() << "the 101st entry was taken";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message, String(u"ListChoiceDialog::addListEntry - more than 100 choices!"));
    }
    // The refused call must leave nothing behind, neither a button nor a row in the list frame,
    // which holds one child per entry.
    EXPECT_EQ(dialog.buttons.size(), 100u);
    EXPECT_EQ(dialog.listFrame->numChildren(), 100);
    EXPECT_EQ(dialog.buttons.back()->getSelector(), 162u);
}

TEST_F(ListChoice, AChoiceCarriesAPointerWhole)
{
    struct Portfolio { int id; } first{1}, second{2};
    ListChoiceDialog dialog(window, String(u"T"), String(u"P"), false);
    // The cast to Value compiles only if Value is at least as wide as a pointer, so a narrower
    // type would break the build before the test could run.
    dialog.addListEntry(String(u"First"), reinterpret_cast<ListChoiceDialog::Value>(&first), false);
    dialog.addListEntry(String(u"Second"), reinterpret_cast<ListChoiceDialog::Value>(&second), true);
    ModalDriver driver(app);
    driver.then([](FX::FXTopWindow& modal) { ModalDriver::press(modal, "OK"); });
    ASSERT_EQ(dialog.execute(), 1u);
    EXPECT_EQ(reinterpret_cast<Portfolio*>(dialog.firstChoice()->value), &second);

    ListChoiceDialog wide(window, String(u"T"), String(u"P"), false);
    // This number has bits set in its upper half, so a dialog that passed the value through 32
    // bits anywhere would return 0x9abcdef0. A real pointer might happen to be small enough to
    // survive that.
    wide.addListEntry(String(u"Wide"), static_cast<ListChoiceDialog::Value>(0x123456789abcdef0ULL), true);
    // The same driver serves a second dialog: a new step is queued before each execute().
    driver.then([](FX::FXTopWindow& modal) { ModalDriver::press(modal, "OK"); });
    ASSERT_EQ(wide.execute(), 1u);
    EXPECT_EQ(wide.firstChoice()->value, static_cast<ListChoiceDialog::Value>(0x123456789abcdef0ULL));
}

TEST_F(ListChoice, EntriesWithTheSameTextKeepTheirOwnValues)
{
    ListChoiceDialog dialog(window, String(u"T"), String(u"P"), true);
    // Only the first of the two namesakes is checked. A dialog that looked its choices up by text
    // could return both, or the wrong one.
    dialog.addListEntry(String(u"Growth"), 1, true);
    dialog.addListEntry(String(u"Growth"), 2, false);
    ModalDriver driver(app);
    driver.then([](FX::FXTopWindow& modal) { ModalDriver::press(modal, "OK"); });
    ASSERT_EQ(dialog.execute(), 1u);
    ASSERT_EQ(dialog.choices().size(), 1u);
    EXPECT_EQ(dialog.choices()[0].value, 1u) << "the entry picked, not its namesake";
}

TEST_F(ListChoice, EntryTextsAndPromptShowLiterally)
{
    ListChoiceDialog dialog(window, String(u"T"), String(u"Pick R&D or not"), false);
    // FOX reads a single & in a label as the mark of a hot key and drops it from the text, so the
    // dialog has to protect it. The choice must still carry the plain "R&D", not an escaped form.
    dialog.addListEntry(String(u"R&D"), 7, true);
    EXPECT_EQ(dialog.radioButtons[0]->getText(), "R&D");
    EXPECT_EQ(dialog.promptLabel->getText(), "Pick R&D or not");
    ModalDriver driver(app);
    driver.then([](FX::FXTopWindow& modal) { ModalDriver::press(modal, "OK"); });
    ASSERT_EQ(dialog.execute(), 1u);
    EXPECT_EQ(dialog.firstChoice()->text, String(u"R&D"));
}

TEST_F(ListChoice, TheListShowsUpToTenRowsThenScrolls)
{
    ListChoiceDialog few(window, String(u"T"), String(u"P"), true);
    addEntries(few, 3);
    ListChoiceDialog many(window, String(u"T"), String(u"P"), true);
    addEntries(many, 15);
    ListChoiceDialog ten(window, String(u"T"), String(u"P"), true);
    addEntries(ten, 10);
    // The height is taken from the row that holds the button, not from the button, because the
    // rows are what the list stacks.
    const int rowHeight = few.buttons[0]->getParent()->getDefaultHeight();
    // Each row adds its height plus 4, and the list adds 4 once: with rows of 20, three entries
    // give 3 * 24 + 4 = 76. Beyond ten entries the height stops growing, so fifteen are as high as
    // ten.
    EXPECT_EQ(few.scrollWindow->getHeight(), 3 * (rowHeight + 4) + 4);
    EXPECT_EQ(many.scrollWindow->getHeight(), ten.scrollWindow->getHeight());

    // Each flag starts at the opposite of what is expected, so a step that does not run fails the
    // test instead of passing unseen.
    bool fewScrolls = true, manyScrolls = false, manyScrollsSideways = true;
    ModalDriver driver(app);
    // The steps are used in the order queued, the first by few.execute() and the second by
    // many.execute(), so those calls must keep this order.
    driver
        .then([&](FX::FXTopWindow& modal) {
            // Whether a scroll bar shows is settled by the layout, so it is forced here before the
            // bar is asked.
            modal.layout();
            few.scrollWindow->layout();
            fewScrolls = few.scrollWindow->verticalScrollBar()->shown();
            ModalDriver::press(modal, "Cancel");
        })
        .then([&](FX::FXTopWindow& modal) {
            modal.layout();
            many.scrollWindow->layout();
            manyScrolls = many.scrollWindow->verticalScrollBar()->shown();
            manyScrollsSideways = many.scrollWindow->horizontalScrollBar()->shown();
            ModalDriver::press(modal, "Cancel");
        });
    few.execute();
    many.execute();
    EXPECT_FALSE(fewScrolls) << "three entries fit without a scroll bar";
    EXPECT_TRUE(manyScrolls);
    EXPECT_FALSE(manyScrollsSideways);
}

TEST_F(ListChoice, TheListIsAsWideAsThePromptOrTheWidestEntry)
{
    const String longText(u"A prompt that is a good deal wider than any of the short entries below it");
    ListChoiceDialog longPrompt(window, String(u"T"), longText, true);
    addEntries(longPrompt, 2);
    // The two short entries need less room than the prompt, so the prompt sets the width.
    EXPECT_EQ(longPrompt.scrollWindow->getWidth(), longPrompt.promptLabel->getDefaultWidth());

    ListChoiceDialog longEntry(window, String(u"T"), String(u"P"), true);
    addEntries(longEntry, 2);
    longEntry.addListEntry(longText, 3, false);
    // Here the long text is an entry, so the list's own width decides, plus 15. The check after it
    // makes sure that the list really is wider than the prompt, as otherwise the case would test
    // nothing.
    EXPECT_EQ(longEntry.scrollWindow->getWidth(), longEntry.listFrame->getDefaultWidth() + 15);
    EXPECT_GT(longEntry.listFrame->getDefaultWidth(), longEntry.promptLabel->getDefaultWidth());
}

// In a single choice the arrow keys move the choice with the focus, as in a
// radio group on any desktop; the list opens on its chosen entry, and Return
// takes the entry that shows chosen.
TEST_F(ListChoiceKeys, TheArrowKeysMoveTheChoiceWithTheFocusAndReturnTakesIt)
{
    const struct
    {
        const char* name;
        // The entry checked at the start. With none, the dialog still opens with the focus on
        // entry 0 but leaves it unchecked.
        std::optional<size_t> ticked;
        // Pressed in order before Return. The keypad case goes from 0 with Down to 1, with End to
        // 4 and with Up to 3.
        std::vector<unsigned long> keys;
        // Serves as the expected index and as the expected value, since addFive gives both the
        // same number.
        size_t chosen;
    } cases[] = {
        {"Return alone takes the ticked entry", 2, {}, 2},
        {"Down", 2, {XK_Down}, 3},
        {"Down, Down, Up", 0, {XK_Down, XK_Down, XK_Up}, 1},
        {"Up stops at the first", 2, {XK_Up, XK_Up, XK_Up}, 0},
        {"End", 0, {XK_End}, 4},
        {"Down stops at the last", 0, {XK_End, XK_Down}, 4},
        {"Home", 4, {XK_Home}, 0},
        {"Right and Left as Down and Up", 1, {XK_Right, XK_Right, XK_Left}, 2},
        {"the keypad's Down and End", 0, {XK_KP_Down, XK_KP_End, XK_KP_Up}, 3},
        {"nothing ticked: Down from the first", std::nullopt, {XK_Down}, 1},
        {"nothing ticked: Home", std::nullopt, {XK_Home}, 0},
        {"nothing ticked: Space on the first", std::nullopt, {XK_space}, 0},
        {"Space on the chosen keeps it", 3, {XK_space}, 3},
    };
    // Each case gets a fresh dialog, so neither focus nor checks carry over from the one before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ListChoiceDialog dialog(window, String(u"Choose Portfolio"), String(u"Select the portfolio."), false);
        addFive(dialog, c.ticked);
        std::optional<size_t> openedOn;
        std::vector<size_t> ticked;
        std::optional<size_t> focused;
        ModalDriver driver(app);
        driver.then([&](FX::FXTopWindow& modal) {
            awaitKeyboard(modal);
            // Read before any key is sent, and the checks and focus below before Return, because
            // the case compares three moments: opened, moved and accepted.
            openedOn = focusedEntry(dialog);
            for (unsigned long key : c.keys) pressKey(key);
            ticked = checkedEntries(dialog);
            focused = focusedEntry(dialog);
            pressKey(XK_Return);
            closeIfOpen(modal);
        });
        EXPECT_EQ(dialog.execute(), 1u);
        EXPECT_EQ(openedOn, c.ticked.value_or(0)) << "the list opens on its chosen entry";
        EXPECT_EQ(ticked, std::vector<size_t>{c.chosen});
        EXPECT_EQ(focused, c.chosen) << "the focus outline stands on the entry chosen";
        ASSERT_NE(dialog.firstChoice(), nullptr);
        EXPECT_EQ(dialog.firstChoice()->value, c.chosen);
    }
    // No case may run into the refusal of an empty pick, not even those that start with nothing
    // checked.
    EXPECT_TRUE(boxes.shown().empty());
}

// The list of a single choice is one Tab stop, as a radio group is on any
// desktop: Tab and Shift+Tab enter it on its chosen entry and leave it from
// any entry for the buttons, round in both directions.
TEST_F(ListChoiceKeys, TabEntersTheListOnItsChosenEntryAndLeavesItWhole)
{
    enum Stop { OnEntry3, OnEntry4, OnOK, OnCancel };
    const struct
    {
        unsigned long key;
        unsigned modifiers;
        // Where the focus must stand after the key. The steps form one walk, each starting where
        // the last one ended, round the ring of list, OK, Cancel and list again. Down in the fifth
        // step moves the choice from entry 3 to entry 4, so later returns to the list must land on
        // 4.
        Stop then;
    } steps[] = {
        {XK_Tab, 0, OnOK},           {XK_Tab, ShiftMask, OnEntry3}, {XK_Tab, ShiftMask, OnCancel},
        {XK_Tab, 0, OnEntry3},       {XK_Down, 0, OnEntry4},        {XK_Tab, 0, OnOK},
        {XK_Tab, 0, OnCancel},       {XK_Tab, 0, OnEntry4},         {XK_Tab, ShiftMask, OnCancel},
        {XK_Tab, ShiftMask, OnOK},   {XK_Tab, ShiftMask, OnEntry4},
    };
    ListChoiceDialog dialog(window, String(u"Choose Portfolio"), String(u"Select the portfolio."), false);
    addFive(dialog, 3);
    // The return type is spelled out because the branches yield pointers to different widget
    // classes, from which a lambda could not deduce one type.
    const auto widget = [&dialog](Stop stop) -> FX::FXWindow* {
        switch (stop) {
        case OnEntry3: return dialog.radioButtons[3];
        case OnEntry4: return dialog.radioButtons[4];
        case OnOK: return dialog.okButton;
        case OnCancel: return dialog.cancelButton;
        }
        return nullptr;
    };
    ModalDriver driver(app);
    driver.then([&](FX::FXTopWindow& modal) {
        awaitKeyboard(modal);
        for (size_t i = 0; i < std::size(steps); ++i) {
            pressKey(steps[i].key, steps[i].modifiers);
            // A mismatch is recorded without stopping the walk, so the step still reaches Return
            // and the dialog closes. The message counts keys from 1.
            EXPECT_EQ(DialogKeys::focusedWidget(&modal), widget(steps[i].then)) << "after key " << i + 1;
        }
        // The walk ends on entry 4, so Return is pressed from within the list.
        pressKey(XK_Return);
        closeIfOpen(modal);
    });
    EXPECT_EQ(dialog.execute(), 1u);
    ASSERT_NE(dialog.firstChoice(), nullptr);
    EXPECT_EQ(dialog.firstChoice()->value, 4u) << "Tab moved the focus, never the choice";
}

// A click chooses the entry and gives it the focus, from which the keys go on.
TEST_F(ListChoiceKeys, AClickChoosesTheEntryAndTheKeysGoOnFromIt)
{
    ListChoiceDialog dialog(window, String(u"Choose Portfolio"), String(u"Select the portfolio."), false);
    addFive(dialog, 0);
    std::vector<size_t> afterClick, afterUp;
    std::optional<size_t> focusedAfterClick;
    ModalDriver driver(app);
    driver.then([&](FX::FXTopWindow& modal) {
        awaitKeyboard(modal);
        // The click lands away from the entry checked at first. Up then gives 2 if the keys go on
        // from the clicked entry 3, but would stay at 0 if they still went from the old one.
        clickOn(dialog.radioButtons[3]);
        afterClick = checkedEntries(dialog);
        focusedAfterClick = focusedEntry(dialog);
        pressKey(XK_Up);
        afterUp = checkedEntries(dialog);
        pressKey(XK_Return);
        closeIfOpen(modal);
    });
    EXPECT_EQ(dialog.execute(), 1u);
    EXPECT_EQ(afterClick, std::vector<size_t>{3});
    EXPECT_EQ(focusedAfterClick, 3u);
    EXPECT_EQ(afterUp, std::vector<size_t>{2});
    ASSERT_NE(dialog.firstChoice(), nullptr);
    EXPECT_EQ(dialog.firstChoice()->value, 2u);
}

// Where several may be picked, the arrow keys only move the focus and Space
// ticks or unticks the entry that has it.
TEST_F(ListChoiceKeys, SeveralChoicesKeepTheirTicksUnderTheArrowsAndSpaceTogglesOne)
{
    ListChoiceDialog dialog(window, String(u"Choose Columns"), String(u"Select the columns."), true);
    for (size_t i = 0; i < 4; ++i)
        dialog.addListEntry(String("Column " + std::to_string(i)), static_cast<ListChoiceDialog::Value>(i),
                            i == 0 || i == 2);
    std::vector<std::vector<size_t>> ticks;
    std::vector<std::optional<size_t>> focus;
    // Called once on opening and once after each of the eight keys, which makes nine snapshots;
    // snapshot 0 is the state before any key.
    const auto note = [&] {
        ticks.push_back(checkedEntries(dialog));
        focus.push_back(focusedEntry(dialog));
    };
    ModalDriver driver(app);
    driver.then([&](FX::FXTopWindow& modal) {
        awaitKeyboard(modal);
        note();
        for (unsigned long key : {XK_Down, XK_Down, XK_Up, XK_space, XK_Down, XK_space, XK_Down, XK_Up}) {
            pressKey(key);
            note();
        }
        pressKey(XK_Return);
        closeIfOpen(modal);
    });
    EXPECT_EQ(dialog.execute(), 1u);
    // The checks change just twice. The first Space, key 4, falls on entry 1 and adds it; the
    // second, key 6, falls on entry 2, which started checked, and removes it. The moves between
    // them leave the checks as they were.
    const std::vector<std::vector<size_t>> expectedTicks{{0, 2},    {0, 2},    {0, 2}, {0, 2}, {0, 1, 2},
                                                         {0, 1, 2}, {0, 1}, {0, 1}, {0, 1}};
    // The focus goes down to 2, back to 1, stays there for Space, goes down to 2, stays again,
    // then visits 3 and returns to 2.
    const std::vector<std::optional<size_t>> expectedFocus{0, 1, 2, 1, 1, 2, 2, 3, 2};
    EXPECT_EQ(ticks, expectedTicks);
    EXPECT_EQ(focus, expectedFocus);
    // Entry 2 has the focus when Return is pressed, yet it is not among the choices: the checks
    // decide here, not the focus.
    EXPECT_EQ(texts(dialog.choices()), (std::vector<std::string>{"Column 0", "Column 1"}));
}

// A list longer than it shows scrolls to the entry the keys choose, so the
// entry that Return takes is in sight.
TEST_F(ListChoiceKeys, TheEntryTheKeysChooseIsInSight)
{
    ListChoiceDialog dialog(window, String(u"Common Stock Indexes"), String(u"Choose an index."), false);
    // Fifteen entries are more than the ten rows the list shows at once, so the far ones can be
    // seen only after scrolling.
    for (size_t i = 0; i < 15; ++i)
        dialog.addListEntry(String("Index " + std::to_string(i)), static_cast<ListChoiceDialog::Value>(i), i == 0);
    // Whether the whole row of the entry lies within the list's view.
    const auto inSight = [&dialog](size_t entry) {
        // The row is measured relative to the scroll window, so a negative y means that it is cut
        // off at the top. In a view 240 high, a row of 20 is wholly visible from y 0 to y 220.
        const FX::FXRectangle row = areaIn(dialog.radioButtons[entry]->getParent(), dialog.scrollWindow);
        return row.y >= 0 && row.y + row.h <= dialog.scrollWindow->getViewportHeight();
    };
    std::vector<bool> seen;
    ModalDriver driver(app);
    driver.then([&](FX::FXTopWindow& modal) {
        awaitKeyboard(modal);
        // End and Home test the two extremes: the list has to scroll down to entry 14 and then all
        // the way back to entry 0.
        pressKey(XK_End);
        seen.push_back(inSight(14));
        pressKey(XK_Home);
        seen.push_back(inSight(0));
        // Starting from entry 0 after Home, eleven presses lead to entry 11, which lies below the
        // first ten rows, so single steps must scroll the list as well.
        for (int down = 0; down < 11; ++down) pressKey(XK_Down);
        seen.push_back(inSight(11));
        pressKey(XK_Return);
        closeIfOpen(modal);
    });
    EXPECT_EQ(dialog.execute(), 1u);
    EXPECT_EQ(seen, (std::vector<bool>{true, true, true}));
    ASSERT_NE(dialog.firstChoice(), nullptr);
    // The entry that Return takes is the last one found in sight, not one that a previous key had
    // chosen.
    EXPECT_EQ(dialog.firstChoice()->value, 11u);
}
