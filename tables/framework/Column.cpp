#include "tables/framework/Column.h"

#include "foundation/DecimalText.h"
#include "foundation/Exception.h"
#include "foundation/Platform.h"
#include "tables/framework/TableModel.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Korvel {

namespace {

// Four decimals, or two when the last two of the four are zeros. A value
// whose four-decimal text ends in "00" lies within half a ten-thousandth of
// a whole cent, so its two-decimal text is that text without the zeros.
String priceText(double value)
{
    String text = String::fromDouble(value, 4);
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, u"00") == 0) text.resize(text.size() - 2);
    return text;
}

String wholePercentText(double value)
{
    const double whole = std::trunc(value);
    // Truncation toward zero: -0.99 is 0%, not -0%.
    if (std::fabs(whole) < 1e18) {
        char digits[24];
        const auto written = std::to_chars(digits, digits + sizeof digits, long(whole));
        String text;
        text.reserve(size_t(written.ptr - digits) + 1);
        text.append(digits, written.ptr);
        text.push_back(u'%');
        return text;
    }
    return DecimalText(whole, 0).toString(u"%");
}

} // namespace

String displayText(const CellResult& result)
{
    // A 0/0 or a division by zero shows empty, and so sorts as an empty cell.
    if (result.holdsValue() && !std::isfinite(result.value)) return String();
    switch (result.type) {
    case CellResultType::Text:
        return result.text;
    case CellResultType::Currency:
        return Platform::Instance()->currencyFormat(result.value);
    case CellResultType::Price:
        return priceText(result.value);
    case CellResultType::Percent:
        return String::fromPercent(result.value);
    case CellResultType::WholePercent:
        return wholePercentText(result.value);
    case CellResultType::Count:
        return String::fromLong(result.count);
    case CellResultType::Date:
        return result.date.toString(6);
    case CellResultType::Number:
        return String::fromDouble(result.value, 2);
    }
    throw Exception(String(u"Column::operator() - bad type"));
}

Column::Column(const String& columnName, CellFunction function, SortKind kind, bool shownByDefault,
               unsigned cellJustify, bool mayEdit)
    : name(columnName),
      cellFunction(function),
      justify(cellJustify),
      defaultVisible(shownByDefault),
      sortKind(kind),
      editable(mayEdit)
{
}

void Column::attach(TableModel* owner)
{
    table = owner;
    m_ordinal = owner->columns.size();
    if (defaultVisible) return;
    Settings settings = owner->settings();
    const Setting<unsigned> choice = Settings::visibleColumn(owner->name, name, false);
    if (!settings.exists(choice)) settings.write(choice, 0u);
}

// The row's slots are made for every column of the table at once, so a
// sibling's computation never moves a result handed out before.
const CellResult& Column::result(Row* row)
{
    std::vector<Row::CachedResult>& slots = row->m_results;
    if (m_ordinal < slots.size() && slots[m_ordinal].column == this && slots[m_ordinal].result)
        return *slots[m_ordinal].result;
    CellResult computed = cellFunction(row);
    const size_t needed = std::max(m_ordinal + 1, table ? table->columns.size() : size_t(0));
    if (slots.size() < needed) slots.resize(needed);
    Row::CachedResult& slot = slots[m_ordinal];
    slot.column = this;
    slot.result.emplace(std::move(computed));
    return *slot.result;
}

void Column::forget(Row* row)
{
    std::vector<Row::CachedResult>& slots = row->m_results;
    if (m_ordinal < slots.size() && slots[m_ordinal].column == this) slots[m_ordinal] = Row::CachedResult();
}

void Column::clearCache()
{
    if (!table) return;
    for (const auto& entry : table->rows) forget(entry.second.get());
}

String Column::operator()(Row* row)
{
    try {
        return displayText(result(row));
    } catch (const Exception&) {
        return String(u"error");
    }
}

int Column::width() const
{
    return table ? table->columnWidthAt(index) : 0;
}

int Column::leftEdge() const
{
    return table ? table->columnLeftEdgeAt(index) : 0;
}

void Column::setBackColor(FX::FXColor colour)
{
    if (table) table->changeColumnBackColor(index, TableModel::BackColorChange::Set, colour);
}

void Column::restoreBackColor()
{
    if (table) table->changeColumnBackColor(index, TableModel::BackColorChange::Restore, 0);
}

void Column::clearBackColor()
{
    if (table) table->changeColumnBackColor(index, TableModel::BackColorChange::Clear, 0);
}

} // namespace Korvel
