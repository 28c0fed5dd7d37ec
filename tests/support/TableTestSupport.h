#pragma once

#include "gui/table/Table.h"
#include "support/DialogTestSupport.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Korvel::Test {

inline String str(const char* utf8)
{
    return String(utf8);
}

// Every text the table shows in its shown columns, row by row.
std::vector<std::vector<std::string>> shownTexts(const Table& table);

// A table name of the running test's own ("<prefix> <test name>"), so the
// settings of one test never meet another's.
String uniqueTableName(const char* prefix);

// An identity no other record of the test run has, as a record element's.
std::uint64_t newStockIdentity();

// The record behind one row of the test tables. Counters tell how often a
// cell was computed; the failure flags make a cell function throw. Its
// identity goes with it wherever it is moved in its list; a record made anew
// has its own.
struct StockRecord
{
    std::uint64_t identity = newStockIdentity();
    String code;
    double price = 0.0;
    double held = 0.0;
    long trades = 0;
    Date bought{0u};
    String comment;
    bool priceFails = false;
    int priceComputations = 0;
    int valueComputations = 0;
};

// Cell functions over StockRecord.
namespace StockCells {
CellResult code(Row* row);        // Text
CellResult price(Row* row);       // Price; counted in priceComputations; may throw
CellResult value(Row* row);       // Currency: price (read through getCell) x held; counted
CellResult held(Row* row);        // Number
CellResult trades(Row* row);      // Count
CellResult bought(Row* row);      // Date
CellResult comment(Row* row);     // Text, the editable column
CellResult pricePerHeld(Row* row); // Price: price / held, 0/0 for nothing held
} // namespace StockCells

struct ColumnDefinition
{
    const char* name;
    CellFunction function;
    SortKind sortKind;
    bool defaultVisible;
    unsigned justify;
    bool editable;
};

// The columns most tests use: Code, Price, Value, Held, Trades, Bought, and
// Comment (hidden by default, editable).
std::vector<ColumnDefinition> stockColumns();

// Adds the columns and one row per record (keyed by its code) to a model.
void loadStocks(TableModel& model, const std::vector<ColumnDefinition>& columnDefinitions, std::deque<StockRecord>& records);

// A concrete table over a list of records: refresh reloads everything, as
// the program's tables do. Counts what the framework calls.
class StockTable : public Table
{
public:
    StockTable(const String& name, FX::FXComposite* parent, bool fill, Watcher* watcher,
               std::deque<StockRecord>& records, std::vector<ColumnDefinition> columnDefinitions = stockColumns(),
               SortKind rowSortKind = SortKind::Text);

    void refresh() override;
    // Stores the typed comment; throws when the text is "refuse".
    void cellEdited(Column* column, Row* row) override;
    void showRowMenu(const TableClick& click) override;
    // Records the click instead of opening the menu while recordColumnMenus is set.
    void showColumnMenu(const TableClick& click) override;

    std::deque<StockRecord>& records;
    std::vector<ColumnDefinition> definitions;
    int refreshes = 0;
    int edits = 0;
    String lastEditedText;
    std::vector<TableClick> rowMenus;
    bool recordColumnMenus = false;
    std::vector<TableClick> columnMenus;
};

// Counts what a table tells its watcher.
class CountingWatcher : public Table::Watcher
{
public:
    void tableChanged(bool rebuilt) override { ++(rebuilt ? rebuilds : refills); }
    int rebuilds = 0;
    int refills = 0;
};

// A StockTable in the test's main window, shown, with the records it shows.
struct ShownStocks
{
    ShownStocks(FX::FXComposite* parent, const String& name, std::vector<ColumnDefinition> definitions = stockColumns(),
                bool fill = true);
    ~ShownStocks();
    StockRecord& add(const char* code, double price, double held = 0.0);

    std::deque<StockRecord> records;
    CountingWatcher watcher;
    StockTable* table = nullptr;
};

// Runs the body on a thread of its own, holding the main mutex, as the price
// updater calls its observers.
void onWorker(const std::function<void()>& body);

// What the user does with the pointer, as the toolkit delivers it: a press
// and a release of the button at a point of the widget.
void clickAt(FX::FXWindow* widget, int x, int y, unsigned button = FX::LEFTBUTTON);

// Each UTF-8 character of the text as one key press.
void typeKeys(FX::FXWindow* window, const std::string& text);

// The texts of the widget, row by row.
std::vector<std::vector<std::string>> widgetTexts(const FX::FXTable& table);
std::vector<std::string> rowHeaderTexts(const FX::FXTable& table);
std::vector<std::string> columnHeaderTexts(const FX::FXTable& table);

} // namespace Korvel::Test
