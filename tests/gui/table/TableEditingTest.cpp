// Editing cells through real key presses: an editor opens only on editable
// cells, an accepted edit reaches the table once and rebuilds it, an
// abandoned one rebuilds without reaching it.
#include "support/GuiApplication.h"
#include "support/TestMainWindow.h"
#include "support/TableTestSupport.h"

#include <gtest/gtest.h>

#include <fxkeys.h>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

// Gives each test a shown table with two rows, ANZ at 0 and WES at 1, and the keyboard focus on
// it. The helpers press and type go through the window, so keys reach an editor the way a user's
// would.
class TableEditing : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        std::vector<ColumnDefinition> definitions = stockColumns();
        // Comment is hidden by default. Shown, it is the last column, and the tests reach it by
        // that position.
        definitions.back().defaultVisible = true; // Comment, editable, at position 6
        const String name = uniqueTableName("Editing");
        stocks = std::make_unique<ShownStocks>(window->contentFrame, name, definitions);
        stocks->add("ANZ", 30.0, 3).comment = str("first");
        stocks->add("WES", 10.0, 1);
        stocks->table->refresh();
        // Lets the window deal with what the refresh left waiting before the focus moves and keys
        // follow.
        processPendingEvents();
        table()->setFocus();
    }
    void TearDown() override
    {
        // Released before the base fixture is taken down, as the table was built inside the
        // window's contentFrame.
        stocks.reset();
        GuiTest::TearDown();
    }

    StockTable* table() { return stocks->table; }
    void press(FX::FXuint key, const char* text = "") { pressKey(window, key, text); }
    void type(const std::string& text) { typeKeys(window, text); }
    void goTo(int row, int column)
    {
        table()->setCurrentItem(row, column);
    }

    std::unique_ptr<ShownStocks> stocks;
};

} // namespace

TEST_F(TableEditing, ANonEditableCellOpensNoEditor)
{
    goTo(0, 1);
    press(FX::KEY_F2);
    EXPECT_FALSE(table()->isEditing());
    type("9");
    EXPECT_FALSE(table()->isEditing());
    // currentRow is set only while an edit is open, so null here shows that the refused start left
    // nothing behind.
    EXPECT_EQ(table()->currentRow, nullptr);
    EXPECT_STREQ(table()->getItemText(0, 1).text(), "30.00");
}

TEST_F(TableEditing, AnAcceptedEditReachesTheTableOnceAndRebuilds)
{
    // SetUp has already rebuilt the table, so the tests compare with a count taken at the start.
    const int rebuildsBefore = stocks->watcher.rebuilds;
    goTo(1, 6);
    press(FX::KEY_F2);
    ASSERT_TRUE(table()->isEditing());
    EXPECT_EQ(table()->currentRow, table()->getRow(str("WES")));
    EXPECT_EQ(table()->currentColumn, table()->getColumn(StockCells::comment));
    // The text mixes characters of one, two and three bytes in UTF-8. It has to come through the
    // editor, the record and the rebuilt cell unchanged.
    type("caf\xC3\xA9 \xC2\xA3\xE2\x82\xAC");
    press(FX::KEY_Return, "\r");
    EXPECT_FALSE(table()->isEditing());
    EXPECT_EQ(table()->edits, 1);
    EXPECT_EQ(table()->lastEditedText, str("caf\xC3\xA9 \xC2\xA3\xE2\x82\xAC"));
    EXPECT_EQ(stocks->records[1].comment, str("caf\xC3\xA9 \xC2\xA3\xE2\x82\xAC"));
    EXPECT_EQ(stocks->watcher.rebuilds, rebuildsBefore + 1);
    EXPECT_STREQ(table()->getItemText(1, 6).text(), "caf\xC3\xA9 \xC2\xA3\xE2\x82\xAC");
    EXPECT_EQ(table()->currentRow, nullptr);
    EXPECT_EQ(table()->currentColumn, nullptr);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(TableEditing, TypingIntoAnEditableCellStartsTheEdit)
{
    goTo(0, 6);
    // This key both opens the editor and becomes its first character. The result "xy" shows that
    // it was not lost and that the old text "first" was replaced.
    type("x");
    ASSERT_TRUE(table()->isEditing());
    type("y");
    press(FX::KEY_Return, "\r");
    EXPECT_EQ(table()->edits, 1);
    EXPECT_EQ(stocks->records[0].comment, str("xy"));
}

TEST_F(TableEditing, AnAbandonedEditRebuildsWithTheModelsText)
{
    const int rebuildsBefore = stocks->watcher.rebuilds;
    goTo(0, 6);
    press(FX::KEY_F2);
    type("changed");
    press(FX::KEY_Escape);
    EXPECT_FALSE(table()->isEditing());
    EXPECT_EQ(table()->edits, 0);
    EXPECT_EQ(stocks->watcher.rebuilds, rebuildsBefore + 1);
    // The text comes from the record, which the edit never reached, so the rebuild brings back
    // "first".
    EXPECT_STREQ(table()->getItemText(0, 6).text(), "first");
    EXPECT_EQ(table()->currentRow, nullptr);
}

// The toolkit cancels any edit when the table is resized, which every
// rebuild does: that must neither rebuild inside the rebuild nor leave the
// edit's row behind.
TEST_F(TableEditing, ARefreshDuringAnEditEndsItWithoutASecondRebuild)
{
    goTo(0, 6);
    press(FX::KEY_F2);
    ASSERT_TRUE(table()->isEditing());
    // Taken with the editor already open, so that a second rebuild started by the cancelled edit
    // would make the difference 2.
    const int rebuildsBefore = stocks->watcher.rebuilds;
    table()->refresh();
    EXPECT_EQ(stocks->watcher.rebuilds, rebuildsBefore + 1);
    EXPECT_FALSE(table()->isEditing());
    EXPECT_EQ(table()->currentRow, nullptr);
    EXPECT_EQ(table()->currentColumn, nullptr);
    // An editor that had outlived the refresh would accept its text on this key and raise edits to
    // 1.
    press(FX::KEY_Return, "\r");
    EXPECT_EQ(table()->edits, 0) << "nothing is left to accept";
}

TEST_F(TableEditing, ARefusedEditIsReportedAndKeepsTheTypedTextUntilTheNextRebuild)
{
    const int rebuildsBefore = stocks->watcher.rebuilds;
    goTo(1, 6);
    press(FX::KEY_F2);
    // StockTable::cellEdited throws on this text, and its message ends up in the box.
    type("refuse");
    press(FX::KEY_Return, "\r");
    // The edit did reach the table, so it counts although it was refused.
    EXPECT_EQ(table()->edits, 1);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.last().kind, MessageBoxSink::Kind::Error);
    EXPECT_EQ(boxes.last().text, str("Table::acceptInput failed Exception : StockTable::cellEdited - refused"));
    EXPECT_EQ(boxes.last().owner, window);
    // A rebuild here would wipe what the user typed, so a refused edit must not cause one.
    EXPECT_EQ(stocks->watcher.rebuilds, rebuildsBefore);
    EXPECT_STREQ(table()->getItemText(1, 6).text(), "refuse");
    table()->refresh();
    // The record never took the text: WES still has its empty comment, and the refresh shows that.
    EXPECT_STREQ(table()->getItemText(1, 6).text(), "");
}
