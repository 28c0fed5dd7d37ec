// The table on the screen: what a rebuild shows, sizes, ordering by clicks,
// cell colours and header help. Real widgets under Xvfb.
#include "foundation/Platform.h"
#include "gui/MainWindow.h"
#include "support/GuiApplication.h"
#include "support/TestMainWindow.h"
#include "gui/table/TableItem.h"
#include "support/TableTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

using TableView = GuiTest;

// The middle of a header item, in the header's coordinates.
int headerItemMiddle(FX::FXHeader* header, int item)
{
    // Half the width is added to the left edge, so an item at offset 60 that is 40 wide gives 80.
    return header->getItemOffset(item) + header->getItemSize(item) / 2;
}

// A colour as three channels of 0 to 255. A failed read of the screen is -1 in all three, which
// equals no real colour, so a comparison with an expected colour then fails.
struct Rgb
{
    int red, green, blue;
    bool operator==(const Rgb& other) const { return red == other.red && green == other.green && blue == other.blue; }
};

// GoogleTest finds this operator through the type's namespace and prints the channels of a
// mismatch as numbers instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Rgb& colour)
{
    return out << "(" << colour.red << ", " << colour.green << ", " << colour.blue << ")";
}

// The colour the X server shows at a point of the widget.
Rgb screenColourAt(FX::FXWindow* widget, int x, int y)
{
    FX::FXApp* app = widget->getApp();
    Display* display = static_cast<Display*>(app->getDisplay());
    // Sends the queued drawing requests and waits until the server has handled them, so the pixel
    // read next includes them. False leaves received events in the queue.
    XSync(display, False);
    XImage* image = XGetImage(display, widget->id(), x, y, 1, 1, AllPlanes, ZPixmap);
    // XGetImage gives null when it fails, and there is then nothing to destroy.
    if (!image) return {-1, -1, -1};
    const unsigned long pixel = XGetPixel(image, 0, 0);
    // The shifts expect red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7. A pixel of
    // 0xFFAFAF becomes 255, 175, 175; a display with another pixel layout would need other shifts.
    const Rgb colour{int((pixel & image->red_mask) >> 16), int((pixel & image->green_mask) >> 8),
                     int(pixel & image->blue_mask)};
    // Frees the pixel data together with the image structure.
    XDestroyImage(image);
    return colour;
}

// A point in the background of a cell, clear of its text, in the table's
// coordinates (where the toolkit places its rows and columns).
FX::FXPoint cellBackground(FX::FXTable* table, int row, int column)
{
    // Three pixels right and two down from the cell's corner. FXPoint holds shorts, hence the
    // casts.
    return FX::FXPoint(static_cast<FX::FXshort>(table->getColumnX(column) + 3),
                       static_cast<FX::FXshort>(table->getRowY(row) + 2));
}

// Brings the widget's present state onto the screen before a pixel is read. Layout comes first
// because it places the cells; raising matters because the contents of a covered window area are
// undefined to XGetImage. The repaint then draws what is still marked dirty, and flush(true) waits
// for the server.
void showPainted(FX::FXWindow* widget)
{
    widget->getShell()->layout();
    widget->getShell()->raise();
    processPendingEvents();
    widget->repaint();
    widget->getApp()->flush(true);
}

} // namespace

TEST_F(TableView, ARebuildShowsTheChosenColumnsAndEveryRowInKeyOrder)
{
    // The records go in as WES, ANZ, 10, 9, so rows left in the order of adding would not pass the
    // check of the row headers.
    ShownStocks stocks(window->contentFrame, uniqueTableName("View"));
    stocks.add("WES", 40.5, 100);
    stocks.add("ANZ", 2.341, 3.5).trades = 4;
    stocks.add("10", 1.5, 0);
    stocks.add("9", 0.1234, 7);
    StockTable* table = stocks.table;
    table->refresh();
    EXPECT_EQ(table->getNumRows(), 4);
    EXPECT_EQ(table->getNumColumns(), 6) << "Comment is hidden by default";
    EXPECT_EQ(columnHeaderTexts(*table),
              (std::vector<std::string>{"Code", "Price", "Value", "Held", "Trades", "Bought"}));
    EXPECT_EQ(rowHeaderTexts(*table), (std::vector<std::string>{"10", "9", "ANZ", "WES"})) << "10 before 9 as text";
    // Indexed by row, then column, in screen positions: row 2 is ANZ, although it was added
    // second.
    const auto texts = widgetTexts(*table);
    EXPECT_EQ(texts[2][0], "ANZ");
    // A price that needs more than two decimals shows four, as 2.341 does here and 0.1234 below,
    // while 1.5 shows two.
    EXPECT_EQ(texts[2][1], "2.3410");
    EXPECT_EQ(texts[2][3], "3.50");
    EXPECT_EQ(texts[2][4], "4");
    EXPECT_EQ(texts[0][1], "1.50");
    EXPECT_EQ(texts[1][1], "0.1234");
    EXPECT_EQ(table->getItem(0, 0)->getJustify(), FX::FXTableItem::LEFT);
    EXPECT_EQ(table->getItem(0, 1)->getJustify(), FX::FXTableItem::RIGHT);
    EXPECT_EQ(table->getItem(0, 4)->getJustify(), 0u) << "centred";
    // Each header item is expected to carry its Column, which ties a position on the screen to the
    // model's column. Price stands at position 1.
    EXPECT_EQ(table->getColumnHeader()->getItemData(1), table->getColumn(StockCells::price));
    EXPECT_EQ(table->getRowAt(2)->key, str("ANZ"));
    EXPECT_TRUE(table->isEditable()) << "an editable column counts while hidden";
    // One rebuild is the fill when the table is first shown and one is the refresh; adding the
    // four records causes none by itself.
    EXPECT_EQ(stocks.watcher.rebuilds, 2);
}

TEST_F(TableView, RowsAndColumnsAreSizedToTheirTextsInTheTablesFonts)
{
    // The expected sizes are measured with the table's own fonts, so the test does not depend on
    // which fonts the display has.
    ShownStocks stocks(window->contentFrame, uniqueTableName("View"));
    stocks.add("WESTFIELDS", 40.5, 100);
    stocks.add("A", 123456.789, 1);
    StockTable* table = stocks.table;
    table->refresh();
    FX::FXFont* font = table->getFont();
    FX::FXFont* rowFont = table->getRowHeader()->getFont();
    EXPECT_EQ(font, window->normalFont);
    // The margin is 20 pixels on top of the longest key. Row headers have their own font, so it is
    // that one which measures here.
    EXPECT_EQ(table->getRowHeaderWidth(), rowFont->getTextWidth("WESTFIELDS") + 20);
    for (int row = 0; row < 2; ++row) EXPECT_EQ(table->getRowHeight(row), rowFont->getFontHeight() + 6);
    EXPECT_EQ(table->getColumnWidth(0), font->getTextWidth("WESTFIELDS") + 20) << "the widest cell";
    EXPECT_EQ(table->getColumnWidth(4), font->getTextWidth("Trades") + 20) << "the header is wider than 0";
    // 123456.789 is shown with four decimals, and that text, wider than the header "Price", sets
    // the width.
    EXPECT_EQ(table->getColumnWidth(1), font->getTextWidth("123456.7890") + 20);
    // No side flag is set on a header, not even on Price, whose cells are aligned to the right:
    // header texts are centred.
    for (int column = 0; column < table->getNumColumns(); ++column)
        EXPECT_EQ(table->getColumnHeader()->getItemJustify(column), 0u);

    Column* value = table->getColumn(StockCells::value);
    EXPECT_EQ(value->width(), table->getColumnWidth(2));
    // The edge is the sum of what stands to the left plus 6. With a row header of 100 and columns
    // of 80 and 60, Value starts at 246 and Code at 106.
    EXPECT_EQ(value->leftEdge(), table->getRowHeaderWidth() + table->getColumnWidth(0) + table->getColumnWidth(1) + 6);
    EXPECT_EQ(table->getColumn(StockCells::code)->leftEdge(), table->getRowHeaderWidth() + 6);
    // A hidden column has no place in the widget, so both its width and its edge are zero.
    EXPECT_EQ(table->getColumn(StockCells::comment)->width(), 0) << "hidden";
    EXPECT_EQ(table->getColumn(StockCells::comment)->leftEdge(), 0);
}

TEST_F(TableView, AnEmptyTableHasANarrowRowHeaderAndATableSizedToContentIsOnlyItsHeader)
{
    // Passing false here gives a table that takes its size from its content, which the checks of
    // width and height rely on.
    ShownStocks stocks(window->contentFrame, uniqueTableName("View"), stockColumns(), false);
    StockTable* table = stocks.table;
    EXPECT_EQ(table->getNumRows(), 0);
    // With no keys to measure, only the margin of 20 remains.
    EXPECT_EQ(table->getRowHeaderWidth(), 20);
    EXPECT_EQ(table->getHeight(), table->getColumnHeader()->getDefaultHeight());
    stocks.add("ANZ", 2.0, 1);
    table->refresh();
    // The size follows the new content when the layout runs, so pending events are handled before
    // the width and height are read.
    processPendingEvents();
    int columns = 0;
    // Every column adds 2 pixels for spacing, and the last one's are taken off again below. Six
    // columns of 50 make 6 * 52 - 2 = 310 beside the row header.
    for (int column = 0; column < table->getNumColumns(); ++column) columns += table->getColumnWidth(column) + 2;
    EXPECT_EQ(table->getWidth(), table->getRowHeaderWidth() + columns - 2);
    EXPECT_EQ(table->getHeight(), table->getColumnHeader()->getDefaultHeight() + table->getRowHeight(0) + 2);
}

TEST_F(TableView, HeaderClicksOrderTheRowsAndTheCornerButtonReturnsToKeyOrder)
{
    ShownStocks stocks(window->contentFrame, uniqueTableName("View"));
    // Price rises from WES over CBA to ANZ while the holding falls, and key order is ANZ, CBA,
    // WES. Ordering by Price and by Held in the same direction therefore gives opposite results.
    stocks.add("WES", 10.0, 3);
    stocks.add("ANZ", 30.0, 1);
    stocks.add("CBA", 20.0, 2);
    StockTable* table = stocks.table;
    table->refresh();
    FX::FXHeader* header = table->getColumnHeader();
    // The middle is worked out at each click, since the rebuild after a click may size the columns
    // anew.
    auto clickHeader = [&](int column) { clickAt(header, headerItemMiddle(header, column), header->getHeight() / 2); };
    auto clickCorner = [&] {
        FX::FXWindow* corner = table->getCornerButton();
        clickAt(corner, corner->getWidth() / 2, corner->getHeight() / 2);
    };
    // One click and the state it must leave behind. A sortColumn of -1 stands for key order.
    struct Step
    {
        std::function<void()> click;
        std::vector<std::string> rows;
        int sortColumn;
        bool descending;
    };
    // The direction turns only when the order already in force is clicked again; moving to another
    // column or to the corner keeps it. Held descending and keys descending both give WES, CBA,
    // ANZ, so the third and fourth steps are told apart by sortColumn.
    const Step steps[] = {
        {[&] { clickHeader(1); }, {"WES", "CBA", "ANZ"}, 1, false},  // Price
        {[&] { clickHeader(1); }, {"ANZ", "CBA", "WES"}, 1, true},   // again: the other way
        {[&] { clickHeader(3); }, {"WES", "CBA", "ANZ"}, 3, true},   // Held, still descending
        {[&] { clickCorner(); }, {"WES", "CBA", "ANZ"}, -1, true},   // key order, same direction
        {[&] { clickCorner(); }, {"ANZ", "CBA", "WES"}, -1, false},  // again: toggled
    };
    // Each step starts from the state the one before left, so the steps cannot be reordered or run
    // singly.
    for (const Step& step : steps) {
        step.click();
        EXPECT_EQ(rowHeaderTexts(*table), step.rows);
        EXPECT_EQ(table->sortColumn, step.sortColumn);
        EXPECT_EQ(table->sortDescending, step.descending);
        EXPECT_FALSE(table->isColumnSelected(0)) << "a header click never selects a column";
        EXPECT_FALSE(table->isAnythingSelected());
    }
    // A total of seven also shows that no click fills the table twice.
    EXPECT_EQ(stocks.table->refreshes, 1 + 1 + 5) << "the first fill, the one after adding, one per click";
}

TEST_F(TableView, HidingAColumnMovesTheOrderToTheColumnTakingItsPlace)
{
    ShownStocks stocks(window->contentFrame, uniqueTableName("View"));
    stocks.add("WES", 10.0, 1);
    stocks.add("ANZ", 30.0, 3);
    stocks.add("CBA", 20.0, 2);
    StockTable* table = stocks.table;
    // The order is held as a position among the shown columns, not as a column. Value is price
    // times holding: 10 for WES, 40 for CBA, 90 for ANZ.
    table->sortColumn = 2; // Value
    table->refresh();
    EXPECT_EQ(rowHeaderTexts(*table), (std::vector<std::string>{"WES", "CBA", "ANZ"}));
    Settings settings = Settings::application();
    // Writing 0 hides Price, and the table takes this up at its next refresh.
    settings.write(Settings::visibleColumn(table->name, str("Price"), true), 0u);
    table->refresh();
    // The shown columns are now Code, Value, Held, Trades, Bought. The number 2 is unchanged but
    // means Held, whose figures 1, 2, 3 order the rows WES, CBA, ANZ.
    EXPECT_EQ(table->sortColumn, 2);
    EXPECT_EQ(table->getColumnAt(2)->name, str("Held"));
    EXPECT_EQ(rowHeaderTexts(*table), (std::vector<std::string>{"WES", "CBA", "ANZ"}));
    table->sortColumn = 4; // the last shown column
    // Three columns remain, Code, Trades and Bought, so position 4 no longer exists and the order
    // falls back to the keys.
    for (const char* name : {"Held", "Value"}) settings.write(Settings::visibleColumn(table->name, str(name), true), 0u);
    table->refresh();
    EXPECT_EQ(table->sortColumn, -1);
    EXPECT_EQ(rowHeaderTexts(*table), (std::vector<std::string>{"ANZ", "CBA", "WES"}));
}

// Every shown cell holds its own row's text, made from one computation per
// fill: the column the rows are ordered by included, before and after a
// refill and a rebuild of the same rows.
TEST_F(TableView, CellsShowTheirOwnRowsTextsThroughOrderingRefillsAndRebuilds)
{
    ShownStocks stocks(window->contentFrame, uniqueTableName("View"));
    stocks.add("WES", 10.0, 3).comment = str("old");
    stocks.add("ANZ", 30.0, 2);
    stocks.add("CBA", 20.0, 2);
    StockTable* table = stocks.table;
    table->sortColumn = 2; // Value
    // The values are 60 for ANZ, 40 for CBA and 30 for WES, so descending order puts WES last.
    table->sortDescending = true;
    table->refresh();
    std::deque<StockRecord>& records = stocks.records;
    // Compares every cell of the widget with what its column gives for the row at that position,
    // which catches a text put into another row. These readings must come from what the fill
    // cached: the computation counts below leave no room for further ones.
    auto expectOwnTexts = [&](const char* when) {
        const auto texts = widgetTexts(*table);
        for (int position = 0; position < table->getNumRows(); ++position)
            for (int column = 0; column < table->getNumColumns(); ++column)
                EXPECT_EQ(texts[size_t(position)][size_t(column)],
                          (*table->getColumnAt(column))(table->getRowAt(position)).toUTF8())
                    << when << ": row " << position << ", column " << column;
    };
    // The counts stand in the order of the records, WES, ANZ, CBA, not in that of the rows.
    auto priceComputations = [&] {
        std::vector<int> counts;
        for (const StockRecord& record : records) counts.push_back(record.priceComputations);
        return counts;
    };
    EXPECT_EQ(rowHeaderTexts(*table), (std::vector<std::string>{"ANZ", "CBA", "WES"}));
    expectOwnTexts("rebuilt");
    // The refill keeps the row objects, so this pointer serves again after it. It is not used once
    // the table is rebuilt.
    Row* wes = table->getRow(str("WES"));
    EXPECT_EQ(table->getCell(StockCells::comment, wes).text, str("old")) << "the hidden cell, read and cached";

    // Later counts are compared with this snapshot, so the fills up to here do not matter.
    const std::vector<int> rebuilt = priceComputations();
    // At 50 the value of WES becomes 3 * 50 = 150, the highest of all. A refill still leaves it in
    // the last row, since it renews texts without ordering.
    records[0].price = 50.0;
    records[0].comment = str("new");
    Table::refillTables(table->name, str("WES"));
    EXPECT_EQ(rowHeaderTexts(*table), (std::vector<std::string>{"ANZ", "CBA", "WES"})) << "a refill keeps the order";
    EXPECT_EQ(table->getItemText(2, 1).text(), std::string("50.00"));
    EXPECT_EQ(table->getItemText(2, 2).text(), Platform::Instance()->currencyFormat(150.0).toUTF8());
    EXPECT_EQ(table->getCell(StockCells::comment, wes).text, str("new")) << "the hidden cell was forgotten too";
    expectOwnTexts("refilled");
    // Only the row with the refilled key is computed again, and once, though both Price and Value
    // need the figure.
    EXPECT_EQ(priceComputations(), (std::vector<int>{rebuilt[0] + 1, rebuilt[1], rebuilt[2]}));

    // CBA's value becomes 2 * 100 = 200. The rebuild orders by the present values 200, 150 and 60,
    // so the earlier change to WES moves its row only now.
    records[2].price = 100.0;
    table->rebuild();
    EXPECT_EQ(rowHeaderTexts(*table), (std::vector<std::string>{"CBA", "WES", "ANZ"}));
    EXPECT_EQ(table->getItemText(0, 2).text(), Platform::Instance()->currencyFormat(200.0).toUTF8());
    expectOwnTexts("rebuilt again");
    EXPECT_EQ(priceComputations(), (std::vector<int>{rebuilt[0] + 2, rebuilt[1] + 1, rebuilt[2] + 1}))
        << "one computation per row and fill";
}

TEST_F(TableView, ColoursLastUntilTheNextRebuildAndIgnorePositionsOutsideTheWidget)
{
    std::vector<ColumnDefinition> definitions = stockColumns();
    // Comment is the last definition, so once shown it takes position 6 after the six default
    // columns.
    definitions.back().defaultVisible = true; // the editable Comment column shows
    ShownStocks stocks(window->contentFrame, uniqueTableName("View"), definitions);
    stocks.add("ANZ", 30.0, 3);
    stocks.add("WES", 10.0, 1);
    StockTable* table = stocks.table;
    table->refresh();
    // The last argument is the strength of the tint over white, out of 255. Black at 20 gives 235
    // in each channel; red at 80 leaves 255 in red and 175 in green and blue.
    const FX::FXColor grey = tintColor(0, 0, 0, 20);
    const FX::FXColor pink = tintColor(255, 0, 0, 80);
    TableItem* comment = table->itemAt(0, 6);
    TableItem* code = table->itemAt(0, 0);
    EXPECT_TRUE(table->isEditable());
    EXPECT_EQ(comment->backColor, grey);
    // The base colour is what a restore returns to. An editable column's cells start with grey in
    // both, the others with the default.
    EXPECT_EQ(comment->baseColor, grey);
    EXPECT_TRUE(code->hasDefaultColor());

    Row* anz = table->getRow(str("ANZ"));
    anz->setBackColor(pink);
    EXPECT_EQ(code->backColor, pink);
    EXPECT_EQ(comment->backColor, pink);
    EXPECT_TRUE(table->itemAt(1, 0)->hasDefaultColor());
    // Restoring undoes the row's pink cell by cell: Comment goes back to its grey base, Code to
    // the default.
    anz->restoreBackColor();
    EXPECT_EQ(comment->backColor, grey);
    EXPECT_TRUE(code->hasDefaultColor());
    // Clearing, unlike restoring, drops the grey as well, and does so in every row of the column.
    table->getColumn(StockCells::comment)->clearBackColor();
    EXPECT_TRUE(comment->hasDefaultColor());
    EXPECT_TRUE(table->itemAt(1, 6)->hasDefaultColor());
    table->getColumn(StockCells::price)->setBackColor(pink);
    EXPECT_EQ(table->itemAt(1, 1)->backColor, pink);
    // The rebuild replaces the items, so the pointers fetched above are not used past this point
    // and cells are looked up again by position.
    table->refresh();
    EXPECT_TRUE(table->itemAt(1, 1)->hasDefaultColor()) << "a rebuild makes every cell afresh";
    EXPECT_EQ(table->itemAt(1, 6)->backColor, grey);

    // Positions outside the widget: a row never shown, a hidden column, a
    // row of a model cleared and not yet rebuilt. The toolkit would abort.
    Row stray(str("NAB"), nullptr);
    // Linked by hand, the row passes its calls on to the table although the table has no position
    // for it. Colouring and filling it must do nothing, and its cell text is empty.
    stray.table = table;
    stray.setBackColor(pink);
    table->fillRow(&stray);
    EXPECT_EQ(table->cellText(&stray, table->getColumn(StockCells::code)), str(""));
    // Two rows and seven columns are shown, so row 2 and column 7 are the first positions past the
    // end.
    table->changeRowBackColor(2, TableModel::BackColorChange::Set, pink);
    table->changeColumnBackColor(7, TableModel::BackColorChange::Set, pink);
    table->changeColumnBackColor(-1, TableModel::BackColorChange::Set, pink);
    // The model has no rows from here on, so even position 0 lies outside.
    table->clearAll();
    table->changeRowBackColor(0, TableModel::BackColorChange::Set, pink);
    EXPECT_EQ(table->itemAt(0, 0), nullptr);
}

TEST_F(TableView, ATintedCellShowsItsColourOnTheScreenUnlessSelected)
{
    std::vector<ColumnDefinition> definitions = stockColumns();
    definitions.back().defaultVisible = true;
    ShownStocks stocks(window->contentFrame, uniqueTableName("View"), definitions);
    stocks.add("ANZ", 30.0, 3);
    stocks.add("WES", 10.0, 1);
    StockTable* table = stocks.table;
    table->refresh();
    table->getRow(str("WES"))->setBackColor(tintColor(255, 0, 0, 80));
    // Must come before the points are taken, because layout decides where the cells lie.
    showPainted(table);
    const FX::FXPoint anzCode = cellBackground(table, 0, 0);
    const FX::FXPoint wesCode = cellBackground(table, 1, 0);
    const FX::FXPoint anzComment = cellBackground(table, 0, 6);
    // Full red and 255 - 80 = 175 in the other channels. The untinted cell is plain white and the
    // editable one 255 - 20 = 235.
    EXPECT_EQ(screenColourAt(table, wesCode.x, wesCode.y), (Rgb{255, 175, 175}));
    EXPECT_EQ(screenColourAt(table, anzCode.x, anzCode.y), (Rgb{255, 255, 255}));
    EXPECT_EQ(screenColourAt(table, anzComment.x, anzComment.y), (Rgb{235, 235, 235}));
    // Selecting moves no cell, so the same points can be read again. The selection's colour must
    // cover the tint.
    table->selectRow(1);
    showPainted(table);
    const FX::FXColor selection = table->getSelBackColor();
    EXPECT_EQ(screenColourAt(table, wesCode.x, wesCode.y),
              (Rgb{int(FXREDVAL(selection)), int(FXGREENVAL(selection)), int(FXBLUEVAL(selection))}));
}

TEST_F(TableView, TheHeaderHelpIsTheColumnsTooltipOrElseItsName)
{
    ShownStocks stocks(window->contentFrame, uniqueTableName("View"));
    // The escaped bytes are the euro sign in UTF-8, so the text also shows that a tooltip reaches
    // the header undamaged.
    stocks.table->getColumn(StockCells::price)->tooltip = str("Last price \xE2\x82\xAC");
    FX::FXHeader* header = stocks.table->getColumnHeader();
    // Hands the header a motion event directly, without moving the pointer. The result is 1 when
    // the position lies on a column and 0 otherwise.
    auto moveTo = [&](int x) {
        FX::FXEvent event{};
        event.type = FX::SEL_MOTION;
        event.win_x = x;
        event.win_y = header->getHeight() / 2;
        return header->handle(header, FXSEL(FX::SEL_MOTION, 0), &event);
    };
    EXPECT_EQ(moveTo(headerItemMiddle(header, 1)), 1);
    EXPECT_STREQ(header->getHelpText().text(), "Last price \xE2\x82\xAC");
    EXPECT_EQ(moveTo(headerItemMiddle(header, 0)), 1);
    EXPECT_STREQ(header->getHelpText().text(), "Code");
    // Item 5 is the last shown column. Beyond it the event is not taken, and the help text stays
    // as the previous move left it.
    EXPECT_EQ(moveTo(header->getItemOffset(5) + header->getItemSize(5) + 50), 0) << "past the last column";
    EXPECT_STREQ(header->getHelpText().text(), "Code");
}

TEST_F(TableView, TextsAreUtf8BothWays)
{
    ShownStocks stocks(window->contentFrame, uniqueTableName("View"));
    stocks.add("\xC3\x89TOILE", 1.0, 1).comment = str("\xC2\xA3 \xE2\x82\xAC");
    StockTable* table = stocks.table;
    table->refresh();
    // The key and the cell leave the widget as the same bytes that went in; the two calls below
    // take the way back, finding the row by its key and reading the cell's text as a String.
    EXPECT_STREQ(table->getRowText(0).text(), "\xC3\x89TOILE");
    EXPECT_STREQ(table->getItemText(0, 0).text(), "\xC3\x89TOILE");
    Row* row = table->getRow(str("\xC3\x89TOILE"));
    EXPECT_EQ(table->cellText(row, table->getColumn(StockCells::code)), str("\xC3\x89TOILE"));
}

// A refresh makes the rows anew from the records, and a table's records are
// made anew with them: the allocator hands a freed record's address to
// another row's, and records of one key (a day's cash events or parcels)
// share it, their order among them changing as one before goes or comes. The
// keys stay on the row of the same record, by the identity it carries
// wherever it lies, its content and key edited or not; only when it is gone
// do they take the row nearest its old place.
TEST_F(TableView, ARefreshLeavesTheKeysOnTheRowOfTheSameRecordWhereverTheRecordsNowLie)
{
    // A starting table, a change to its records and the place where the current cell must then be.
    // Records of one key differ in price, so the expected price tells which of them lies behind
    // the row.
    struct Case
    {
        const char* what;
        std::vector<std::pair<const char*, double>> records; // code and price, in the records' order
        int sortColumn;
        int currentPosition;
        std::function<void(std::deque<StockRecord>&)> change;
        int expectedPosition;
        const char* expectedKey;
        double expectedPrice; // of the record behind it
    };
    using Records = std::deque<StockRecord>;
    // Order -1 is by key, where rows of the same key follow the order of their records; 1 is by
    // Price. The changes move whole records, identity included, to other places in the deque.
    const Case cases[] = {
        // Key order ANZ, CBA, WES; ANZ's address then holds WES.
        {"another key's record at the current record's old address", {{"WES", 1}, {"ANZ", 2}, {"CBA", 3}}, -1, 0,
         [](Records& records) { std::swap(records[0], records[1]); }, 0, "ANZ", 2},
        // The second parcel of a day, whose address then holds the first.
        {"the first of the key's records at the second's old address", {{"BHP", 1}, {"BHP", 2}, {"CBA", 3}}, -1, 1,
         [](Records& records) { std::rotate(records.rbegin(), records.rbegin() + 1, records.rend()); }, 1, "BHP", 2},
        // BHP goes and DDD comes: CBA moves up a place in the records and on the screen.
        {"a record gone before it and another come after it", {{"ANZ", 1}, {"BHP", 2}, {"CBA", 3}}, -1, 2,
         [](Records& records) {
             records.erase(records.begin() + 1);
             // The keys are then ANZ, CBA, DDD, so CBA stands at 1 instead of 2.
             records.emplace_back().code = str("DDD");
         },
         1, "CBA", 3},
        // Ordered by price: the second BHP moves from position 1 to 0.
        {"its row moved by a new figure", {{"BHP", 1}, {"BHP", 2}}, 1, 1,
         [](Records& records) { records[1].price = 0.5; }, 0, "BHP", 0.5},
        {"its record given a key that orders it elsewhere", {{"ANZ", 1}, {"CBA", 2}, {"WES", 3}}, -1, 1,
         [](Records& records) { records[1].code = str("ZZZ"); }, 2, "ZZZ", 2},
        // The other BHP then stands first among the BHP rows, where the edited one stood.
        {"the first of its key's records given another key", {{"BHP", 1}, {"BHP", 2}}, -1, 0,
         [](Records& records) { records[0].code = str("ZZZ"); }, 1, "ZZZ", 1},
        {"its order among its key's rows gone", {{"BHP", 1}, {"CBA", 2}, {"BHP", 3}, {"BHP", 4}}, -1, 2,
         [](Records& records) { records.erase(records.begin(), records.begin() + 3); }, 0, "BHP", 4},
        // As a sale's delete takes its cash event out of the day's.
        {"the second of four records of its key gone, the third current", {{"BHP", 1}, {"BHP", 2}, {"BHP", 3}, {"BHP", 4}},
         -1, 2, [](Records& records) { records.erase(records.begin() + 1); }, 1, "BHP", 3},
        // As a sale sells the first parcel of a day whole.
        {"the first of three records of its key gone, the second current", {{"BHP", 1}, {"BHP", 2}, {"BHP", 3}}, -1, 1,
         [](Records& records) { records.pop_front(); }, 0, "BHP", 2},
        {"a record of its key added before it", {{"BHP", 1}, {"BHP", 2}, {"CBA", 3}}, -1, 1,
         [](Records& records) {
             // The rows become BHP at 9, 1 and 2, then CBA: the current record goes from position
             // 1 to 2 without having changed itself.
             records.emplace_front().code = str("BHP");
             records.front().price = 9;
         },
         2, "BHP", 2},
        // Ordered by price, the rows of the key in another order than their records'.
        {"a record of its key gone before it in the records, before it on the screen",
         {{"BHP", 2}, {"BHP", 3}, {"BHP", 1}}, 1, 2, [](Records& records) { records.pop_front(); }, 1, "BHP", 3},
        // The row nearest the old place is the next record's.
        {"the current record gone, others of its key after it", {{"BHP", 1}, {"BHP", 2}, {"BHP", 3}, {"BHP", 4}}, -1, 2,
         [](Records& records) { records.erase(records.begin() + 2); }, 2, "BHP", 4},
        {"the current record gone, the only one of its key", {{"ANZ", 1}, {"BHP", 2}, {"CBA", 3}}, -1, 1,
         [](Records& records) { records.erase(records.begin() + 1); }, 1, "CBA", 3},
        {"the current record gone from the last row", {{"ANZ", 1}, {"BHP", 2}, {"BHP", 3}}, -1, 2,
         [](Records& records) { records.pop_back(); }, 1, "BHP", 2},
    };
    // Each case builds its own table, so neither order nor current cell carries over from the one
    // before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShownStocks stocks(window->contentFrame, uniqueTableName("View"));
        for (const auto& [code, price] : c.records) stocks.add(code, price);
        StockTable* table = stocks.table;
        table->sortColumn = c.sortColumn;
        table->refresh();
        // Column 2 is neither the first nor the ordering column in the cases, so a reset of the
        // column would show.
        table->setCurrentItem(c.currentPosition, 2);
        // Until the refresh the rows still point at the records' old places, some of which may be
        // gone, so nothing reads the table in between.
        c.change(stocks.records);
        table->refresh();
        // When the last of three rows is gone, the old position 2 no longer exists and the nearest
        // is 1.
        EXPECT_EQ(table->getCurrentRow(), c.expectedPosition);
        EXPECT_EQ(table->getCurrentColumn(), 2);
        const Row* current = table->getRowAt(table->getCurrentRow());
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(current->key, str(c.expectedKey));
        EXPECT_EQ(static_cast<const StockRecord*>(current->data)->price, c.expectedPrice);
    }
}
