#pragma once

#include <utility>

namespace Korvel {

// What a total label needs of the column it stands under: whether the column
// is shown, where its left edge is and how wide it is, and the total of its
// values. The total is asked for only when the column is shown.
class TotalColumn
{
public:
    virtual ~TotalColumn() = default;
    virtual bool isShown() const = 0;
    virtual int leftEdge() const = 0;
    virtual int width() const = 0;
    virtual double total() const = 0;
    // How far the table is scrolled sideways (0 or less): the column's left
    // edge on the screen is leftEdge() plus this.
    virtual int sidewaysScroll() const { return 0; }
};

// The column of a table that a cell function computes: the table's
// getColumn(f) (which throws when no column has the function), a column that
// is hidden while its index is -1, and the table's columnTotal(f).
template <typename Table, typename CellFunction>
class TableColumnTotal : public TotalColumn
{
public:
    TableColumnTotal(Table* table, CellFunction function)
        : m_table(table), m_function(function), m_column(table->getColumn(function))
    {
    }
    bool isShown() const override { return m_column->index >= 0; }
    int leftEdge() const override { return m_column->leftEdge(); }
    int width() const override { return m_column->width(); }
    double total() const override { return m_table->columnTotal(m_function); }
    int sidewaysScroll() const override { return m_table->getXPosition(); }

private:
    Table* m_table;
    CellFunction m_function;
    decltype(std::declval<Table&>().getColumn(std::declval<CellFunction>())) m_column;
};

} // namespace Korvel
