#include "gui/table/Table.h"

#include "foundation/UnrequestedWork.h"
#include "gui/MainWindow.h"
#include "gui/table/TableHeader.h"
#include "gui/table/TableItem.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <utility>

namespace Korvel {

FXDEFMAP(Table) TableMap[] = {
    FXMAPFUNC(FX::SEL_RIGHTBUTTONRELEASE, Table::ID_COLUMN_HEADER, Table::onRightClickColumns),
    FXMAPFUNC(FX::SEL_RIGHTBUTTONRELEASE, Table::ID_ROW_HEADER, Table::onRightClickRows),
    FXMAPFUNC(FX::SEL_RIGHTBUTTONRELEASE, Table::ID_TABLE, Table::onRightClick),
    FXMAPFUNC(FX::SEL_KEYPRESS, 0, Table::onKeyPress),
    FXMAPFUNC(FX::SEL_LEFTBUTTONRELEASE, Table::ID_COLUMN_HEADER, Table::onLeftClickColumns),
    FXMAPFUNC(FX::SEL_LEFTBUTTONRELEASE, Table::ID_CORNER, Table::onLeftClickCorner),
    FXMAPFUNC(FX::SEL_LEFTBUTTONRELEASE, Table::ID_TABLE, Table::onLeftClick),
    FXMAPFUNC(FX::SEL_COMMAND, Table::ID_COLUMN_HEADER, Table::onHeaderCommand),
    FXMAPFUNC(FX::SEL_COMMAND, Table::ID_CORNER, Table::onHeaderCommand),
    FXMAPFUNC(FX::SEL_COMMAND, Table::ID_SELECT_COLUMNS, Table::onSelectColumns),
    FXMAPFUNC(FX::SEL_COMMAND, Table::ID_REMOVE_COLUMN, Table::onRemoveColumn),
    FXMAPFUNC(FX::SEL_COMMAND, Table::ID_RESET_COLUMNS, Table::onResetColumns),
    FXMAPFUNC(FX::SEL_QUERY_TIP, 0, Table::onQueryTip),
};

FXIMPLEMENT_ABSTRACT(Table, FX::FXTable, TableMap, ARRAYNUMBER(TableMap))

namespace {

// The tables that exist, by name. Only the GUI thread makes, destroys and
// refills tables, so only it reaches this.
std::multimap<String, Table*>& liveTables()
{
    static std::multimap<String, Table*> tables;
    return tables;
}

bool isLive(const String& name, const Table* table)
{
    const auto range = liveTables().equal_range(name);
    for (auto entry = range.first; entry != range.second; ++entry)
        if (entry->second == table) return true;
    return false;
}

// The refill of a table name waiting in the GUI task queue, with the codes
// asked for since it was queued. The queue owns it; the table of waiting
// refills only looks it up, so a refill the queue drops (its window going)
// leaves no entry that would keep later requests from being queued.
struct QueuedRefill
{
    std::set<String> codes;
};
std::mutex pendingMutex;
std::map<String, std::weak_ptr<QueuedRefill>> pendingRefills;

// The codes of the waiting refill; the next request for its name queues a new one.
std::set<String> takeCodes(const String& tableName, QueuedRefill& refill)
{
    std::lock_guard<std::mutex> lock(pendingMutex);
    const auto pending = pendingRefills.find(tableName);
    if (pending != pendingRefills.end() && pending->second.lock().get() == &refill) pendingRefills.erase(pending);
    return std::move(refill.codes);
}

const FX::FXuint fillOptions = FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y;
const FX::FXuint fixedOptions = FX::LAYOUT_FIX_WIDTH | FX::LAYOUT_FIX_HEIGHT;
const FX::FXuint headerOptions =
    FX::HEADER_TRACKING | FX::HEADER_BUTTON | FX::FRAME_RAISED | FX::FRAME_THICK | FX::LAYOUT_FIX_HEIGHT;
const int headerHeight = 20;
const int headerPadding = 2;
const int cellMargin = 3;

void recolour(TableItem* item, TableModel::BackColorChange change, FX::FXColor colour)
{
    switch (change) {
    case TableModel::BackColorChange::Set:
        item->backColor = colour;
        break;
    case TableModel::BackColorChange::Restore:
        item->backColor = item->baseColor;
        break;
    case TableModel::BackColorChange::Clear:
        item->backColor = TableItem::white;
        break;
    }
}

} // namespace

Table::Table(const String& tableName, FX::FXComposite* parent, bool fillParent, Watcher* tableWatcher,
             SortKind rowSortKind)
    : FX::FXTable(parent, nullptr, ID_TABLE, fillParent ? fillOptions : fixedOptions, 0, 0, 0, 0, 0, 0, 0, 0),
      TableModel(tableName, rowSortKind, parent->getApp()->reg()),
      fill(fillParent),
      watcher(tableWatcher)
{
    TableItem::requireGuiThread("Table::Table");
    setTarget(this);
    replaceColumnHeader();
    FX::FXFont* font = getApp()->getNormalFont();
    setFont(font);
    colHeader->setFont(font);
    rowHeader->setFont(font);
    setColumnHeaderMode(0);
    setRowHeaderMode(FX::LAYOUT_FIX_WIDTH);
    setMarginLeft(cellMargin);
    setMarginRight(cellMargin);
    liveTables().emplace(name, this);
}

Table::~Table()
{
    const auto range = liveTables().equal_range(name);
    for (auto entry = range.first; entry != range.second; ++entry) {
        if (entry->second == this) {
            liveTables().erase(entry);
            break;
        }
    }
}

// The toolkit's header would select a whole column on a click and lets the
// user drag column widths; ours orders the rows instead and shows each
// column's help text.
void Table::replaceColumnHeader()
{
    delete colHeader;
    colHeader = new TableHeader(this, ID_COLUMN_HEADER, headerOptions, headerHeight, headerPadding);
}

TableHeader* Table::columnHeader() const
{
    return static_cast<TableHeader*>(colHeader);
}

FX::FXTableItem* Table::createItem(const FX::FXString& text, FX::FXIcon* icon, void* data)
{
    return new TableItem(text, icon, data);
}

void Table::clearAll()
{
    if (m_editOpen) {
        // The edit's cell goes with the model: end it without applying it.
        m_editOpen = false;
        m_editRow = nullptr;
        m_editColumn = nullptr;
        FX::FXTable::cancelInput();
    }
    m_clearedCurrent = currentPlace();
    TableModel::clearAll();
    clearItems(false);
}

void Table::refresh()
{
    rebuild();
}

TableItem* Table::itemAt(int row, int column) const
{
    if (row < 0 || row >= nrows || column < 0 || column >= ncols) return nullptr;
    return static_cast<TableItem*>(cells[row * ncols + column]);
}

String Table::cellText(const Row* row, const Column* column) const
{
    const TableItem* item = itemAt(row->index, column->index);
    return item ? String(item->getText().text()) : String();
}

void Table::requestRefill(const String& tableName, const String& code)
{
    std::shared_ptr<QueuedRefill> refill;
    {
        std::lock_guard<std::mutex> lock(pendingMutex);
        std::weak_ptr<QueuedRefill>& pending = pendingRefills[tableName];
        if (const std::shared_ptr<QueuedRefill> waiting = pending.lock()) {
            // The refill reads the prices as they are when it runs.
            waiting->codes.insert(code);
            return;
        }
        refill = std::make_shared<QueuedRefill>();
        refill->codes.insert(code);
        pending = refill;
    }
    // A price pass, not the user, wants the refill (see UnrequestedWork).
    // Paced by the table's name: while a page comes faster than a refill
    // of a large table takes, the pages join the refill that waits out its
    // pause rather than each costing a refill of its own.
    MainWindow::Instance()->postPacedToGuiThread(String(u"refill of ") + tableName, [tableName, refill] {
        const UnrequestedWorkGuard unrequested;
        refillTables(tableName, takeCodes(tableName, *refill));
    });
}

void Table::refillTables(const String& tableName, const std::set<String>& codes)
{
    std::vector<Table*> named;
    const auto range = liveTables().equal_range(tableName);
    for (auto entry = range.first; entry != range.second; ++entry) named.push_back(entry->second);
    // A watcher told of one table's refill may rebuild the views and destroy
    // the others; each is looked up again before it is used.
    for (Table* table : named)
        if (isLive(tableName, table)) table->refillForCodes(codes);
}

void Table::refillTables(const String& tableName, const String& code)
{
    refillTables(tableName, std::set<String>{code});
}

void Table::refillForCode(const String& code)
{
    refillForCodes({code});
}

// The figures the rows share are taken once for the whole refill, not once
// per row or per code.
void Table::refillForCodes(const std::set<String>& codes)
{
    std::set<Row*> reading;
    bool followed = false;
    for (const String& code : codes) {
        addRowsReading(code, reading);
        followed = followed || watcherFollows(code);
    }
    if (reading.empty() && !followed) return;
    pricesChanged();
    if (!reading.empty()) {
        prepareFill();
        for (Row* row : reading) refillRow(row);
    }
    if (watcher) watcher->tableChanged(false);
}

void Table::addRowsReading(const String& code, std::set<Row*>& reading) const
{
    for (const auto& entry : rows)
        if (entry.second->key == code) reading.insert(entry.second.get());
}

bool Table::watcherFollows(const String&) const
{
    return false;
}

void Table::pricesChanged()
{
}

void Table::changeRowBackColor(int position, BackColorChange change, FX::FXColor colour)
{
    if (position < 0 || position >= nrows || ncols == 0) return;
    recolourCells(position, position, 0, ncols - 1, change, colour);
}

void Table::changeColumnBackColor(int position, BackColorChange change, FX::FXColor colour)
{
    if (position < 0 || position >= ncols || nrows == 0) return;
    recolourCells(0, nrows - 1, position, position, change, colour);
}

void Table::recolourCells(int firstRow, int lastRow, int firstColumn, int lastColumn, BackColorChange change,
                          FX::FXColor colour)
{
    TableItem::requireGuiThread("Table::recolourCells");
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            TableItem* item = itemAt(row, column);
            if (item) recolour(item, change, colour);
        }
    }
    updateRange(firstRow, lastRow, firstColumn, lastColumn);
}

int Table::columnWidthAt(int position) const
{
    if (position < 0 || position >= ncols) return 0;
    return getColumnWidth(position);
}

void Table::moveContents(FX::FXint x, FX::FXint y)
{
    const FX::FXint before = getXPosition();
    FX::FXTable::moveContents(x, y);
    if (watcher && getXPosition() != before) watcher->tableScrolledSideways();
}

int Table::columnLeftEdgeAt(int position) const
{
    if (position < 0 || position >= ncols) return 0;
    int edge = getRowHeaderWidth() + 6;
    for (int column = 0; column < position; ++column) edge += getColumnWidth(column);
    return edge;
}

} // namespace Korvel
