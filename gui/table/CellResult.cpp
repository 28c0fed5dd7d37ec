#include "gui/table/CellResult.h"

#include "foundation/Exception.h"

namespace Korvel {

namespace {

// A result that shows no date carries a fixed day rather than Date(), which
// would read the clock for every cell of every table.
const Date noDate(0u);

} // namespace

CellResult::CellResult(double number, CellResultType resultType) : value(number), date(noDate), type(resultType)
{
    if (!holdsValue()) throw Exception(String(u"CellResult(double d, CellResultType t) - bad type"));
}

CellResult::CellResult(const String& cellText) : text(cellText), date(noDate), type(CellResultType::Text)
{
}

CellResult::CellResult(long number) : count(number), date(noDate), type(CellResultType::Count)
{
}

CellResult::CellResult(const Date& day) : date(day), type(CellResultType::Date)
{
}

CellResult emptyCell()
{
    return CellResult(String());
}

bool CellResult::holdsValue() const
{
    switch (type) {
    case CellResultType::Currency:
    case CellResultType::Price:
    case CellResultType::Percent:
    case CellResultType::WholePercent:
    case CellResultType::Number:
        return true;
    default:
        return false;
    }
}

} // namespace Korvel
