/*
 * Drives the table classes over plain StockRecord lists and acts as the user on their widgets.
 * loadStocks turns records into rows that point back at them, the StockCells functions compute
 * cells through that pointer, and StockTable repeats the load on each refresh. ShownStocks holds
 * the records, the watcher and the table together; a change to its record list reaches the rows at
 * the next refresh.
 */
#include "support/TableTestSupport.h"

#include "foundation/Exception.h"
#include "foundation/MainMutex.h"
#include "support/GuiApplication.h"

#include <gtest/gtest.h>

#include <fxkeys.h>

#include <thread>

namespace Korvel::Test {

namespace {

// Valid only for rows whose data points to a StockRecord, as loadStocks makes them.
StockRecord& recordOf(Row* row)
{
    return *static_cast<StockRecord*>(row->data);
}

} // namespace

std::vector<std::vector<std::string>> shownTexts(const Table& table)
{
    std::vector<std::vector<std::string>> texts;
    // The loop ends at the first position for which getRowAt gives null, so it needs no row count.
    for (int position = 0; Row* row = table.getRowAt(position); ++position) {
        std::vector<std::string>& line = texts.emplace_back();
        for (const auto& column : table.columns)
            if (column->index >= 0) line.push_back(table.cellText(row, column.get()).toUTF8());
    }
    return texts;
}

namespace StockCells {

CellResult code(Row* row)
{
    return CellResult(recordOf(row).code);
}

CellResult price(Row* row)
{
    StockRecord& record = recordOf(row);
    // Counted before the possible throw, so failed computations are in the count too.
    ++record.priceComputations;
    if (record.priceFails) throw Exception(String(u"StockCells::price - no price for: ") + record.code);
    return CellResult(record.price, CellResultType::Price);
}

CellResult value(Row* row)
{
    StockRecord& record = recordOf(row);
    ++record.valueComputations;
    // The price is asked of the table instead of calling price directly, so priceComputations
    // shows whether the table ran that function again. A price of 2.50 with 100 held gives 250.
    return CellResult(row->table->getCell(price, row).value * record.held, CellResultType::Currency);
}

CellResult held(Row* row)
{
    return CellResult(recordOf(row).held, CellResultType::Number);
}

CellResult trades(Row* row)
{
    return CellResult(recordOf(row).trades);
}

CellResult bought(Row* row)
{
    return CellResult(recordOf(row).bought);
}

CellResult comment(Row* row)
{
    return CellResult(recordOf(row).comment);
}

CellResult pricePerHeld(Row* row)
{
    const StockRecord& record = recordOf(row);
    // Division by a held of 0 does not throw: a price of 0 gives NaN and a positive price gives
    // infinity.
    return CellResult(record.price / record.held, CellResultType::Price);
}

} // namespace StockCells

std::vector<ColumnDefinition> stockColumns()
{
    return {
        {"Code", StockCells::code, SortKind::Text, true, Column::left, false},
        {"Price", StockCells::price, SortKind::Number, true, Column::right, false},
        {"Value", StockCells::value, SortKind::LenientNumber, true, Column::right, false},
        {"Held", StockCells::held, SortKind::Number, true, Column::right, false},
        {"Trades", StockCells::trades, SortKind::Number, true, Column::centred, false},
        {"Bought", StockCells::bought, SortKind::DatesLaterFirst, true, Column::right, false},
        {"Comment", StockCells::comment, SortKind::Text, false, Column::left, true},
    };
}

std::uint64_t newStockIdentity()
{
    // The first identity given is 1, so 0 is never handed out.
    static std::uint64_t given = 0;
    return ++given;
}

void loadStocks(TableModel& model, const std::vector<ColumnDefinition>& columnDefinitions, std::deque<StockRecord>& records)
{
    for (const ColumnDefinition& definition : columnDefinitions)
        model.addColumn(std::make_unique<Column>(String(definition.name), definition.function, definition.sortKind, definition.defaultVisible,
                                                 definition.justify, definition.editable));
    // The row keeps the address of the record, not a copy. Appending to a deque leaves those
    // addresses valid, but erasing or inserting elsewhere may not, so the rows must then be loaded
    // again before their cells are read.
    for (StockRecord& record : records) model.addRow(std::make_unique<Row>(record.code, &record, record.identity));
}

StockTable::StockTable(const String& name, FX::FXComposite* parent, bool fill, Watcher* watcher,
                       std::deque<StockRecord>& stockRecords, std::vector<ColumnDefinition> columnDefinitions,
                       SortKind rowSortKind)
    : Table(name, parent, fill, watcher, rowSortKind), records(stockRecords), definitions(std::move(columnDefinitions))
{
    // The counter is already initialised here, so a newly built table has refreshes at 1, and
    // tests must count from there.
    refresh();
}

void StockTable::refresh()
{
    ++refreshes;
    // Clearing comes first because loadStocks only adds: without it a second refresh would add the
    // same columns and rows again.
    clearAll();
    loadStocks(*this, definitions, records);
    rebuild();
}

void StockTable::cellEdited(Column* column, Row* row)
{
    ++edits;
    // The typed text is read from the table's cell, and is kept along with the count before the
    // refusal below, so a refused edit can still be seen while the record's comment stays as it
    // was.
    lastEditedText = cellText(row, column);
    if (lastEditedText == String(u"refuse")) throw Exception(String(u"StockTable::cellEdited - refused"));
    static_cast<StockRecord*>(row->data)->comment = lastEditedText;
}

void StockTable::showRowMenu(const TableClick& click)
{
    rowMenus.push_back(click);
}

void StockTable::showColumnMenu(const TableClick& click)
{
    if (recordColumnMenus) columnMenus.push_back(click);
    else Table::showColumnMenu(click);
}

ShownStocks::ShownStocks(FX::FXComposite* parent, const String& name, std::vector<ColumnDefinition> definitions, bool fill)
{
    // The table refers to the records and the watcher held here. The list is still empty at this
    // point, so the table starts without rows.
    table = new StockTable(name, parent, fill, &watcher, records, std::move(definitions));
    table->create();
    parent->getShell()->layout();
    processPendingEvents();
}

ShownStocks::~ShownStocks()
{
    // Runs before the members are destroyed, so the table never outlives the records and watcher
    // it refers to. This object must go before the parent widget, which deletes the children it
    // still has.
    delete table;
}

// The new record appears in the table only after a refresh. The reference returned stays valid
// while further records are added, since a deque does not move its elements on push_back.
StockRecord& ShownStocks::add(const char* code, double price, double held)
{
    records.push_back(StockRecord());
    records.back().code = String(code);
    records.back().price = price;
    records.back().held = held;
    return records.back();
}

// The caller must not hold the main mutex, or join would wait for a worker that is itself waiting
// for the lock. The body has finished on return, so it may capture locals by reference; an
// exception leaving it would end the process.
void onWorker(const std::function<void()>& body)
{
    std::thread worker([&] {
        MainMutex::Lock lock(mainMutex());
        body();
    });
    worker.join();
}

void clickAt(FX::FXWindow* widget, int x, int y, unsigned button)
{
    // A button other than the left one is delivered as a right click.
    const bool left = button == FX::LEFTBUTTON;
    FX::FXEvent event{};
    event.code = button;
    event.win_x = x;
    event.win_y = y;
    widget->translateCoordinatesTo(event.root_x, event.root_y, widget->getApp()->getRootWindow(), x, y);
    event.click_count = 1;
    event.type = left ? FX::SEL_LEFTBUTTONPRESS : FX::SEL_RIGHTBUTTONPRESS;
    widget->handle(widget, FXSEL(event.type, 0), &event);
    event.type = left ? FX::SEL_LEFTBUTTONRELEASE : FX::SEL_RIGHTBUTTONRELEASE;
    // The release reports its button as held, because the state describes the moment just before
    // the event; the press above leaves it at 0.
    event.state = left ? FX::LEFTBUTTONMASK : FX::RIGHTBUTTONMASK;
    widget->handle(widget, FXSEL(event.type, 0), &event);
}

void typeKeys(FX::FXWindow* window, const std::string& text)
{
    for (size_t i = 0; i < text.size();) {
        // Bytes of the form 10xxxxxx continue a character, so "é" (C3 A9) gets length 2 and goes
        // out as one key press with both bytes as its text. An ASCII character also serves as its
        // own key code, while others carry KEY_VoidSymbol.
        size_t length = 1;
        while (i + length < text.size() && (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80) ++length;
        pressKey(window,
                 static_cast<unsigned char>(text[i]) < 0x80 ? FX::FXuint(text[i]) : FX::FXuint(FX::KEY_VoidSymbol),
                 text.substr(i, length).c_str());
        i += length;
    }
}

// Needs a running test, since current_test_info is null outside one. Two calls with the same
// prefix in one test give the same name.
String uniqueTableName(const char* prefix)
{
    return String(std::string(prefix) + " " + ::testing::UnitTest::GetInstance()->current_test_info()->name());
}

// Reads what the toolkit widget itself holds, where shownTexts asks the Table for its cell texts,
// so the two can be compared.
std::vector<std::vector<std::string>> widgetTexts(const FX::FXTable& table)
{
    std::vector<std::vector<std::string>> texts;
    for (int row = 0; row < table.getNumRows(); ++row) {
        texts.emplace_back();
        for (int column = 0; column < table.getNumColumns(); ++column)
            texts.back().push_back(table.getItemText(row, column).text());
    }
    return texts;
}

std::vector<std::string> rowHeaderTexts(const FX::FXTable& table)
{
    std::vector<std::string> texts;
    for (int row = 0; row < table.getNumRows(); ++row) texts.push_back(table.getRowText(row).text());
    return texts;
}

std::vector<std::string> columnHeaderTexts(const FX::FXTable& table)
{
    std::vector<std::string> texts;
    for (int column = 0; column < table.getNumColumns(); ++column) texts.push_back(table.getColumnText(column).text());
    return texts;
}

} // namespace Korvel::Test
