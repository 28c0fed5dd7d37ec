#pragma once

#include "gui/table/CellResult.h"

namespace Korvel {

class Row;

// Computes one column's value for a row. It reads the row's record and may
// read sibling cells of the same row through TableModel::getCell (the table is
// Row::table). It may throw Exception, which makes its cell show "error".
// A plain function, so it also names its column.
using CellFunction = CellResult (*)(Row* row);

} // namespace Korvel
