// The keys on a table's row, kept while the rows are made anew, by keyboard
// alone under a real window manager: Tab to the table, the arrows to the row,
// then a record edited from the row's menu (the Menu key, "e" for the edit,
// Return in its dialog), or the views made anew by Options (Alt+T, "o",
// Return). The table then stands on the same row with the keys, so the next
// Menu opens that row's menu again, not another's (whose "Delete from
// records!" a user would not expect there). Over the records of the command
// matrix; keys go through the X server (XTEST) to wherever it sends them.
//
// The rows' records are made anew in blocks just freed: a place named by an
// address would land on another row where the allocator hands those blocks
// out again, so these tests require that it does (under AddressSanitizer they
// run without its quarantine, support/reused-blocks.cmake).

#include "CommandMatrix.h"

#include "gui/DialogKeys.h"
#include "support/FreedBlocks.h"
#include "support/OnDesktop.h"
#include "support/Precondition.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// After the test library: X's macros (None, Bool) would break its headers.
#include "support/RealInput.h"

#include <X11/X.h>
#include <X11/keysym.h>

namespace Korvel::Test::Matrix {

namespace {

// How long the edit or the options, with their dialogs and boxes, may take.
const int editWithinMs = 60000;

// The row the keys were put on: the last of its table, not the one a table
// falls back to; the entries of its menu.
struct KeyedRow
{
    int position = -1;
    String key;
    std::string menu;
};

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

    // The window over the records, showing the item of the test's kind, with
    // the keys on the last row of its table and that row's menu opened and
    // closed once.
    void keysOnTheLastRow(KeyedRow& keyed)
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
        keyed.position = rows - 1;
        keyed.key = table->getRowAt(keyed.position)->key;
        ASSERT_NO_FATAL_FAILURE(tabTo(table));
        pressKey(XK_Home, ControlMask);
        for (int down = 0; down < keyed.position; ++down) pressKey(XK_Down);
        ASSERT_TRUE(processEventsUntil([&] { return table->getCurrentRow() == keyed.position; }, 5000));
        keyed.menu = menuKey();
    }

    // The dialog that the keys open answered by Return, with every question
    // answered Yes and no failure shown.
    void returnInTheDialogOpenedBy(const std::function<void()>& keys, const char* what)
    {
        TimerAnsweredBoxes boxes(app);
        boxes.answerEveryQuestion(true);
        ModalDriver driver(app, editWithinMs);
        driver.then([](FX::FXTopWindow& dialog) {
            if (!awaitInputFocus(dialog.id())) ADD_FAILURE() << "the dialog never got the keyboard";
            pressKey(XK_Return);
            if (!processEventsUntil([&dialog] { return !dialog.shown(); }, 10000)) {
                ADD_FAILURE() << "Return did not close \"" << dialog.getTitle().text() << "\"";
                ModalDriver::close(dialog);
            }
        });
        keys();
        processEventsUntil([&driver] { return driver.remainingSteps() == 0; }, editWithinMs);
        expectNoFailureBox(boxes.lines(), what);
    }

    // The table of the item shown now (an item a change of the records made
    // anew has a new one) has the keys on the same row, whose menu the next
    // Menu opens.
    void expectKeysStillOn(const KeyedRow& keyed)
    {
        processEventsUntil([this] { return inputFocus() == window->id(); }, 10000);
        processPendingEvents();
        ASSERT_NE(shownItem(), nullptr);
        Table* table = tableIn(shownItem()->panel());
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(DialogKeys::focusedWidget(window), table)
            << "the keys are on " << DialogKeys::focusedWidget(window)->getClassName();
        ASSERT_GE(table->getCurrentRow(), 0);
        ASSERT_NE(table->getRowAt(table->getCurrentRow()), nullptr);
        EXPECT_EQ(table->getCurrentRow(), keyed.position);
        EXPECT_EQ(table->getRowAt(table->getCurrentRow())->key.toUTF8(), keyed.key.toUTF8());
        EXPECT_EQ(menuKey(), keyed.menu) << "the next Menu opens another row's menu";
    }

    static const ItemKind& itemKindNamed(const std::string& name)
    {
        for (const ItemKind& kind : itemKinds)
            if (kind.name == name) return kind;
        throw std::logic_error("no item kind " + name);
    }
};

// The views made anew by Options, over each table with a row menu whose rows
// stand on records made anew with it.
class ViewsMadeAnewKeys : public RowEditKeys
{
};

// The views made anew over records changed under them, as the wizard's sale
// leaves them: the keys on the second of three parcels bought on one day, the
// holding's first parcels sold whole.
class ViewsMadeAnewAfterASale : public RowEditKeys
{
protected:
    // The display position of the row whose first column (the number) shows the text; -1 for none.
    static int positionOf(const Table& table, const std::string& text)
    {
        for (int position = 0; position < table.getNumRows(); ++position)
            if (table.getItemText(position, 0).text() == text) return position;
        return -1;
    }
};

} // namespace

TEST_P(RowEditKeys, AfterAnEditFromItsRowMenuTheTableStandsOnTheEditedRow)
{
    REQUIRE_PRECONDITION(freedBlocksAreReused()) << "a sanitizer's quarantine holds freed blocks back";
    KeyedRow keyed;
    ASSERT_NO_FATAL_FAILURE(keysOnTheLastRow(keyed));
    ASSERT_NE(keyed.menu.find("[Edit "), std::string::npos) << "the row's menu holds no edit: " << keyed.menu;
    returnInTheDialogOpenedBy([this] { menuKey(XK_e); }, "the edit");
    expectKeysStillOn(keyed);
}

INSTANTIATE_TEST_SUITE_P(EveryTableWithAnEdit, RowEditKeys,
                         ::testing::Values("Holding", "SharesSold", "Dividends", "CashReserve"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST_P(ViewsMadeAnewKeys, AfterOptionsTheTableMadeAnewStandsOnTheSameRow)
{
    REQUIRE_PRECONDITION(freedBlocksAreReused()) << "a sanitizer's quarantine holds freed blocks back";
    KeyedRow keyed;
    ASSERT_NO_FATAL_FAILURE(keysOnTheLastRow(keyed));
    returnInTheDialogOpenedBy(
        [] {
            pressKey(XK_t, Mod1Mask);
            pressKey(XK_o);
        },
        "Options");
    expectKeysStillOn(keyed);
}

INSTANTIATE_TEST_SUITE_P(EveryTableOfRecordsMadeAnew, ViewsMadeAnewKeys,
                         ::testing::Values("SharesHeld", "Holding", "SharesSold", "Watchlist"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST_P(ViewsMadeAnewAfterASale, TheKeysStayOnTheirParcelWhenEarlierOnesOfItsDayAreSold)
{
    shownKind = &itemKindNamed(GetParam());
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NE(startOver(), nullptr);
    SharePortfolioUser* user = window->m_portfolioUsers.at(String(mainPortfolio)).get();
    {
        // Beside the holding's 100 of 40 and of 39 days ago, 50 and 30 more of 39 days ago.
        MainMutex::Lock lock(mainMutex());
        for (const double number : {50.0, 30.0})
            user->addBuyEvent(String(targetCode), daysAgo(39), number, 2.0, 0, String());
        window->refreshViews(true);
    }
    processPendingEvents();
    ASSERT_TRUE(processEventsUntil([this] { return inputFocus() == window->id(); }, 10000));
    ASSERT_NE(shownItem(), nullptr);
    Table* table = tableIn(shownItem()->panel());
    ASSERT_NE(table, nullptr);
    const int keyed = positionOf(*table, "50.00");
    ASSERT_GE(keyed, 0) << "no row of the parcel of 50";
    ASSERT_NO_FATAL_FAILURE(tabTo(table));
    pressKey(XK_Home, ControlMask);
    for (int down = 0; down < keyed; ++down) pressKey(XK_Down);
    ASSERT_TRUE(processEventsUntil([&] { return table->getCurrentRow() == keyed; }, 5000));

    {
        MainMutex::Lock lock(mainMutex());
        user->sellShares(String(targetCode), daysAgo(1), 200, 2.0, 0, true, String());
        window->refreshViews(true);
    }
    processPendingEvents();
    ASSERT_NE(shownItem(), nullptr);
    table = tableIn(shownItem()->panel());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(DialogKeys::focusedWidget(window), table)
        << "the keys are on " << DialogKeys::focusedWidget(window)->getClassName();
    ASSERT_GE(table->getCurrentRow(), 0);
    EXPECT_EQ(table->getItemText(table->getCurrentRow(), 0).text(), std::string("50.00"));
    EXPECT_EQ(table->getCurrentRow(), positionOf(*table, "50.00"));
}

INSTANTIATE_TEST_SUITE_P(TheParcelsOfAHolding, ViewsMadeAnewAfterASale, ::testing::Values("Holding"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace Korvel::Test::Matrix
