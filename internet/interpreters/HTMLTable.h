#pragma once

#include "foundation/String.h"
#include "internet/locators/LocatorKeywords.h"

#include <map>
#include <vector>

namespace Korvel {

class HTMLTag;
class XMLTableLocator;
class XMLTagLocator;

// The text of every cell of a table in a parsed page, found by a table locator:
// the path to the table's root tag, the path from there to the first row, and
// one path per column from each row tag. The next row is the first later sibling
// with the first row's tag name, so rows of other names in between are skipped.
class HTMLTable
{
public:
    // Throws HTMLException "HTMLTable::HTMLTable - bad param" for null.
    explicit HTMLTable(const XMLTableLocator* locator);

    // Throws HTMLException when root is null or the table's root or first row
    // cannot be found (the rows are then empty). A cell whose path fails holds
    // an empty text, so every row has one text per column.
    void fillFrom(HTMLTag* root);

    unsigned numRows() const { return m_numRows; }
    unsigned numColumns() const { return m_numColumns; }
    // Throws HTMLException for a row or column that is not there.
    String cellValue(unsigned row, unsigned column) const;

    // These read the locator and work before fillFrom.
    // The first column of that type; throws HTMLException when there is none.
    unsigned columnByType(ColumnType type) const;
    // 0 for a column at or past the last.
    ColumnType columnType(unsigned column) const;
    ColumnFormat columnFormat(unsigned column) const;
    bool hasColumnType(ColumnType type) const;

private:
    HTMLTag* findOrExplain(const XMLTagLocator* locator, HTMLTag* start, const char* failure) const;
    std::vector<String> readRow(HTMLTag* rowTag) const;

    const XMLTableLocator* m_locator;
    std::map<unsigned, std::vector<String>> m_rows;
    unsigned m_numColumns = 0;
    unsigned m_numRows = 0;
};

} // namespace Korvel
