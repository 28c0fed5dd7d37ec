/*
 * Computes a column's cells, keeps their results with the rows and turns them into text. A request
 * for text goes through result(), which answers from the row's slot or calls the cell function,
 * and then through displayText() or its UTF-8 twin appendDisplayText(); both share
 * appendDigitsText() so that they write the same digits. A slot counts while its column and fill
 * number match, so a row drops its results by stepping m_fill. Widths and colours are passed on to
 * the table by display position.
 */
#include "gui/table/Column.h"

#include "foundation/DecimalText.h"
#include "foundation/Exception.h"
#include "foundation/Platform.h"
#include "gui/table/TableModel.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace Korvel {

namespace {

// Four decimals, or two when the last two of the four are zeros. A value
// whose four-decimal text ends in "00" lies within half a ten-thousandth of
// a whole cent, so its two-decimal text is that text without the zeros.
void appendPrice(double value, std::string& out)
{
    const DecimalText digits(value, 4);
    // The view points into digits, so it must be appended before digits goes. 12.34 gives
    // "12.3400" and is cut to "12.34"; 12.3456 stays whole.
    std::string_view text = digits.text();
    if (text.size() >= 2 && text.substr(text.size() - 2) == "00") text.remove_suffix(2);
    out += text;
}

void appendLong(long value, std::string& out)
{
    // A 64-bit long takes at most 20 characters with its sign, so to_chars always has room and its
    // error code needs no look.
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, written.ptr);
}

void appendWholePercent(double value, std::string& out)
{
    // Below 1e18 the number fits a 64-bit long; from there on the cast could overflow, so
    // DecimalText writes it.
    const double whole = std::trunc(value);
    // Truncation toward zero: -0.99 is 0%, not -0%.
    if (std::fabs(whole) < 1e18) appendLong(long(whole), out);
    else out += DecimalText(whole, 0).text();
    out += '%';
}

// The text of a type written in ASCII digits, whatever the locale; false
// for the types whose text comes from elsewhere.
bool appendDigitsText(const CellResult& result, std::string& out)
{
    switch (result.type) {
    case CellResultType::Price:
        appendPrice(result.value, out);
        return true;
    case CellResultType::Percent:
        out += DecimalText(result.value, 2).text();
        out += '%';
        return true;
    case CellResultType::WholePercent:
        appendWholePercent(result.value, out);
        return true;
    case CellResultType::Count:
        appendLong(result.count, out);
        return true;
    case CellResultType::Number:
        out += DecimalText(result.value, 2).text();
        return true;
    default:
        return false;
    }
}

// A 0/0 or a division by zero shows empty, and so sorts as an empty cell.
bool showsEmpty(const CellResult& result)
{
    return result.holdsValue() && !std::isfinite(result.value);
}

} // namespace

String displayText(const CellResult& result)
{
    if (showsEmpty(result)) return String();
    switch (result.type) {
    case CellResultType::Text:
        return result.text;
    case CellResultType::Currency:
        return Platform::Instance()->currencyFormat(result.value);
    case CellResultType::Date:
        return result.date.toString(6);
    default:
        break;
    }
    std::string digits;
    // The types with text of their own have returned above, so false here means a type outside the
    // enumeration.
    if (!appendDigitsText(result, digits)) throw Exception(String(u"Column::operator() - bad type"));
    return String(std::u16string(digits.begin(), digits.end())); // ASCII: each byte is its unit
}

void appendDisplayText(const CellResult& result, std::string& utf8)
{
    // An empty result leaves utf8 as it is; a digits type has already been appended when the test
    // succeeds.
    if (showsEmpty(result) || appendDigitsText(result, utf8)) return;
    switch (result.type) {
    case CellResultType::Text:
        result.text.appendUTF8(utf8);
        return;
    case CellResultType::Currency:
        Platform::Instance()->appendCurrency(result.value, utf8);
        return;
    case CellResultType::Date:
        Platform::Instance()->appendShortDate(result.date, utf8);
        return;
    default:
        // Reached by a type outside the enumeration alone: displayText() throws for it, so both
        // forms fail with the same exception.
        utf8 += displayText(result).toUTF8();
    }
}

double shownAmount(const CellResult& result)
{
    if (showsEmpty(result)) return result.value;
    switch (result.type) {
    case CellResultType::Currency:
    case CellResultType::Percent:
    case CellResultType::Number:
        // Rounds before the caller adds: three cells of 1.004 show 1.00 each and total 3.00, not
        // 3.012.
        return DecimalText(result.value, 2).value();
    case CellResultType::Price:
        // Four decimals serve prices shown with two as well, since the two left out are zeros.
        return DecimalText(result.value, 4).value();
    case CellResultType::WholePercent:
        return std::trunc(result.value);
    case CellResultType::Count:
        return double(result.count);
    default:
        return 0.0;
    }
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
    // The ordinal is the column count at this moment, so columns must attach one by one as they
    // are added; two with the same ordinal would keep overwriting each other's slot.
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
    if (m_ordinal < slots.size()) {
        const Row::CachedResult& slot = slots[m_ordinal];
        if (slot.column == this && slot.fill == row->m_fill && slot.result) return *slot.result;
    }
    // Computed before a slot is taken: the function may read sibling cells, whose own call here
    // can resize the vector and move the slots. If it throws, nothing has been stored.
    CellResult computed = cellFunction(row);
    // The first result of a row in a table of five columns makes five slots, even for ordinal 2.
    // The ordinal plus one covers a column without a table.
    const size_t needed = std::max(m_ordinal + 1, table ? table->columns.size() : size_t(0));
    if (slots.size() < needed) slots.resize(needed);
    Row::CachedResult& slot = slots[m_ordinal];
    slot.column = this;
    slot.fill = row->m_fill;
    slot.result.emplace(std::move(computed));
    return *slot.result;
}

void Column::forget(Row* row)
{
    std::vector<Row::CachedResult>& slots = row->m_results;
    // The row may have no slot yet, or the slot may hold another column's result, which has to
    // stay.
    if (m_ordinal < slots.size() && slots[m_ordinal].column == this) slots[m_ordinal].result.reset();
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

void Column::writeText(Row* row, std::string& utf8)
{
    utf8.clear();
    try {
        appendDisplayText(result(row), utf8);
    } catch (const Exception&) {
        // Assigned, not appended, so that text written before the failure does not remain in front
        // of "error".
        utf8 = "error";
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
    // A hidden column passes -1, which Table ignores as out of range.
    if (table) table->changeColumnBackColor(index, TableModel::BackColorChange::Set, colour);
}

void Column::restoreBackColor()
{
    // The colour argument is unused here: Table gives each cell back its own baseColor.
    if (table) table->changeColumnBackColor(index, TableModel::BackColorChange::Restore, 0);
}

void Column::clearBackColor()
{
    if (table) table->changeColumnBackColor(index, TableModel::BackColorChange::Clear, 0);
}

} // namespace Korvel
