#pragma once

#include "gui/table/CellFunction.h"
#include "gui/table/Column.h"

#include <memory>

namespace Korvel {

// The six market indicator cells of the watchlist and holdings tables. Each
// needs only the row's key, which is the stock code, and reads the code's
// history through the installed PriceHistorySource up to Date(); how each
// value is computed is in Indicators.h. A cell without enough history is
// empty, never "error":
//   cellLRValue          Price: the regression line's value now
//   cellLRRate           Percent: its annualised growth
//   cellAvTrueRange      Price: the ten-week average true range
//   cellAutoMinMax       Text: "minimum/maximum" in prices, or empty for no band
//   cellAutoMaxPortfolio Percent: the share of capital to risk
//   cellAutoVolatility   Percent: the two-week true range against the LR value
// An empty number cell is an empty Text result, so readers of the value test
// the type first.
class IndicatorCells
{
public:
    static CellResult cellLRValue(Row* row);
    static CellResult cellLRRate(Row* row);
    static CellResult cellAvTrueRange(Row* row);
    static CellResult cellAutoMinMax(Row* row);
    static CellResult cellAutoMaxPortfolio(Row* row);
    static CellResult cellAutoVolatility(Row* row);

    // A column's header and status-line help.
    struct Description
    {
        CellFunction function;
        const char* header;
        const char* tooltip;
    };
    static const Description descriptions[6];

    // The column of one of the six functions with its header and tooltip; the
    // table that shows it chooses its order, visibility and justification.
    // Throws Exception for any other function.
    static std::unique_ptr<Column> column(CellFunction function, SortKind sortKind, bool defaultVisible,
                                          unsigned justify);
};

} // namespace Korvel
