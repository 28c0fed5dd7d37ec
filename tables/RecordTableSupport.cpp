/*
 * Builds columns and dated rows for the record tables and runs their row menu. The record pointer
 * that addDatedRow stores in a row is what chosenRecord later hands to a command, with the table's
 * current row as the link between them.
 */
#include "tables/RecordTableSupport.h"

#include "gui/Dialog.h"
#include "foundation/Exception.h"
#include "foundation/xml/XMLElement.h"
#include "records/country/CountryOptions.h"
#include "gui/PopupMenu.h"

#include <memory>
#include <string>
#include <utility>

namespace Korvel {

void addColumns(TableModel& table, const std::vector<ColumnDefinition>& columns)
{
    for (const ColumnDefinition& definition : columns) {
        auto made = std::make_unique<Column>(String(definition.name), definition.function, definition.sortKind,
                                             definition.defaultVisible, definition.justify, definition.editable);
        Column* column = table.addColumn(std::move(made));
        // Set through the returned pointer, as the move has left the unique_ptr empty.
        if (definition.tooltip) column->tooltip = String(definition.tooltip);
    }
}

bool addDatedRow(TableModel& table, const XMLElement* dateChild, void* record, std::uint64_t identity)
{
    const Date date = dateChild->dateValue();
    if (!isTransactionShown(date)) return false;
    table.addRow(std::make_unique<Row>(date.toString(6), record, identity));
    return true;
}

void showEditDeleteMenu(Table& table, const TableClick& click, const String& editText, FX::FXSelector editId,
                        const String& deleteText, FX::FXSelector deleteId)
{
    if (!click.row) return;
    // Set before the menu opens, because its commands find their record through the current row.
    table.currentRow = click.row;
    PopupMenu menu(&table, &table);
    menu.addCommand(literalLabelText(editText), editId);
    menu.addSeparator();
    menu.addCommand(literalLabelText(deleteText), deleteId);
    menu.popup(click.rootX, click.rootY);
}

void* chosenRecord(const TableModel& table, const char* className, const char* handler)
{
    if (!table.currentRow)
        throw Exception(String(std::string(className) + "::" + handler + " - no row was chosen"));
    // The pointer comes back untyped; the caller must cast it to the type it gave addDatedRow.
    return table.currentRow->data;
}

} // namespace Korvel
