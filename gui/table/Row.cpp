/*
 * Passes a row's colour changes to its table by display position; a row without a table, or one at
 * position -1, changes nothing.
 */
#include "gui/table/Row.h"

#include "gui/table/TableModel.h"

namespace Korvel {

void Row::setBackColor(FX::FXColor colour)
{
    if (table) table->changeRowBackColor(index, TableModel::BackColorChange::Set, colour);
}

void Row::restoreBackColor()
{
    if (table) table->changeRowBackColor(index, TableModel::BackColorChange::Restore, 0);
}

void Row::clearBackColor()
{
    if (table) table->changeRowBackColor(index, TableModel::BackColorChange::Clear, 0);
}

} // namespace Korvel
