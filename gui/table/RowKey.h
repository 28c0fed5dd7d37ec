#pragma once

#include "foundation/String.h"
#include "gui/table/RowKeyLess.h"

namespace Korvel {

// A row's key as the table holds it: the text, and its place in the rows'
// order read once when the row is added. A table of thousands of dated rows
// would otherwise read two dates at each of the many comparisons its ordered
// insert makes. A text the order cannot read (a date order and a key that is
// no date) is kept unread: comparing it reads it again, and fails as it
// always has.
class RowKey : public String
{
public:
    RowKey(const String& text, const RowKeyLess& order);

    // The key as the order compares it; throws the reader's Exception for a text it cannot read.
    RowKeyLess::Key key(const RowKeyLess& order) const;

private:
    double m_number = 0.0;
    bool m_readable = true;
};

} // namespace Korvel
