#include "gui/ListChoiceDialog.h"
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

using ListChoice = GuiTest;

// Which entries show a check, by index: check buttons or radio buttons,
// whichever the dialog has.
std::vector<size_t> checkedEntries(const ListChoiceDialog& dialog)
{
    std::vector<size_t> checked;
    for (size_t i = 0; i < dialog.buttons.size(); ++i)
        if (dialog.buttons[i]->getCheck()) checked.push_back(i);
    for (size_t i = 0; i < dialog.radioButtons.size(); ++i)
        if (dialog.radioButtons[i]->getCheck()) checked.push_back(i);
    return checked;
}

void addEntries(ListChoiceDialog& dialog, int count)
{
    for (int i = 0; i < count; ++i)
        dialog.addListEntry(String("Entry " + std::to_string(i)), static_cast<ListChoiceDialog::Value>(i), false);
}

std::vector<std::string> texts(const std::vector<ListChoiceDialog::Choice>& choices)
{
    std::vector<std::string> result;
    for (const auto& choice : choices) result.push_back(choice.text.toUTF8());
    return result;
}

} // namespace

TEST_F(ListChoice, SingleChoiceIsExclusiveAndRefusesAnEmptyPick)
{
    ListChoiceDialog dialog(window, String(u"Buy Shares"), String(u"Select the portfolio."), false);
    for (int i = 0; i < 6; ++i)
        dialog.addListEntry(String("Portfolio " + std::to_string(i)), static_cast<ListChoiceDialog::Value>(100 + i),
                            i == 2 || i == 5);
    EXPECT_EQ(dialog.radioButtons.size(), 6u) << "a single choice shows radio buttons";
    EXPECT_TRUE(dialog.buttons.empty());
    EXPECT_EQ(checkedEntries(dialog), std::vector<size_t>{2}) << "only the first entry asked to start checked";
    EXPECT_EQ(dialog.firstChoice(), nullptr) << "nothing is chosen before OK";

    std::vector<size_t> afterFirstClick, afterSecondClick;
    ModalDriver driver(app);
    driver.then([&](FX::FXTopWindow& modal) {
        click(dialog.radioButtons[4]);
        afterFirstClick = checkedEntries(dialog);
        click(dialog.radioButtons[4]);
        afterSecondClick = checkedEntries(dialog);
        ModalDriver::press(modal, "OK");
    });
    EXPECT_EQ(dialog.execute(), 1u);
    EXPECT_EQ(afterFirstClick, std::vector<size_t>{4});
    EXPECT_EQ(afterSecondClick, std::vector<size_t>{4}) << "clicking the chosen entry again keeps it chosen";
    ASSERT_NE(dialog.firstChoice(), nullptr);
    EXPECT_EQ(dialog.firstChoice()->value, 104u);

    // With no entry chosen at the start, OK is refused until one is.
    ListChoiceDialog unchosen(window, String(u"Buy Shares"), String(u"Select the portfolio."), false);
    for (int i = 0; i < 6; ++i)
        unchosen.addListEntry(String("Portfolio " + std::to_string(i)), static_cast<ListChoiceDialog::Value>(100 + i),
                              false);
    bool openAfterRefusal = false;
    driver.then([&](FX::FXTopWindow& modal) {
        ModalDriver::press(modal, "OK");
        openAfterRefusal = modal.shown();
        click(unchosen.radioButtons[3]);
        ModalDriver::press(modal, "OK");
    });
    EXPECT_EQ(unchosen.execute(), 1u);
    EXPECT_TRUE(openAfterRefusal);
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
    for (const char16_t* text : {u"Code", u"Name", u"Price", u"Value"}) dialog.addListEntry(String(text), 0, true);
    EXPECT_EQ(checkedEntries(dialog), (std::vector<size_t>{0, 1, 2, 3})) << "every requested check is shown";
    bool openAfterRefusal = false;
    ModalDriver driver(app);
    driver.then([&](FX::FXTopWindow& modal) {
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
    EXPECT_EQ(texts(dialog.choices()), (std::vector<std::string>{"Code", "Price", "Value"}));
    EXPECT_EQ(dialog.firstChoice()->text, String(u"Code"));
}

TEST_F(ListChoice, CancelChoosesNothing)
{
    ListChoiceDialog dialog(window, String(u"T"), String(u"P"), false);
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
        dialog.addListEntry(String(u"One too many"), 100, true);
        FAIL() << "the 101st entry was taken";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message, String(u"ListChoiceDialog::addListEntry - more than 100 choices!"));
    }
    EXPECT_EQ(dialog.buttons.size(), 100u);
    EXPECT_EQ(dialog.listFrame->numChildren(), 100);
    EXPECT_EQ(dialog.buttons.back()->getSelector(), 162u);
}

TEST_F(ListChoice, AChoiceCarriesAPointerWhole)
{
    struct Portfolio { int id; } first{1}, second{2};
    ListChoiceDialog dialog(window, String(u"T"), String(u"P"), false);
    dialog.addListEntry(String(u"First"), reinterpret_cast<ListChoiceDialog::Value>(&first), false);
    dialog.addListEntry(String(u"Second"), reinterpret_cast<ListChoiceDialog::Value>(&second), true);
    ModalDriver driver(app);
    driver.then([](FX::FXTopWindow& modal) { ModalDriver::press(modal, "OK"); });
    ASSERT_EQ(dialog.execute(), 1u);
    EXPECT_EQ(reinterpret_cast<Portfolio*>(dialog.firstChoice()->value), &second);

    ListChoiceDialog wide(window, String(u"T"), String(u"P"), false);
    wide.addListEntry(String(u"Wide"), static_cast<ListChoiceDialog::Value>(0x123456789abcdef0ULL), true);
    driver.then([](FX::FXTopWindow& modal) { ModalDriver::press(modal, "OK"); });
    ASSERT_EQ(wide.execute(), 1u);
    EXPECT_EQ(wide.firstChoice()->value, static_cast<ListChoiceDialog::Value>(0x123456789abcdef0ULL));
}

TEST_F(ListChoice, EntriesWithTheSameTextKeepTheirOwnValues)
{
    ListChoiceDialog dialog(window, String(u"T"), String(u"P"), true);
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
    const int rowHeight = few.buttons[0]->getParent()->getDefaultHeight();
    EXPECT_EQ(few.scrollWindow->getHeight(), 3 * (rowHeight + 4) + 4);
    EXPECT_EQ(many.scrollWindow->getHeight(), ten.scrollWindow->getHeight());

    bool fewScrolls = true, manyScrolls = false, manyScrollsSideways = true;
    ModalDriver driver(app);
    driver
        .then([&](FX::FXTopWindow& modal) {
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
    EXPECT_EQ(longPrompt.scrollWindow->getWidth(), longPrompt.promptLabel->getDefaultWidth());

    ListChoiceDialog longEntry(window, String(u"T"), String(u"P"), true);
    addEntries(longEntry, 2);
    longEntry.addListEntry(longText, 3, false);
    EXPECT_EQ(longEntry.scrollWindow->getWidth(), longEntry.listFrame->getDefaultWidth() + 15);
    EXPECT_GT(longEntry.listFrame->getDefaultWidth(), longEntry.promptLabel->getDefaultWidth());
}
