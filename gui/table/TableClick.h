#pragma once

namespace Korvel {

class Column;
class Row;

// Where the user clicked in a table: the pointer's screen position (where a
// menu opens) and the row and column under it (null on a header).
struct TableClick
{
    int rootX = 0;
    int rootY = 0;
    Row* row = nullptr;
    Column* column = nullptr;
};

} // namespace Korvel
