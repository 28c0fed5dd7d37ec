/*
 * Gives table cells their right-aligned default and their own background painting, and stops the
 * program when a GUI operation runs on another thread.
 */
#include "tables/framework/TableItem.h"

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
    // Initialised on the first call, so whichever thread calls first counts as the GUI thread from
    // then on.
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
    // A shown grid line takes one pixel at the left or top: with both shown, an 80 x 18 cell fills
    // 79 x 17.
    const int horizontalGrid = table->isHorzGridShown() ? 1 : 0;
    const int verticalGrid = table->isVertGridShown() ? 1 : 0;
    dc.setForeground(backColor);
    dc.fillRectangle(x + verticalGrid, y + horizontalGrid, w - verticalGrid, h - horizontalGrid);
}

} // namespace Korvel
