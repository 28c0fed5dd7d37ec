// How a Table shows its model: the rebuild of the whole widget, the fill of
// one row and the sizes of rows and columns.
#include "tables/framework/Table.h"

#include "app/MainWindow.h"
#include "tables/framework/TableItem.h"

#include <algorithm>

namespace Korvel {

namespace {

// Sets a flag for the life of the object and puts its earlier value back.
class FlagScope
{
public:
    explicit FlagScope(bool& flag) : m_flag(flag), m_previous(flag) { m_flag = true; }
    ~FlagScope() { m_flag = m_previous; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& m_flag;
    bool m_previous;
};

const int rowHeightExtra = 6;
const int rowHeaderExtra = 20;
const int columnExtra = 20;

FX::FXColor editableColour()
{
    return tintColor(0, 0, 0, 20);
}

} // namespace

void Table::rebuild()
{
    FlagScope rebuilding(m_rebuilding);
    setEditable(chooseVisibleColumns());
    // Rows made at the height they get keep the row header from moving every
    // later row once per row.
    rowHeader->getFont()->create();
    setDefRowHeight(rowHeader->getFont()->getFontHeight() + rowHeightExtra);
    setTableSize(int(rows.size()), int(visibleColumns.size()), false);
    for (int cell = 0; cell < nrows * ncols; ++cell) cells[cell] = createItem(FX::FXString::null, nullptr, nullptr);
    showColumns();
    const std::vector<Row*>& order = orderRows();
    for (Row* row : order) {
        setRowText(row->index, row->key.toUTF8().c_str());
        fillRowCells(row);
    }
    sizeRows();
    sizeColumns();
    if (!fill) sizeToContent();
    update();
    if (watcher) watcher->tableChanged(true);
}

void Table::showColumns()
{
    for (Column* column : visibleColumns) {
        setColumnText(column->index, column->name.toUTF8().c_str());
        colHeader->setItemData(column->index, column);
    }
}

void Table::fillRow(Row* row)
{
    fillRowCells(row);
    if (row->index >= 0 && row->index < nrows && ncols > 0) updateRange(row->index, row->index, 0, ncols - 1);
}

void Table::fillRowCells(Row* row)
{
    forgetRow(row);
    const int position = row->index;
    if (position < 0 || position >= nrows) return;
    for (Column* column : visibleColumns) {
        TableItem* item = itemAt(position, column->index);
        if (!item) continue;
        item->setJustify(column->justify);
        if (column->editable) {
            item->baseColor = editableColour();
            item->backColor = item->baseColor;
        }
        item->setText((*column)(row).toUTF8().c_str());
    }
}

// Each row as high as its header text, the row header as wide as the widest.
void Table::sizeRows()
{
    FX::FXFont* font = rowHeader->getFont();
    int widest = 0;
    for (int row = 0; row < nrows; ++row) {
        const FX::FXString text = getRowText(row);
        setRowHeight(row, font->getTextHeight(text) + rowHeightExtra);
        widest = std::max(widest, font->getTextWidth(text));
    }
    setRowHeaderWidth(widest + rowHeaderExtra);
}

// Each column as wide as its widest text, header included; headers centred.
void Table::sizeColumns()
{
    FX::FXFont* font = getFont();
    font->create();
    for (int column = 0; column < ncols; ++column) {
        int widest = font->getTextWidth(getColumnText(column));
        for (int row = 0; row < nrows; ++row) {
            const FX::FXTableItem* item = cells[row * ncols + column];
            if (item) widest = std::max(widest, font->getTextWidth(item->getText()));
        }
        setColumnWidth(column, widest + columnExtra);
        colHeader->setItemJustify(column, 0);
    }
}

void Table::sizeToContent()
{
    int width = getRowHeaderWidth();
    for (int column = 0; column < ncols; ++column) width += getColumnWidth(column) + 2;
    if (ncols > 0) width -= 2;
    int height = colHeader->getDefaultHeight();
    for (int row = 0; row < nrows; ++row) height += getRowHeight(row) + 2;
    setWidth(width);
    setHeight(height);
}

} // namespace Korvel
