#pragma once

#include "foundation/Date.h"
#include "foundation/String.h"

namespace Korvel {

// The kind of value a cell holds, which also decides how it is shown
// (Column::operator()):
//   Text          the text itself
//   Currency      the locale's currency text of the value, rounded to cents
//   Price         four decimals, or two when the last two of four are "00"
//                 (1.5 shows "1.50", 2.341 shows "2.3410")
//   Percent       two decimals and "%"
//   WholePercent  truncated toward zero and "%" (-0.99 shows "0%")
//   Count         the whole number
//   Date          the locale's short date
//   Number        two decimals
// A value that is no number (0/0) or infinite shows empty.
enum class CellResultType : int {
    Text = 0,
    Currency = 1,
    Price = 2,
    Percent = 3,
    WholePercent = 4,
    Count = 5,
    Date = 6,
    Number = 7,
};

// The typed value of one cell. Only the field its type names is meaningful;
// the others hold neutral values.
class CellResult
{
public:
    // A number of one of the types Currency, Price, Percent, WholePercent or
    // Number; any other type throws Exception
    // "CellResult(double d, CellResultType t) - bad type".
    CellResult(double value, CellResultType type);
    explicit CellResult(const String& text);
    explicit CellResult(long count);
    explicit CellResult(const Date& date);

    // Whether the type carries its number in value.
    bool holdsValue() const;

    String text;
    double value = 0.0;
    long count = 0;
    Date date;
    CellResultType type;
};

// A cell that shows nothing: the empty text.
CellResult emptyCell();

} // namespace Korvel
