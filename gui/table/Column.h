#pragma once

#include "gui/table/CellFunction.h"
#include "gui/table/RowKeyLess.h"

#include <fxdefs.h>

#include <string>


namespace Korvel {

class Row;
class TableModel;

// One column of a table: its header, the function that computes its cells,
// how it orders the rows, whether it shows by default and may be edited, and
// the results already computed for rows since their last fill (kept with the
// rows, one slot per column, so a fill of a row forgets them at once).
class Column
{
public:
    // Cell justification as the toolkit's table takes it.
    static constexpr unsigned right = 0x2000;
    static constexpr unsigned left = 0x4000;
    static constexpr unsigned centred = 0;

    Column(const String& name, CellFunction function, SortKind sortKind, bool defaultVisible, unsigned justify,
           bool editable);
    Column(const Column&) = delete;
    Column& operator=(const Column&) = delete;

    // Joins the table (TableModel::addColumn calls it). A column hidden by
    // default gets an explicit "hidden" entry in the table's settings section
    // unless the user's choice is there already.
    void attach(TableModel* owner);

    // The row's result: cached, or computed now and cached. A throwing cell
    // function caches nothing and its exception passes on.
    const CellResult& result(Row* row);
    // The row's display text; "error" when computing or formatting fails.
    String operator()(Row* row);
    // The same text as UTF-8 into utf8, whose memory is used again from cell
    // to cell: a table's fill writes tens of thousands of them.
    void writeText(Row* row, std::string& utf8);

    // Forgets the row's result (the row is being filled again).
    void forget(Row* row);
    // Forgets the results of every row of the table.
    void clearCache();

    // Geometry of a shown column in the widget: its width, and the x of its
    // left edge measured from the table's left (row header included) plus 6,
    // where a total label under the column starts. 0 while hidden.
    int width() const;
    int leftEdge() const;

    // Every cell of the column, by its display position; nothing happens
    // while the column is hidden.
    void setBackColor(FX::FXColor colour);
    void restoreBackColor();
    void clearBackColor();

    String name;
    // Status-line help of the header; the name is shown while it is empty.
    String tooltip;
    CellFunction cellFunction;
    TableModel* table = nullptr;
    // Display position among the shown columns after the last rebuild; -1 while hidden.
    int index = -1;
    unsigned justify;
    bool defaultVisible;
    SortKind sortKind;
    bool editable;

private:
    // Place in the table's definition order, which addresses the column's
    // results in each row.
    size_t m_ordinal = 0;
};

// The display text of a result by its type (see CellResultType). Throws
// Exception "Column::operator() - bad type" for a type outside the list.
String displayText(const CellResult& result);
// The same text appended as UTF-8; numbers go straight to their digits.
void appendDisplayText(const CellResult& result, std::string& utf8);
// The number the result's text shows: its value at the decimals of its type
// (cents for Currency), a count, or 0 for Text and Date. A value that shows
// empty stays what it is. A total under a column adds these, so that it is the
// sum of the amounts the user reads above it.
double shownAmount(const CellResult& result);

} // namespace Korvel
