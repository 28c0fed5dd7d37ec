// How a Table shows its model: the rebuild of the whole widget, the fill of
// one row and the sizes of rows and columns.
#include "gui/table/Table.h"

#include "foundation/RestoringFlag.h"
#include "gui/Dialog.h"
#include "gui/MainWindow.h"
#include "gui/table/TableItem.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace Korvel {

namespace {

// Widths of texts in one font. The toolkit's width of a text is the sum of
// its characters' advances, so each ASCII character's advance is asked for
// once; a text with other characters is measured whole.
class TextWidths
{
public:
    explicit TextWidths(FX::FXFont* font) : m_font(font) { m_ascii.fill(-1); }

    int operator()(const std::string& text)
    {
        int width = 0;
        for (const char c : text) {
            const unsigned char unit = static_cast<unsigned char>(c);
            if (unit >= 0x80) return textWidth(m_font, FX::FXString(text.data(), FX::FXint(text.size())));
            int& advance = m_ascii[unit];
            if (advance < 0) advance = m_font->getTextWidth(&c, 1);
            width += advance;
        }
        return width;
    }

private:
    FX::FXFont* m_font;
    std::array<int, 128> m_ascii;
};

} // namespace

class Table::CellWidths
{
public:
    CellWidths(FX::FXFont* font, int columnCount) : m_textWidth(font), m_widest(size_t(columnCount), 0) {}

    void measure(int column, const std::string& text)
    {
        int& widest = m_widest[size_t(column)];
        widest = std::max(widest, m_textWidth(text));
    }
    const std::vector<int>& widest() const { return m_widest; }

private:
    TextWidths m_textWidth;
    std::vector<int> m_widest;
};

namespace {

// A tip shows a long text in lines of this many bytes at most.
const int tipLineBytes = 120;

const int rowHeightExtra = 6;
const int rowHeaderExtra = 20;
const int columnExtra = 20;

FX::FXColor editableColour()
{
    return tintColor(0, 0, 0, 20);
}

} // namespace

Table::CurrentPlace Table::currentPlace() const
{
    CurrentPlace current;
    const Row* row = getRowAt(getCurrentRow());
    if (!row) return current;
    current.identity = row->identity;
    current.key = row->key;
    current.position = row->index;
    current.column = std::max(getCurrentColumn(), 0);
    return current;
}

void Table::restoreCurrent(const CurrentPlace& place)
{
    if (place.position < 0 || ncols == 0) return;
    if (const Row* found = rowOfPlace(place)) setCurrentItem(found->index, std::min(place.column, ncols - 1), false);
}

const Row* Table::rowOfPlace(const CurrentPlace& place) const
{
    const auto distance = [&place](const Row* row) { return std::abs(row->index - place.position); };
    const Row* found = nullptr;
    for (const Row* row : shownRows()) {
        if (place.identity != 0 && row->identity == place.identity) return row;
        if (place.identity == 0 && row->key == place.key && (!found || distance(row) < distance(found))) found = row;
    }
    if (found || shownRows().empty()) return found;
    // The record itself is gone.
    return shownRows()[size_t(std::min(place.position, int(shownRows().size()) - 1))];
}

void Table::rebuild()
{
    const RestoringFlag rebuilding(m_rebuilding, true);
    // A refresh of the records (after an edit from a row's menu) or a new
    // order of the rows leaves the keys on the row they were on.
    const CurrentPlace before = m_clearedCurrent.position >= 0 ? m_clearedCurrent : currentPlace();
    m_clearedCurrent = CurrentPlace();
    setEditable(chooseVisibleColumns());
    // Rows made at the height they get keep the row header from moving every
    // later row once per row.
    FX::FXFont* rowFont = rowHeader->getFont();
    FX::FXFont* font = getFont();
    rowFont->create();
    font->create();
    setDefRowHeight(rowFont->getFontHeight() + rowHeightExtra);
    setTableSize(int(rows.size()), int(visibleColumns.size()), false);
    for (int cell = 0; cell < nrows * ncols; ++cell) cells[cell] = createItem(FX::FXString::null, nullptr, nullptr);
    showColumns();
    prepareFill();
    // Every row is filled below, so every cached result goes as the rows are
    // ordered; the texts the rows are ordered by are then the ones shown.
    const std::vector<Row*>& order = orderRows(OrderingResults::ForgetEveryRow);
    const std::vector<std::string> orderingTexts = takeOrderingTexts();
    const Column* orderingColumn = orderingTexts.empty() ? nullptr : getColumnAt(sortColumn);
    int widestKey = 0;
    TextWidths keyWidth(rowFont);
    CellWidths cellWidths(font, ncols);
    // The key's UTF-8 and the header's copy of it are made in texts used
    // again from row to row.
    std::string key;
    FX::FXString header;
    for (Row* row : order) {
        key.clear();
        row->key.appendUTF8(key);
        header = key.c_str();
        setRowText(row->index, header);
        widestKey = std::max(widestKey, keyWidth(key));
        MadeText made;
        if (orderingColumn) made = MadeText{orderingColumn, &orderingTexts[size_t(row->index)]};
        fillRowCells(row, made, &cellWidths);
    }
    sizeRows(widestKey);
    sizeColumns(cellWidths.widest());
    if (!fill) sizeToContent();
    restoreCurrent(before);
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
    prepareFill();
    refillRow(row);
}

void Table::refillRow(Row* row)
{
    forgetRow(row);
    fillRowCells(row, MadeText(), nullptr);
    if (row->index >= 0 && row->index < nrows && ncols > 0) updateRange(row->index, row->index, 0, ncols - 1);
}

// Writes the row's cells from results cached or computed now, or from the
// text made already, and measures each text written where widths are asked for.
void Table::fillRowCells(Row* row, const MadeText& made, CellWidths* widths)
{
    const int position = row->index;
    if (position < 0 || position >= nrows) return;
    std::string text;
    for (Column* column : visibleColumns) {
        TableItem* item = itemAt(position, column->index);
        if (!item) continue;
        item->setJustify(column->justify);
        // A new cell takes the editable colour; a refilled one keeps a colour
        // the table gave its row.
        if (column->editable && item->baseColor != editableColour()) {
            if (item->backColor == item->baseColor) item->backColor = editableColour();
            item->baseColor = editableColour();
        }
        const std::string* shown = &text;
        if (column == made.column) shown = made.text;
        else column->writeText(row, text);
        item->setUtf8Text(*shown);
        if (widths) widths->measure(column->index, *shown);
    }
    rowFilled(row);
}

void Table::rowFilled(Row*)
{
}

void Table::prepareFill()
{
}

// Each row as high as its header text (the row header font's height), the
// row header as wide as the widest key.
void Table::sizeRows(int widestKey)
{
    const int height = rowHeader->getFont()->getFontHeight() + rowHeightExtra;
    for (int row = 0; row < nrows; ++row) setRowHeight(row, height);
    setRowHeaderWidth(widestKey + rowHeaderExtra);
}

// Each column as wide as its widest text, header included, but no wider than
// one text is shown (a cell cut there shows the rest in its tip); headers centred.
void Table::sizeColumns(const std::vector<int>& widest)
{
    FX::FXFont* font = getFont();
    const int widestColumn = widestShownText(getApp());
    for (int column = 0; column < ncols; ++column) {
        const int header = font->getTextWidth(getColumnText(column));
        setColumnWidth(column, std::min(std::max(header, widest[size_t(column)]) + columnExtra, widestColumn));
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

FX::FXString Table::cutCellTip(int position, int column) const
{
    if (position < 0 || position >= nrows || column < 0 || column >= ncols) return FX::FXString();
    const FX::FXString shown = cutForDisplay(getItemText(position, column));
    const int room = getColumnWidth(column) - getMarginLeft() - getMarginRight();
    if (textWidth(getFont(), shown) <= room) return FX::FXString();
    return inLines(shown, tipLineBytes);
}

long Table::onQueryTip(FX::FXObject* sender, FX::FXSelector sel, void* data)
{
    if (FX::FXTable::onQueryTip(sender, sel, data)) return 1;
    if (!(flags & FX::FXWindow::FLAG_TIP)) return 0;
    FX::FXint x = 0, y = 0;
    FX::FXuint buttons = 0;
    getCursorPosition(x, y, buttons);
    FX::FXString tip = cutCellTip(rowAtY(y), colAtX(x));
    if (tip.empty()) return 0;
    sender->handle(this, FXSEL(FX::SEL_COMMAND, FX::FXWindow::ID_SETSTRINGVALUE), &tip);
    return 1;
}

} // namespace Korvel
