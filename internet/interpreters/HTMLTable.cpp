/*
 * Turns a parsed page into rows of cell texts. fillFrom follows the locator from the page to the
 * table's root and on to the first row, gathers that row's later namesakes, and has readRow take
 * one text per column from each; cellValue then answers from these stored texts. Questions about
 * column types and formats go to the locator each time, so the locator must outlive the table.
 */
#include "internet/interpreters/HTMLTable.h"

#include "foundation/Exception.h"
#include "internet/html/HTMLTag.h"
#include "internet/interpreters/HTMLTagLocator.h"
#include "internet/locators/XMLTableLocator.h"
#include "internet/locators/XMLTagLocator.h"

#include <algorithm>

namespace Korvel {

namespace {

// The row tags from the first on: it and each later sibling of its name, in
// order. The same rows as asking for the first later namesake again and again,
// without scanning the siblings from the start for every row.
std::vector<HTMLTag*> rowTagsFrom(HTMLTag* first)
{
    // The first row stands alone when it has no parent through which siblings could be reached.
    std::vector<HTMLTag*> rows{first};
    if (!first->parent || !first->parent->subTags) return rows;
    const HTMLTagList& siblings = *first->parent->subTags;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [first](const std::unique_ptr<HTMLTag>& sibling) { return sibling.get() == first; });
    if (it == siblings.end()) return rows;
    for (++it; it != siblings.end(); ++it)
        if ((*it)->name == first->name) rows.push_back(it->get());
    return rows;
}

} // namespace

HTMLTable::HTMLTable(const XMLTableLocator* locator) : m_locator(locator)
{
    if (!m_locator) throw HTMLException(String(u"HTMLTable::HTMLTable - bad param"));
}

HTMLTag* HTMLTable::findOrExplain(const XMLTagLocator* locator, HTMLTag* start, const char* failure) const
{
    try {
        return HTMLTagLocator(locator)(start);
    } catch (const HTMLException& e) {
        // The caller's text goes in front of the locator's own, so the message tells whether the
        // table's root or its first row was missing.
        throw HTMLException(String(failure) + e.describe());
    }
}

void HTMLTable::fillFrom(HTMLTag* root)
{
    if (!root) throw HTMLException(String(u"HTMLTable::fillFrom - bad param"));
    m_rows.clear();
    HTMLTag* tableRoot = findOrExplain(m_locator->tableRoot(), root, "HTMLTable::fillFrom - Failed to find root tag: \n");
    HTMLTag* firstRow =
        findOrExplain(m_locator->row(), tableRoot, "HTMLTable::fillFrom - Failed to find first row tag: \n");
    m_numColumns = m_locator->columnCount();
    unsigned index = 0;
    // Rows are numbered from 0 by their place among the namesakes, not among all siblings: for tr,
    // thead, tr the keys are 0 and 1.
    for (HTMLTag* rowTag : rowTagsFrom(firstRow)) m_rows[index++] = readRow(rowTag);
    m_numRows = unsigned(m_rows.size());
}

// A column whose path fails in this row gives an empty text, and the table goes on.
std::vector<String> HTMLTable::readRow(HTMLTag* rowTag) const
{
    std::vector<String> cells;
    cells.reserve(m_numColumns);
    for (unsigned column = 0; column < m_numColumns; ++column) {
        try {
            cells.push_back(HTMLTagLocator(m_locator->column(column))(rowTag)->text);
        } catch (const Exception&) {
            // The blank holds the column's place. If column 1 of 3 fails, the text of column 2
            // still lands at index 2, where cellValue looks for it.
            cells.push_back(String());
        }
    }
    return cells;
}

String HTMLTable::cellValue(unsigned row, unsigned column) const
{
    auto found = m_rows.find(row);
    // Before the first fillFrom the map is empty, so any row index ends here.
    if (found == m_rows.end())
        throw HTMLException(String(u"HTMLTable::cellValue - no such row index") + String::fromLong(long(row)));
    if (column >= m_numColumns || column >= found->second.size())
        throw HTMLException(String(u"HTMLTable::cellValue - no such column index") + String::fromLong(long(column)));
    return found->second[column];
}

unsigned HTMLTable::columnByType(ColumnType type) const
{
    for (unsigned column = 0; column < m_locator->columnCount(); ++column)
        if (m_locator->column(column)->columnType() == type) return column;
    throw HTMLException(String(u"HTMLTable::columnByType - no such type ") + String::fromLong(long(type)));
}

ColumnType HTMLTable::columnType(unsigned column) const
{
    if (column >= m_locator->columnCount()) return ColumnUnknown;
    return m_locator->column(column)->columnType();
}

ColumnFormat HTMLTable::columnFormat(unsigned column) const
{
    if (column >= m_locator->columnCount()) return FormatUnknown;
    return m_locator->column(column)->columnFormat();
}

bool HTMLTable::hasColumnType(ColumnType type) const
{
    // The same scan as columnByType but without the throw, so a caller can ask here first when a
    // type may be absent.
    for (unsigned column = 0; column < m_locator->columnCount(); ++column)
        if (m_locator->column(column)->columnType() == type) return true;
    return false;
}

} // namespace Korvel
