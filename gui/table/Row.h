#pragma once

#include "foundation/String.h"
#include "gui/table/CellResult.h"

#include <fxdefs.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace Korvel {

class Column;
class TableModel;

// One row of a table: its key (the row header's text and its place in the
// table's key order) and the concrete table's record behind it, which the
// table keeps at a fixed address while the row lives, and only then: records
// made anew with the rows may stand where another row's stood.
class Row
{
public:
    Row(const String& rowKey, void* record, std::uint64_t recordIdentity = 0)
        : key(rowKey), data(record), identity(recordIdentity)
    {
    }
    Row(const Row&) = delete;
    Row& operator=(const Row&) = delete;

    // Every cell of the row, by its display position; nothing happens while
    // the row is not shown.
    void setBackColor(FX::FXColor colour);
    void restoreBackColor();
    void clearBackColor();

    String key;
    void* data;
    // What names the record across rebuilds of the rows, where neither its
    // address (records made anew with the rows stand where others stood) nor
    // its key (records of one day share it) does: an identity no other
    // record of the run takes, a record element's own. 0 for none: a table
    // whose rows share no key may name them by the key alone.
    std::uint64_t identity = 0;
    // Display position after the last rebuild; -1 before the row is shown.
    int index = -1;
    TableModel* table = nullptr;

private:
    friend class Column;
    friend class TableModel;

    // The results cached for the row, by the column's place in definition
    // order; a slot counts only for the column that filled it, and only in
    // the fill of the row it was filled in.
    struct CachedResult
    {
        const Column* column = nullptr;
        std::uint64_t fill = 0;
        std::optional<CellResult> result;
    };
    std::vector<CachedResult> m_results;
    // The row's fills so far. Forgetting every result is the step to the next
    // fill: a rebuild forgets thousands of rows of results, and walking them
    // all cost more than the cells that fill them again.
    std::uint64_t m_fill = 0;
};

} // namespace Korvel
