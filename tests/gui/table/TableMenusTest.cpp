// The menus of a table: right clicks on headers and cells, and the column
// menu's commands with the settings they write.
#include "gui/ListChoiceDialog.h"
#include "support/GuiApplication.h"
#include "support/ModalDriver.h"
#include "support/TestEnvironment.h"
#include "support/TestMainWindow.h"
#include "support/TableTestSupport.h"
#include "support/DialogTestSupport.h"

#include <gtest/gtest.h>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

// Shows a table with two rows and the six default columns. Menus and dialogs run inside the click
// or command that opens them, so each test queues its ModalDriver steps and box answers first.
class TableMenus : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // The column choices are stored under the table's name, so a fresh name keeps one test's
        // entries out of another's.
        name = uniqueTableName("Menus");
        stocks = std::make_unique<ShownStocks>(window->contentFrame, name);
        stocks->add("ANZ", 30.0, 3);
        stocks->add("WES", 10.0, 1);
        table()->refresh();
        processPendingEvents();
    }
    void TearDown() override
    {
        stocks.reset();
        GuiTest::TearDown();
    }

    StockTable* table() { return stocks->table; }
    FX::FXHeader* header() { return table()->getColumnHeader(); }
    void rightClickHeader(int x) { clickAt(header(), x, header()->getHeight() / 2, FX::RIGHTBUTTON); }
    // Works for both headers: along the column header the result is an x, along the row header a
    // y.
    int itemMiddle(FX::FXHeader* of, int item) { return of->getItemOffset(item) + of->getItemSize(item) / 2; }
    // Whether the column's entry exists in the table's section, and its value.
    bool hasChoice(const char* column) const
    {
        return Settings::application().exists(Settings::visibleColumn(name, str(column), true));
    }
    // Gives only the value. Whether an entry was written at all is for hasChoice to tell.
    unsigned choice(const char* column) const
    {
        return Settings::application().read(Settings::visibleColumn(name, str(column), true));
    }

    String name;
    std::unique_ptr<ShownStocks> stocks;
};

using Entries = std::vector<FX::FXString>;

} // namespace

TEST_F(TableMenus, TheColumnMenuHidesTheClickedColumnAfterAsking)
{
    Entries entries;
    FX::FXPoint shownAt;
    ModalDriver driver(app);
    driver.thenPopup([&](FX::FXPopup& menu) {
        entries = ModalDriver::entries(menu);
        shownAt = FX::FXPoint(static_cast<FX::FXshort>(menu.getX()), static_cast<FX::FXshort>(menu.getY()));
        ModalDriver::choose(menu, "Remove column \"Price\"");
    });
    // Answers the question that follows the menu's choice. It has to be set before the click,
    // which returns only when both are done.
    boxes.answer(true);
    FX::FXint rootX = 0, rootY = 0;
    // The popup's position is in root window coordinates, so the clicked point is converted to
    // them. This comes before the click, because removing the column moves the header's items.
    header()->translateCoordinatesTo(rootX, rootY, app->getRootWindow(), itemMiddle(header(), 1),
                                     header()->getHeight() / 2);
    rightClickHeader(itemMiddle(header(), 1));
    EXPECT_EQ(entries, (Entries{"Remove column \"Price\"", "Select columns...", "Reset columns to defaults"}));
    EXPECT_EQ(shownAt.x, rootX) << "the menu opens at the pointer";
    EXPECT_EQ(shownAt.y, rootY);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.last().kind, MessageBoxSink::Kind::Question);
    EXPECT_EQ(boxes.last().text, str("Do you want to hide column \"Price\"?"));
    EXPECT_EQ(boxes.last().owner, table());
    // Price is gone, and Comment is missing because it is hidden by default.
    EXPECT_EQ(columnHeaderTexts(*table()), (std::vector<std::string>{"Code", "Value", "Held", "Trades", "Bought"}));
    EXPECT_TRUE(hasChoice("Price"));
    EXPECT_EQ(choice("Price"), 0u);
    EXPECT_FALSE(hasChoice("Code")) << "hiding writes only the hidden column's entry";
    EXPECT_EQ(table()->currentColumn, nullptr) << "the model was reloaded";

    // Answering No leaves everything as it is.
    ModalDriver again(app);
    again.thenPopup([](FX::FXPopup& menu) { ModalDriver::choose(menu, "Remove column \"Code\""); });
    boxes.answer(false);
    rightClickHeader(itemMiddle(header(), 0));
    EXPECT_FALSE(hasChoice("Code"));
    // Still the five columns left by the first removal.
    EXPECT_EQ(table()->getNumColumns(), 5);
}

TEST_F(TableMenus, RightClicksPastTheColumnsOpenNoMenuAndASingleColumnCannotGo)
{
    // Makes the table note the click in columnMenus and open no popup, so no driver step is needed
    // for these clicks.
    table()->recordColumnMenus = true;
    rightClickHeader(itemMiddle(header(), 2));
    // Item 5 is the last of the six columns, so this point lies 40 pixels past its right edge.
    rightClickHeader(header()->getItemOffset(5) + header()->getItemSize(5) + 40);
    ASSERT_EQ(table()->columnMenus.size(), 1u) << "past the last column nothing opens";
    EXPECT_EQ(table()->columnMenus[0].column, table()->getColumn(StockCells::value));
    EXPECT_EQ(table()->columnMenus[0].row, nullptr);

    // Hides all the default columns but Code, leaving the single column the rest of the test is
    // about.
    for (const char* column : {"Price", "Value", "Held", "Trades", "Bought"})
        Settings::application().write(Settings::visibleColumn(name, str(column), true), 0u);
    table()->refresh();
    ASSERT_EQ(table()->getNumColumns(), 1);
    // From here on real popups open, and the driver reads and dismisses them.
    table()->recordColumnMenus = false;
    Entries single, noColumn;
    ModalDriver driver(app);
    driver.thenPopup([&](FX::FXPopup& menu) {
        single = ModalDriver::entries(menu);
        ModalDriver::dismiss(menu);
    });
    driver.thenPopup([&](FX::FXPopup& menu) {
        noColumn = ModalDriver::entries(menu);
        ModalDriver::dismiss(menu);
    });
    rightClickHeader(itemMiddle(header(), 0));
    // A click with neither row nor column, which leaves the menu no column to name in a remove
    // entry.
    table()->showColumnMenu(TableClick{100, 100, nullptr, nullptr});
    EXPECT_EQ(single, (Entries{"Select columns...", "Reset columns to defaults"}));
    EXPECT_EQ(noColumn, (Entries{"Select columns...", "Reset columns to defaults"}));
    // The menu no longer offers the removal, so the column is set by hand and the command sent
    // directly. This shows that the command itself refuses to remove the last column.
    table()->currentColumn = table()->getColumnAt(0);
    table()->handle(table(), FXSEL(FX::SEL_COMMAND, Table::ID_REMOVE_COLUMN), nullptr);
    EXPECT_TRUE(boxes.shown().empty()) << "the last column is not even asked about";
    EXPECT_EQ(table()->getNumColumns(), 1);
}

TEST_F(TableMenus, ChoosingColumnsWritesEveryColumnAndShowsTheChoice)
{
    std::vector<std::string> offered;
    std::vector<bool> ticked;
    ModalDriver driver(app);
    // Choosing this entry opens the dialog, so the popup step has to be queued ahead of the dialog
    // step.
    driver.thenPopup([](FX::FXPopup& menu) { ModalDriver::choose(menu, "Select columns..."); });
    driver.then([&](FX::FXTopWindow& modal) {
        // The cast to a reference throws if another kind of dialog has opened, before its buttons
        // are touched.
        ListChoiceDialog& dialog = dynamic_cast<ListChoiceDialog&>(modal);
        EXPECT_STREQ(dialog.getTitle().text(), "Choose Columns");
        EXPECT_TRUE(ModalDriver::hasLabel(dialog, "Select the columns you wish to view on this table."));
        // The ticks are noted before the clicks below change them, so they show the state the
        // dialog opened with.
        for (FX::FXCheckButton* button : dialog.buttons) {
            offered.push_back(button->getText().text());
            ticked.push_back(button->getCheck());
        }
        click(dialog.buttons[3]); // Held off
        click(dialog.buttons[6]); // Comment on
        ModalDriver::press(modal, "OK");
    });
    rightClickHeader(itemMiddle(header(), 0));
    EXPECT_EQ(offered, (std::vector<std::string>{"Code", "Price", "Value", "Held", "Trades", "Bought", "Comment"}));
    EXPECT_EQ(ticked, (std::vector<bool>{true, true, true, true, true, true, false}));
    // Columns nobody touched get an entry too, unlike hiding one column from the menu, which
    // writes just that one.
    for (const char* column : {"Code", "Price", "Value", "Trades", "Bought", "Comment"}) {
        EXPECT_TRUE(hasChoice(column)) << column;
        EXPECT_EQ(choice(column), 1u) << column;
    }
    EXPECT_EQ(choice("Held"), 0u);
    EXPECT_EQ(columnHeaderTexts(*table()),
              (std::vector<std::string>{"Code", "Price", "Value", "Trades", "Bought", "Comment"}));

    // Cancel writes nothing.
    Settings::application().removeSection(Settings::visibleColumnsSection(name));
    ModalDriver cancel(app);
    cancel.then([](FX::FXTopWindow& modal) { ModalDriver::press(modal, "Cancel"); });
    // Sent directly, the command opens the dialog without the menu, so a single driver step is
    // enough. The section was removed above, so anything Cancel wrote would bring it back.
    table()->handle(table(), FXSEL(FX::SEL_COMMAND, Table::ID_SELECT_COLUMNS), nullptr);
    EXPECT_FALSE(Settings::application().sectionExists(Settings::visibleColumnsSection(name)));
}

TEST_F(TableMenus, ResetWritesEveryDefaultAndReachesTheSettingsFile)
{
    Settings settings = Settings::application();
    // Both choices go against the defaults, Comment shown and Code hidden, so a reset has
    // something to turn round in each direction.
    settings.write(Settings::visibleColumn(name, str("Comment"), false), 1u);
    settings.write(Settings::visibleColumn(name, str("Code"), true), 0u);
    table()->refresh();
    boxes.answer(false);
    table()->handle(table(), FXSEL(FX::SEL_COMMAND, Table::ID_RESET_COLUMNS), nullptr);
    EXPECT_EQ(boxes.last().text, str("Do you want to reset columns to default?"));
    EXPECT_EQ(choice("Code"), 0u) << "No changes nothing";
    boxes.answer(true);
    table()->handle(table(), FXSEL(FX::SEL_COMMAND, Table::ID_RESET_COLUMNS), nullptr);
    for (const char* column : {"Code", "Price", "Value", "Held", "Trades", "Bought"}) EXPECT_EQ(choice(column), 1u);
    EXPECT_EQ(choice("Comment"), 0u);
    EXPECT_EQ(columnHeaderTexts(*table()),
              (std::vector<std::string>{"Code", "Price", "Value", "Held", "Trades", "Bought"}));

    // The file is read from disk next, so the settings held in memory have to be written first.
    settings.writeOut();
    const std::string file = readFile(testHome() + "/.foxrc/Brindlemoor/Korvel");
    const std::string section = "[" + Settings::visibleColumnsSection(name) + "]";
    ASSERT_NE(file.find(section), std::string::npos) << file;
    // Cuts off what stands before this table's section, so that entries of earlier sections with
    // the same column names cannot satisfy the checks.
    const std::string entries = file.substr(file.find(section));
    EXPECT_NE(entries.find("Comment=0"), std::string::npos);
    EXPECT_NE(entries.find("Code=1"), std::string::npos);
    EXPECT_NE(file.find("[Upgrades]"), std::string::npos);
}

TEST_F(TableMenus, ARightClickOnARowHeaderSelectsTheRowBeforeItsMenu)
{
    FX::FXHeader* rows = table()->getRowHeader();
    // Clicks the middle of the header of row 1, which holds WES.
    clickAt(rows, rows->getWidth() / 2, itemMiddle(rows, 1), FX::RIGHTBUTTON);
    ASSERT_EQ(table()->rowMenus.size(), 1u);
    EXPECT_EQ(table()->rowMenus[0].row, table()->getRow(str("WES")));
    EXPECT_EQ(table()->rowMenus[0].column, nullptr);
    EXPECT_TRUE(table()->isRowSelected(1));
    // Measured from the bottom edge of the last row, so the click lands in the row header's empty
    // part. The count stays at the 1 from the first click.
    clickAt(rows, rows->getWidth() / 2, rows->getItemOffset(1) + rows->getItemSize(1) + 30, FX::RIGHTBUTTON);
    EXPECT_EQ(table()->rowMenus.size(), 1u) << "below the last row nothing opens";
}

TEST_F(TableMenus, ARightClickBelowTheRowsClearsTheSelectionAndOpensNothing)
{
    // Row 0 is selected while the first click goes to row 1, so a click that moved or cleared the
    // selection would be noticed.
    table()->selectRow(0);
    const int x = table()->getColumnX(1) + 5;
    clickAt(table(), x, table()->getRowY(1) + 2, FX::RIGHTBUTTON);
    EXPECT_TRUE(table()->isRowSelected(0)) << "a click in a cell opens no menu and keeps the selection";
    // The same x as before, but 20 pixels under the last row: here the selection goes, and still
    // no row menu opens.
    clickAt(table(), x, table()->getRowY(1) + table()->getRowHeight(1) + 20, FX::RIGHTBUTTON);
    EXPECT_FALSE(table()->isAnythingSelected());
    EXPECT_TRUE(table()->rowMenus.empty());
}
