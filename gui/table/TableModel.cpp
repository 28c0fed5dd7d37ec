#include "gui/table/TableModel.h"

#include "foundation/Exception.h"

#include <algorithm>
#include <numeric>

namespace Korvel {

TableModel::TableModel(const String& tableName, SortKind rowSortKind, FX::FXRegistry& settingsStore)
    : rows(RowKeyLess(rowSortKind)), name(tableName), m_settingsStore(&settingsStore)
{
    resetColumnChoiceOnce();
}

TableModel::~TableModel() = default;

// Choices stored before the present set of columns existed are dropped the
// first time a table of this name is made; afterwards they are the user's.
void TableModel::resetColumnChoiceOnce()
{
    Settings store = settings();
    const Setting<unsigned> done = Settings::columnsReset(name);
    if (store.read(done) != 0) return;
    store.removeSection(Settings::visibleColumnsSection(name));
    store.write(done, 1u);
}

void TableModel::clearAll()
{
    currentRow = nullptr;
    currentColumn = nullptr;
    m_shownRows.clear();
    visibleColumns.clear();
    rows.clear();
    columns.clear();
}

Column* TableModel::addColumn(std::unique_ptr<Column> column)
{
    column->attach(this);
    columns.push_back(std::move(column));
    return columns.back().get();
}

Row* TableModel::addRow(std::unique_ptr<Row> row)
{
    row->table = this;
    row->index = -1;
    RowKey key(row->key, rows.key_comp());
    return rows.emplace(std::move(key), std::move(row))->second.get();
}

Column* TableModel::getColumn(CellFunction function) const
{
    for (const auto& column : columns)
        if (column->cellFunction == function) return column.get();
    throw Exception(String(u"Table::getColumn - no column for that function"));
}

bool TableModel::hasColumn(CellFunction function) const
{
    return std::any_of(columns.begin(), columns.end(),
                       [function](const auto& column) { return column->cellFunction == function; });
}

const CellResult& TableModel::getCell(CellFunction function, Row* row) const
{
    return getColumn(function)->result(row);
}

Column* TableModel::getColumnAt(int position) const
{
    if (position < 0 || size_t(position) >= visibleColumns.size()) return nullptr;
    return visibleColumns[size_t(position)];
}

bool TableModel::hasRow(const String& key) const
{
    return rows.find(key) != rows.end();
}

Row* TableModel::getRow(const String& key) const
{
    const auto first = rows.lower_bound(key);
    if (first == rows.end() || rows.key_comp()(key, first->first))
        throw Exception(String(u"Table::getRow - no row for: ") + key);
    return first->second.get();
}

Row* TableModel::getRowAt(int position) const
{
    if (position < 0 || size_t(position) >= m_shownRows.size()) return nullptr;
    return m_shownRows[size_t(position)];
}

double TableModel::columnTotal(CellFunction function) const
{
    getColumn(function);
    double total = 0.0;
    for (const auto& entry : rows) total += shownAmount(function(entry.second.get()));
    return total;
}

void TableModel::clearCellCaches()
{
    for (const auto& entry : rows) forgetRow(entry.second.get());
}

// The slots stay for the row's next results: a rebuild forgets and fills
// every row again, and making each row's slots anew cost more than the cells.
void TableModel::forgetRow(Row* row)
{
    ++row->m_fill;
}

String TableModel::settingsSection() const
{
    return String(Settings::visibleColumnsPrefix) + name;
}

bool TableModel::isChosen(const Column& column) const
{
    return settings().read(Settings::visibleColumn(name, column.name, column.defaultVisible)) != 0;
}

bool TableModel::chooseVisibleColumns()
{
    visibleColumns.clear();
    bool anyEditable = false;
    for (const auto& column : columns) {
        column->index = -1;
        if (isChosen(*column)) {
            column->index = int(visibleColumns.size());
            visibleColumns.push_back(column.get());
        }
        anyEditable = anyEditable || column->editable;
    }
    return anyEditable;
}

// The rows are walked once, in key order; ordering by a column then works
// on that list, as each step of a walk over the rows' map costs a miss.
const std::vector<Row*>& TableModel::orderRows(OrderingResults results)
{
    m_shownRows.clear();
    m_orderingTexts.clear();
    std::vector<Row*> inKeyOrder;
    inKeyOrder.reserve(rows.size());
    for (const auto& entry : rows) {
        Row* row = entry.second.get();
        row->index = -1;
        if (results == OrderingResults::ForgetEveryRow) forgetRow(row);
        inKeyOrder.push_back(row);
    }
    Column* orderingColumn = sortColumn == -1 ? nullptr : getColumnAt(sortColumn);
    if (orderingColumn) orderByColumn(orderingColumn, results, inKeyOrder);
    else {
        sortColumn = -1;
        m_shownRows = std::move(inKeyOrder);
    }
    if (sortDescending) {
        std::reverse(m_shownRows.begin(), m_shownRows.end());
        std::reverse(m_orderingTexts.begin(), m_orderingTexts.end());
    }
    for (size_t position = 0; position < m_shownRows.size(); ++position) m_shownRows[position]->index = int(position);
    return m_shownRows;
}

namespace {

// The shown UTF-8 text as 16-bit text into a buffer used again from row to
// row; ASCII, as numbers and most dates are, goes over byte by byte.
void readShownText(const std::string& utf8, String& text)
{
    const bool ascii = std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) text.assign(utf8.begin(), utf8.end());
    else text = String(utf8);
}

// Each row's place in the order, read once from its shown text. A number or
// a date is read from the text written for the fill; a text order compares
// the 16-bit texts themselves, which are kept, as their keys refer to them.
std::vector<RowKeyLess::Key> sortKeysOf(const std::vector<std::string>& shown, const std::vector<String>& texts,
                                        const RowKeyLess& less)
{
    std::vector<RowKeyLess::Key> keys;
    keys.reserve(shown.size());
    if (less.ordersText()) {
        for (const String& text : texts) keys.push_back(less.key(text));
        return keys;
    }
    String reading;
    for (const std::string& utf8 : shown) {
        readShownText(utf8, reading);
        keys.push_back(less.key(reading));
    }
    return keys;
}

} // namespace

// Each text is written once, as the fill shows it, and read into its sort key
// once; a stable sort keeps rows with equal texts in key order. A single row
// is never compared, so its text is not read at all.
void TableModel::orderByColumn(Column* column, OrderingResults results, const std::vector<Row*>& inKeyOrder)
{
    if (results == OrderingResults::ForgetOrderingColumn) column->clearCache();
    const RowKeyLess less(column->sortKind);
    std::vector<std::string> shown;
    std::vector<String> texts;
    shown.reserve(inKeyOrder.size());
    std::string written;
    for (Row* row : inKeyOrder) {
        if (less.ordersText()) {
            texts.push_back((*column)(row));
            shown.push_back(texts.back().toUTF8());
        } else {
            column->writeText(row, written);
            shown.push_back(written);
        }
    }
    std::vector<size_t> order(inKeyOrder.size());
    std::iota(order.begin(), order.end(), size_t(0));
    if (order.size() > 1) {
        const std::vector<RowKeyLess::Key> keys = sortKeysOf(shown, texts, less);
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return less(keys[a], keys[b]); });
    }
    m_shownRows.reserve(order.size());
    m_orderingTexts.reserve(order.size());
    for (size_t position : order) {
        m_shownRows.push_back(inKeyOrder[position]);
        m_orderingTexts.push_back(std::move(shown[position]));
    }
}

std::vector<std::string> TableModel::takeOrderingTexts()
{
    std::vector<std::string> texts;
    texts.swap(m_orderingTexts);
    return texts;
}

void TableModel::changeRowBackColor(int, BackColorChange, FX::FXColor)
{
}

void TableModel::changeColumnBackColor(int, BackColorChange, FX::FXColor)
{
}

int TableModel::columnWidthAt(int) const
{
    return 0;
}

int TableModel::columnLeftEdgeAt(int) const
{
    return 0;
}

} // namespace Korvel
