#pragma once

#include <fx.h>

namespace Korvel {

class Table;

// The column header of a Table. While the pointer moves over it, its help
// text (which the status line shows) is the tooltip of the column under the
// pointer, or the column's name when it has none.
class TableHeader : public FX::FXHeader
{
    FXDECLARE(TableHeader)

public:
    TableHeader(Table* owner, FX::FXSelector id, FX::FXuint options, int height, int padding);

    // The item under the x coordinate; -1 before the first and past the last
    // (where the toolkit answers the number of items).
    int itemUnder(int x) const;

    long onMotion(FX::FXObject* sender, FX::FXSelector sel, void* data);

    Table* table = nullptr;

protected:
    TableHeader() = default;
};

} // namespace Korvel
