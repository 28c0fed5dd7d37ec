#pragma once

#include "foundation/String.h"
#include "gui/table/Table.h"

#include <cstdint>
#include <vector>

namespace Korvel {

class XMLElement;

// What the tables of a portfolio's records share: columns from a list, rows
// keyed by a record's date, and a row menu that edits or deletes the record
// of the clicked row.

// One column of a table.
struct ColumnDefinition
{
    const char16_t* name;
    CellFunction function;
    SortKind sortKind;
    bool defaultVisible;
    unsigned justify;
    bool editable = false;
    // The header's status-line help; none shows the name.
    const char16_t* tooltip = nullptr;
};

// Adds the columns in the order given.
void addColumns(TableModel& table, const std::vector<ColumnDefinition>& columns);

// Adds a row for the record when its date (format 0) is a transaction the
// user sees now (isTransactionShown), keyed by the date in the locale's short
// form, named by the identity of the record's element (records of one day
// share the key); a date that cannot be read throws the date parser's
// Exception. Answers whether the row was added.
bool addDatedRow(TableModel& table, const XMLElement* dateChild, void* record, std::uint64_t identity);

// The row menu: the edit command, a separator and the delete command, sent to
// the table. The clicked row becomes the table's current row, on which the
// two commands act; the menu opens at the click and returns when it closes.
// A click on no row opens nothing.
void showEditDeleteMenu(Table& table, const TableClick& click, const String& editText, FX::FXSelector editId,
                        const String& deleteText, FX::FXSelector deleteId);

// The record of the table's current row, for a command of its row menu;
// throws Exception "<className>::<handler> - no row was chosen" without one.
void* chosenRecord(const TableModel& table, const char* className, const char* handler);

} // namespace Korvel
