#pragma once

#include "gui/table/TableClick.h"
#include "gui/table/TableModel.h"

#include <fx.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace Korvel {

class TableHeader;
class TableItem;

// A table on the screen: the toolkit's table widget showing a TableModel.
// A concrete table passes its name, parent, fill flag, watcher and row order
// to the constructor, overrides refresh (clearAll, addColumn, addRow, rebuild),
// showRowMenu for its row menu and, with editable columns, cellEdited; its own
// constructor calls refresh(). A dialog may also fill a bare Table and call
// rebuild().
//
// The widget is rebuilt whole on every change of data, order or column choice:
// rebuild() shows the chosen columns and every row, each cell computed once per
// fill of its row, and sizes rows and columns to their texts. Left clicks on a
// column header order the rows by that column (again: the other way round), on
// the corner button by key (again: the other way round). Editable columns are
// light grey; an accepted edit goes to cellEdited, then the table is rebuilt.
// Right clicks open the column menu (hide a column, choose columns, reset
// them) and the concrete table's row menu; the Menu key and Shift+F10 open
// the row menu of the current row, at the row.
//
// GUI thread only; handlers take the main mutex where they change the model.
// New prices arrive on the price updater's thread: there the table's observer
// changes only data and calls requestRefill; the refill runs later on the GUI
// thread on whatever table of that name then exists.
class Table : public FX::FXTable, public TableModel
{
    FXDECLARE(Table)

public:
    enum {
        ID_COLUMN_HEADER = FX::FXTable::ID_SELECT_COLUMN_INDEX, // 61
        ID_ROW_HEADER = FX::FXTable::ID_SELECT_ROW_INDEX,       // 62
        ID_CORNER = FX::FXTable::ID_SELECT_ALL,                 // 66
        ID_TABLE = 88,
        ID_SELECT_COLUMNS = 89,
        ID_REMOVE_COLUMN = 90,
        ID_RESET_COLUMNS = 91,
        ID_LAST // the row menus of the concrete tables number from 92
    };
    static_assert(int(ID_TABLE) >= int(FX::FXTable::ID_LAST), "the table's own id must follow the toolkit's");

    // Told by a table of changes to what it shows: true after every rebuild,
    // false after rows were refilled for new prices.
    class Watcher
    {
    public:
        virtual ~Watcher() = default;
        virtual void tableChanged(bool rebuilt) = 0;
        // The columns moved sideways with the table's horizontal scroll.
        virtual void tableScrolledSideways() {}
    };

    // Fills its parent (fill) or is sized to its content. Does not fill the
    // table; the concrete table's constructor calls refresh().
    Table(const String& name, FX::FXComposite* parent, bool fill, Watcher* watcher, SortKind rowSortKind);
    ~Table() override;

    void clearAll() override;

    // Reloads the model from the records and rebuilds; here only rebuilds.
    virtual void refresh();
    void rebuild();
    // Computes and writes one row's cells again.
    void fillRow(Row* row);

    // Orders the rows by key (a second time: the other way round).
    virtual void sortByRowKey();
    virtual void showCellMenu(const TableClick& click);
    virtual void clickHook(const TableClick& click);
    virtual void showColumnMenu(const TableClick& click);
    virtual void showRowMenu(const TableClick& click);
    // Orders the rows by the clicked column (a second time: the other way round).
    virtual void sortByColumn(const TableClick& click);
    // An edit of the cell was accepted: the widget holds the typed text
    // (cellText) for the table to apply to its records.
    virtual void cellEdited(Column* column, Row* row);

    // The widget's text of a shown cell; empty for a hidden row or column.
    String cellText(const Row* row, const Column* column) const;
    // The cell item at display positions; null outside the widget.
    TableItem* itemAt(int row, int column) const;

    // Any thread, main mutex held: the model of every table named tableName
    // has new prices for code; each such table refills its rows for it soon on
    // the GUI thread. A burst of prices costs one refill of each table: the
    // codes asked for while the refill of a name waits in the GUI task queue
    // join it, so a waiting refill covers every code that came meanwhile. The
    // refills of a name are paced (GuiTaskQueue::postPaced): the first after a
    // quiet spell runs at once, the next waits out a short pause after it,
    // gathering every code that comes meanwhile; the last price is always
    // followed by a refill.
    static void requestRefill(const String& tableName, const String& code);
    // GUI thread: what requestRefill queues. Only tables that exist now are
    // reached, each refilled once for all the codes.
    static void refillTables(const String& tableName, const std::set<String>& codes);
    static void refillTables(const String& tableName, const String& code);
    // GUI thread: shows new prices for the codes: refills every row that reads
    // the price of one of them (addRowsReading), each row once, and tells the
    // watcher once when a row was refilled or its figures follow one of the
    // codes (watcherFollows).
    void refillForCodes(const std::set<String>& codes);
    void refillForCode(const String& code);

    void changeRowBackColor(int position, BackColorChange change, FX::FXColor colour) override;
    void changeColumnBackColor(int position, BackColorChange change, FX::FXColor colour) override;
    int columnWidthAt(int position) const override;
    int columnLeftEdgeAt(int position) const override;

    void startInput(FX::FXint row, FX::FXint column) override;
    void cancelInput() override;
    void acceptInput(FX::FXbool notify = false) override;
    // Tells the watcher when the columns move sideways.
    void moveContents(FX::FXint x, FX::FXint y) override;
    bool isEditing() const { return m_editOpen; }

    // Where the keys stand among the rows, named by the current row's record
    // and never by its address (records made anew with the rows stand where
    // others stood) or by its order among the rows of its key (an earlier
    // record of the key going hands that order to the next): the record's
    // identity (Row::identity), the row's key for rows that have none, its
    // display position, and the current column. No position when no row is
    // current.
    struct CurrentPlace
    {
        std::uint64_t identity = 0;
        String key;
        int position = -1;
        int column = 0;
    };
    CurrentPlace currentPlace() const;
    // The current row on the place's record, wherever its row now stands,
    // whatever was removed or added before it: the row of its identity, or,
    // for rows without one, the row of its key nearest its old position.
    // Where that record is no longer shown, the row nearest its old position.
    // A rebuild keeps the current row so; a table made anew for the same
    // records takes the place of the one it replaces.
    void restoreCurrent(const CurrentPlace& place);

    long onRightClickColumns(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onRightClickRows(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onRightClick(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onKeyPress(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onLeftClickColumns(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onLeftClickCorner(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onLeftClick(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onHeaderCommand(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onSelectColumns(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onRemoveColumn(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onResetColumns(FX::FXObject* sender, FX::FXSelector sel, void* data);
    // A cell whose column is too narrow for its text shows the text in the tip.
    long onQueryTip(FX::FXObject* sender, FX::FXSelector sel, void* data);

    bool fill = false;
    Watcher* watcher = nullptr;

protected:
    Table();
    // The row's shown cells have just been written, in a rebuild or a refill,
    // its display position set: a table that colours rows by their results
    // does it here, where the colour cannot go to another row's place.
    virtual void rowFilled(Row* row);
    // Rows are about to be filled, in a rebuild or a refill: a table whose
    // rows share figures of the records takes them now, once per fill.
    virtual void prepareFill();
    // The rows whose cells read the code's prices: every row keyed by the
    // code, however many there are. Tables keyed otherwise extend it.
    virtual void addRowsReading(const String& code, std::set<Row*>& rows) const;
    // Whether the watcher's figures follow the code's prices also when no row
    // reads them (totals over the whole portfolio, a summary of its index).
    virtual bool watcherFollows(const String& code) const;
    // New prices are about to be refilled: a table that keeps prices read
    // for several rows forgets them here.
    virtual void pricesChanged();
    FX::FXTableItem* createItem(const FX::FXString& text, FX::FXIcon* icon, void* data) override;

private:
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    void replaceColumnHeader();
    TableHeader* columnHeader() const;
    // The text of one of a row's cells, made before the fill (the ordering
    // column's, in a rebuild); no column for none.
    struct MadeText
    {
        const Column* column = nullptr;
        const std::string* text = nullptr;
    };
    // The widest text of each shown column, measured as the cells are written.
    class CellWidths;
    // The tip of the cell: its text, cut for display and in lines a screen
    // holds, when its column shows less; otherwise none.
    FX::FXString cutCellTip(int position, int column) const;
    void fillRowCells(Row* row, const MadeText& made, CellWidths* widths);
    // fillRow once the fill is prepared.
    void refillRow(Row* row);
    // Cells within the widget, display positions inclusive.
    void recolourCells(int firstRow, int lastRow, int firstColumn, int lastColumn, BackColorChange change,
                       FX::FXColor colour);
    void showColumns();
    void sizeRows(int widestKey);
    void sizeColumns(const std::vector<int>& widest);
    void sizeToContent();
    void writeColumnChoice(const Column& column, bool shown);
    String headerText(const Column& column) const;
    TableClick clickAt(const FX::FXEvent& event, Row* row, Column* column) const;
    // The row menu of the current row (the first, where none is current yet),
    // selected and scrolled into view, opened at the row as a right click
    // on its header opens it.
    void showCurrentRowMenu();
    // The shown row of the place's record (see restoreCurrent); null if none.
    const Row* rowOfPlace(const CurrentPlace& place) const;

    // Ends the open edit's hold on currentRow and currentColumn: they are
    // cleared unless a menu has taken them for its own row or column since.
    void releaseEditCell();

    // An editor opened by startInput is open; only then does cancelInput
    // give the model's text back by a rebuild.
    bool m_editOpen = false;
    // The cell the open edit was opened on. A menu opened while the editor is
    // up takes currentRow and currentColumn for its own click; the edit still
    // goes here.
    Row* m_editRow = nullptr;
    Column* m_editColumn = nullptr;
    bool m_rebuilding = false;
    // The current row when the rows went, for the rebuild that follows.
    CurrentPlace m_clearedCurrent;
};

} // namespace Korvel
