// The menus of a Table: right clicks on headers and cells, and the column
// menu with which the user hides, chooses and resets the shown columns.
#include "gui/table/Table.h"

#include "gui/Handler.h"
#include "gui/table/TableHeader.h"
#include "gui/ListChoiceDialog.h"
#include "gui/PopupMenu.h"

#include <fxkeys.h>

#include <algorithm>
#include <map>

namespace Korvel {

long Table::onRightClickColumns(FX::FXObject*, FX::FXSelector, void* data)
{
    const FX::FXEvent* event = static_cast<const FX::FXEvent*>(data);
    return answerHandler("Table", "onRightClickColumns", this, [&] {
        const int position = columnHeader()->itemUnder(event->win_x);
        if (position != -1) showColumnMenu(clickAt(*event, nullptr, getColumnAt(position)));
        return 1L;
    });
}

long Table::onRightClickRows(FX::FXObject*, FX::FXSelector, void* data)
{
    const FX::FXEvent* event = static_cast<const FX::FXEvent*>(data);
    return answerHandler("Table", "onRightClickRows", this, [&] {
        if (ncols == 0) return 1L;
        const int position = rowHeader->getItemAt(event->win_y);
        if (position == -1 || position >= nrows) return 1L;
        selectRow(position, true);
        showRowMenu(clickAt(*event, getRowAt(position), nullptr));
        return 1L;
    });
}

long Table::onRightClick(FX::FXObject*, FX::FXSelector, void* data)
{
    const FX::FXEvent* event = static_cast<const FX::FXEvent*>(data);
    return answerHandler("Table", "onRightClick", this, [&] {
        const int row = rowAtY(event->win_y);
        const int column = colAtX(event->win_x);
        if (row < nrows && column < ncols) {
            if (row == -1 || column == -1) return 0L;
            showCellMenu(clickAt(*event, getRowAt(row), getColumnAt(column)));
            return 1L;
        }
        killSelection(false);
        return 0L;
    });
}

// Escape ends an edit of a cell; with none open it is the window's key (a
// dialog's Cancel), which the toolkit's table would swallow.
long Table::onKeyPress(FX::FXObject* sender, FX::FXSelector sel, void* data)
{
    const FX::FXEvent* event = static_cast<const FX::FXEvent*>(data);
    if (event->code == FX::KEY_Escape && !editor && !m_editOpen) return 0;
    if (!PopupMenu::isMenuKey(*event)) return FX::FXTable::onKeyPress(sender, sel, data);
    return answerHandler("Table", "onKeyPress", this, [&] {
        showCurrentRowMenu();
        return 1L;
    });
}

void Table::showCurrentRowMenu()
{
    if (ncols == 0 || nrows == 0) return;
    int position = getCurrentRow();
    if (position < 0 || position >= nrows) {
        position = 0;
        setCurrentItem(position, std::max(getCurrentColumn(), 0), true);
    }
    makePositionVisible(position, std::max(getCurrentColumn(), 0));
    selectRow(position, true);
    TableClick click;
    translateCoordinatesTo(click.rootX, click.rootY, getRoot(), rowHeader->getX() + rowHeader->getWidth(),
                           getRowY(position) + getRowHeight(position) / 2);
    click.row = getRowAt(position);
    showRowMenu(click);
}

void Table::showCellMenu(const TableClick&)
{
}

void Table::clickHook(const TableClick&)
{
}

void Table::showRowMenu(const TableClick&)
{
}

String Table::headerText(const Column& column) const
{
    if (column.index < 0 || column.index >= ncols) return column.name;
    return String(getColumnText(column.index).text());
}

void Table::showColumnMenu(const TableClick& click)
{
    PopupMenu menu(this, this);
    if (click.column && visibleColumns.size() > 1) {
        const String entry = String(u"Remove column \"") + headerText(*click.column) + u"\"";
        menu.addCommand(literalLabelText(entry), ID_REMOVE_COLUMN);
    }
    menu.addCommand("Select columns...", ID_SELECT_COLUMNS);
    menu.addCommand("Reset columns to defaults", ID_RESET_COLUMNS);
    currentColumn = click.column;
    menu.popup(click.rootX, click.rootY);
}

void Table::writeColumnChoice(const Column& column, bool shown)
{
    settings().write(Settings::visibleColumn(name, column.name, column.defaultVisible), shown ? 1u : 0u);
}

long Table::onSelectColumns(FX::FXObject*, FX::FXSelector, void*)
{
    return runHandler("Table", "onSelectColumns", this, [&] {
        ListChoiceDialog dialog(this, String(u"Choose Columns"),
                                String(u"Select the columns you wish to view on this table."), true);
        // Every column's entry is written, unchanged ones too, in name order.
        std::map<String, const Column*> byName;
        std::map<String, bool> chosen;
        for (const auto& column : columns) {
            dialog.addListEntry(column->name, reinterpret_cast<ListChoiceDialog::Value>(column->cellFunction),
                                column->index >= 0);
            byName.emplace(column->name, column.get());
            chosen[column->name] = false;
        }
        if (!dialog.execute(FX::PLACEMENT_CURSOR)) return;
        for (const auto& choice : dialog.choices()) chosen[choice.text] = true;
        for (const auto& entry : chosen) writeColumnChoice(*byName.at(entry.first), entry.second);
        refresh();
    });
}

long Table::onRemoveColumn(FX::FXObject*, FX::FXSelector, void*)
{
    return runHandler("Table", "onRemoveColumn", this, [&] {
        if (ncols == 1 || !currentColumn || currentColumn->index < 0) return;
        const String question = String(u"Do you want to hide column \"") + headerText(*currentColumn) + u"\"?";
        if (!MainWindow::question(question, this)) return;
        writeColumnChoice(*currentColumn, false);
        refresh();
    });
}

long Table::onResetColumns(FX::FXObject*, FX::FXSelector, void*)
{
    return runHandler("Table", "onResetColumns", this, [&] {
        if (!MainWindow::question(String(u"Do you want to reset columns to default?"), this)) return;
        for (const auto& column : columns) writeColumnChoice(*column, column->defaultVisible);
        refresh();
    });
}

} // namespace Korvel
