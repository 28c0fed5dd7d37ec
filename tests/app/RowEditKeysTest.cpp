// A record edited from its row's menu by keyboard alone, under a real window
// manager: Tab to the table, the arrows to the row, the Menu key, "e" for the
// edit, and Return in its dialog. The table then stands on the edited row with
// the keys, so the next Menu opens that row's menu again, not another's (whose
// "Delete from records!" a user would not expect there). Each table with an
// edit command, over the records of the command matrix; keys go through the X
// server (XTEST) to wherever it sends them.
#include "CommandMatrix.h"

#include "gui/DialogKeys.h"
#include "support/OnDesktop.h"

#include <gtest/gtest.h>

#include <string>

// After the test library: X's macros (None, Bool) would break its headers.
#include "support/RealInput.h"

#include <X11/X.h>
#include <X11/keysym.h>

using namespace Korvel;
using namespace Korvel::Test;
using namespace Korvel::Test::Matrix;

namespace {

const State fullRecords{"FullRecords", Contents{}};

// How long the edit, with its dialog and boxes, may take.
const int editWithinMs = 60000;

class RowEditKeys : public OnDesktop<MatrixFixture>, public ::testing::WithParamInterface<const char*>
{
protected:
    const State& state() const override { return fullRecords; }

    void tabTo(FX::FXWindow* widget)
    {
        for (int press = 0; press < 40 && !widget->hasFocus(); ++press) pressKey(XK_Tab);
        ASSERT_TRUE(processEventsUntil([widget] { return widget->hasFocus(); }, 2000))
            << "Tab never reaches the " << widget->getClassName();
    }

    // The Menu key where the focus stands: the entries of the menu it opens
    // (those of a row name it), which is then chosen from by the letter given
    // or closed by Escape.
    std::string menuKey(unsigned long letter = XK_Escape)
    {
        std::string texts;
        bool opened = false;
        ModalDriver driver(app, editWithinMs);
        driver.thenPopup([&](FX::FXPopup& menu) {
            opened = true;
            for (const FX::FXString& entry : ModalDriver::entries(menu)) texts += std::string("[") + entry.text() + "]";
            pressKey(letter);
        });
        pressKey(XK_Menu);
        processEventsUntil([&opened] { return opened; }, 5000);
        return texts;
    }
};

const ItemKind& itemKindNamed(const std::string& name)
{
    for (const ItemKind& kind : itemKinds)
        if (kind.name == name) return kind;
    throw std::logic_error("no item kind " + name);
}

} // namespace

TEST_P(RowEditKeys, AfterAnEditFromItsRowMenuTheTableStandsOnTheEditedRow)
{
    shownKind = &itemKindNamed(GetParam());
    ASSERT_NO_FATAL_FAILURE(start());
    InvestmentTreeItem* item = startOver();
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(processEventsUntil([this] { return inputFocus() == window->id(); }, 10000));
    Table* table = tableIn(item->panel());
    ASSERT_NE(table, nullptr);
    int rows = 0;
    while (table->getRowAt(rows)) ++rows;
    ASSERT_GE(rows, 2) << "the table shows too few rows";
    // The last row: not the one a table falls back to.
    const int edited = rows - 1;
    const String key = table->getRowAt(edited)->key;
    tabTo(table);
    pressKey(XK_Home, ControlMask);
    for (int down = 0; down < edited; ++down) pressKey(XK_Down);
    ASSERT_TRUE(processEventsUntil([&] { return table->getCurrentRow() == edited; }, 5000));

    const std::string rowMenu = menuKey();
    ASSERT_NE(rowMenu.find("[Edit "), std::string::npos) << "the row's menu holds no edit: " << rowMenu;
    {
        TimerAnsweredBoxes boxes(app);
        boxes.answerEveryQuestion(true);
        ModalDriver driver(app, editWithinMs);
        driver.then([](FX::FXTopWindow& dialog) {
            if (!awaitInputFocus(dialog.id())) ADD_FAILURE() << "the edit never got the keyboard";
            pressKey(XK_Return);
            if (!processEventsUntil([&dialog] { return !dialog.shown(); }, 10000)) {
                ADD_FAILURE() << "Return did not close \"" << dialog.getTitle().text() << "\"";
                ModalDriver::close(dialog);
            }
        });
        menuKey(XK_e);
        processEventsUntil([&driver] { return driver.remainingSteps() == 0; }, editWithinMs);
        expectNoFailureBox(boxes.lines(), "the edit");
    }
    processEventsUntil([this] { return inputFocus() == window->id(); }, 10000);
    processPendingEvents();

    // The table of the item shown now: an item a change of the records made anew has a new one.
    ASSERT_NE(shownItem(), nullptr);
    table = tableIn(shownItem()->panel());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(DialogKeys::focusedWidget(window), table) << "the keys are on "
                                                        << DialogKeys::focusedWidget(window)->getClassName();
    ASSERT_GE(table->getCurrentRow(), 0);
    ASSERT_NE(table->getRowAt(table->getCurrentRow()), nullptr);
    EXPECT_EQ(table->getCurrentRow(), edited);
    EXPECT_EQ(table->getRowAt(table->getCurrentRow())->key.toUTF8(), key.toUTF8());
    EXPECT_EQ(menuKey(), rowMenu) << "the next Menu opens another row's menu";
}

INSTANTIATE_TEST_SUITE_P(EveryTableWithAnEdit, RowEditKeys,
                         ::testing::Values("Holding", "SharesSold", "Dividends", "CashReserve"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
