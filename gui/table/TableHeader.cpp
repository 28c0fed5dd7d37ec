#include "gui/table/TableHeader.h"

#include "gui/table/Table.h"

namespace Korvel {

FXDEFMAP(TableHeader) TableHeaderMap[] = {
    FXMAPFUNC(FX::SEL_MOTION, 0, TableHeader::onMotion),
};

FXIMPLEMENT(TableHeader, FX::FXHeader, TableHeaderMap, ARRAYNUMBER(TableHeaderMap))

TableHeader::TableHeader(Table* owner, FX::FXSelector id, FX::FXuint options, int height, int padding)
    : FX::FXHeader(owner, owner, id, options, 0, 0, 0, height, padding, padding, padding, padding), table(owner)
{
}

int TableHeader::itemUnder(int x) const
{
    const int item = getItemAt(x);
    return item >= 0 && item < getNumItems() ? item : -1;
}

long TableHeader::onMotion(FX::FXObject*, FX::FXSelector, void* data)
{
    const FX::FXEvent* event = static_cast<const FX::FXEvent*>(data);
    const Column* column = table->getColumnAt(itemUnder(event->win_x));
    if (!column) return 0;
    const String& help = column->tooltip.empty() ? column->name : column->tooltip;
    setHelpText(help.toUTF8().c_str());
    return 1;
}

} // namespace Korvel
