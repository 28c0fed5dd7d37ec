#include "gui/table/TableItem.h"

#include "gui/Dialog.h"

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace Korvel {

FXIMPLEMENT(TableItem, FX::FXTableItem, nullptr, 0)

TableItem::TableItem(const FX::FXString& text, FX::FXIcon* icon, void* data) : FX::FXTableItem(text, icon, data)
{
    setJustify(FX::FXTableItem::RIGHT);
}

void TableItem::requireGuiThread(const char* operation)
{
    static const std::thread::id guiThread = std::this_thread::get_id();
    if (std::this_thread::get_id() == guiThread) return;
    std::fprintf(stderr, "%s called off the GUI thread\n", operation);
    std::abort();
}

// The selection keeps the toolkit's own colour; elsewhere the cell's colour
// fills the area inside the grid lines.
void TableItem::drawBackground(const FX::FXTable* table, FX::FXDC& dc, FX::FXint x, FX::FXint y, FX::FXint w,
                               FX::FXint h) const
{
    if (isSelected()) {
        FX::FXTableItem::drawBackground(table, dc, x, y, w, h);
        return;
    }
    const int horizontalGrid = table->isHorzGridShown() ? 1 : 0;
    const int verticalGrid = table->isVertGridShown() ? 1 : 0;
    dc.setForeground(backColor);
    dc.fillRectangle(x + verticalGrid, y + horizontalGrid, w - verticalGrid, h - horizontalGrid);
}

namespace {

// Texts of at most this many bytes are drawn as they stand: however wide
// their characters, they end well within X's 16-bit coordinates.
const int plainlyDrawnBytes = 256;

} // namespace

template <typename Work>
auto TableItem::withLabel(const FX::FXString& shown, Work work) const
{
    auto* self = const_cast<TableItem*>(this);
    FX::FXString whole;
    whole.adopt(self->label);
    self->label = shown;
    const auto result = work();
    self->label.adopt(whole);
    return result;
}

void TableItem::drawContent(const FX::FXTable* table, FX::FXDC& dc, FX::FXint x, FX::FXint y, FX::FXint w,
                            FX::FXint h) const
{
    if (label.length() <= plainlyDrawnBytes) {
        FX::FXTableItem::drawContent(table, dc, x, y, w, h);
        return;
    }
    // Drawn on past the cell, the text would run beyond X's coordinates and
    // wrap round over the cell.
    withLabel(startReaching(table->getFont(), cutForDisplay(label), w), [&] {
        FX::FXTableItem::drawContent(table, dc, x, y, w, h);
        return 0;
    });
}

FX::FXint TableItem::getWidth(const FX::FXTable* table) const
{
    if (label.length() <= maxShownBytes) return FX::FXTableItem::getWidth(table);
    return withLabel(cutForDisplay(label), [&] { return FX::FXTableItem::getWidth(table); });
}

} // namespace Korvel
