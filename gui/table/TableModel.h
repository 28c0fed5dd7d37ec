#pragma once

#include "foundation/Settings.h"
#include "gui/table/Column.h"
#include "gui/table/Row.h"
#include "gui/table/RowKey.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace FX {
class FXRegistry;
}

namespace Korvel {

// The content of a table, described rather than stored cell by cell: columns
// whose cell functions compute a typed result per row, and rows ordered by
// their keys. Every table of the system (and the stock search's result list)
// is one; Table puts it on the screen. It needs no display, so the rules of
// formats, order, caching and column choice are the same with or without one.
//
// Results are cached per column and row between two fills of the row, so the
// values shown, the values read with getCell and the texts used for ordering
// come from one computation. A row's entries go (in every column, hidden ones
// too) whenever the row is filled; a column's whole cache goes when the rows
// are ordered by it; clearCellCaches empties all.
//
// Which columns show is the user's choice, kept per table name in the settings
// section "Visible Columns " + name (tables of one name share it), a column's
// name as key, 0 for hidden; with no entry the column's default decides. The
// first time a table of a name is made with a settings store, the earlier
// choices for that name are dropped once (the "Upgrades" entry records it).
//
// No lock of its own: use it under the main mutex.
class TableModel
{
public:
    TableModel(const String& name, SortKind rowSortKind, FX::FXRegistry& settingsStore);
    virtual ~TableModel();
    TableModel(const TableModel&) = delete;
    TableModel& operator=(const TableModel&) = delete;

    // Deletes every column and row. The order (sortColumn, sortDescending)
    // stays, so a reloaded table keeps it; currentRow and currentColumn go with
    // the model they point into.
    virtual void clearAll();
    // Ownership passes; returns the column, e.g. to set its tooltip.
    Column* addColumn(std::unique_ptr<Column> column);
    // Ownership passes. The row goes after existing rows with an equal key.
    // When its key cannot be compared (a date order and a key that is no
    // date) the comparison's Exception passes on, the row is freed and the
    // rows stay as they were.
    Row* addRow(std::unique_ptr<Row> row);

    // The first column in definition order with the function, shown or not;
    // none: Exception "Table::getColumn - no column for that function".
    Column* getColumn(CellFunction function) const;
    bool hasColumn(CellFunction function) const;
    // The cached result of the function's column for the row (computed on
    // first use, also for hidden columns).
    const CellResult& getCell(CellFunction function, Row* row) const;
    // The shown column at a display position; null if none.
    Column* getColumnAt(int position) const;

    bool hasRow(const String& key) const;
    // The first row with the key; none: Exception "Table::getRow - no row for: " + key.
    Row* getRow(const String& key) const;
    // The row shown at a display position after the last rebuild; null if none.
    Row* getRowAt(int position) const;

    // The sum over every row, in key order, of the amounts the function's
    // results show (shownAmount), computed afresh (the cache is neither read
    // nor filled): nothing for Text and Date. Hidden columns count.
    double columnTotal(CellFunction function) const;

    void clearCellCaches();
    // Forgets the row's results in every column, hidden ones included.
    void forgetRow(Row* row);

    // "Visible Columns " + name.
    String settingsSection() const;
    Settings settings() const { return Settings(*m_settingsStore); }
    bool isChosen(const Column& column) const;

    // Display state, for the view: fills visibleColumns by the settings and
    // numbers them (hidden columns get -1); answers whether any column, shown
    // or not, is editable.
    bool chooseVisibleColumns();
    // Which results orderRows forgets first: the ordering column's, so the
    // rows go by what they show now, or every row's, for a rebuild that fills
    // every row next (in the one walk over the rows that ordering makes).
    enum class OrderingResults { ForgetOrderingColumn, ForgetEveryRow };
    // The rows in display order, each given its display position: by key, or
    // by the shown text of the column at sortColumn (equal texts in key
    // order), reversed when sortDescending. When no column stands at
    // sortColumn any more, sortColumn becomes -1. A date order that meets a
    // text that is no date throws; no row is shown then.
    const std::vector<Row*>& orderRows(OrderingResults results = OrderingResults::ForgetOrderingColumn);
    const std::vector<Row*>& shownRows() const { return m_shownRows; }
    // The shown texts (UTF-8) of the column the last orderRows ordered by, by
    // display position (none when ordered by key), so a rebuild writes them
    // without making them again. Handed over once: a later refill of a row
    // makes its text stale.
    std::vector<std::string> takeOrderingTexts();

    // What the view does with display positions; without a view nothing.
    enum class BackColorChange { Set, Restore, Clear };
    virtual void changeRowBackColor(int position, BackColorChange change, FX::FXColor colour);
    virtual void changeColumnBackColor(int position, BackColorChange change, FX::FXColor colour);
    virtual int columnWidthAt(int position) const;
    virtual int columnLeftEdgeAt(int position) const;

    // Every column in definition order (owned).
    std::vector<std::unique_ptr<Column>> columns;
    // The shown columns in display order after the last chooseVisibleColumns.
    std::vector<Column*> visibleColumns;
    // Keyed by each row's key as the order reads it, once; looked up by key text.
    std::multimap<RowKey, std::unique_ptr<Row>, RowKeyLess> rows;
    // The row and column of the cell being edited, or of the menu last opened.
    Row* currentRow = nullptr;
    Column* currentColumn = nullptr;
    String name;
    // Display position of the column that orders the rows; -1: by key.
    int sortColumn = -1;
    bool sortDescending = false;

private:
    void resetColumnChoiceOnce();
    void orderByColumn(Column* column, OrderingResults results, const std::vector<Row*>& inKeyOrder);

    FX::FXRegistry* m_settingsStore;
    std::vector<Row*> m_shownRows;
    std::vector<std::string> m_orderingTexts;
};

} // namespace Korvel
