// Ordering the rows of a Table by clicks: a column header orders by that
// column, the corner button by key; a second click on the same turns the
// order round.
#include "gui/table/Table.h"

#include "gui/Handler.h"
#include "gui/table/TableHeader.h"

namespace Korvel {

TableClick Table::clickAt(const FX::FXEvent& event, Row* row, Column* column) const
{
    TableClick click;
    click.rootX = event.root_x;
    click.rootY = event.root_y;
    click.row = row;
    click.column = column;
    return click;
}

void Table::sortByRowKey()
{
    if (sortColumn == -1) sortDescending = !sortDescending;
    else sortColumn = -1;
    refresh();
}

void Table::sortByColumn(const TableClick& click)
{
    if (click.column) {
        if (sortColumn == click.column->index) sortDescending = !sortDescending;
        else sortColumn = click.column->index;
    }
    refresh();
}

// Answers 0 so the header goes on with its own release (its pressed look).
long Table::onLeftClickColumns(FX::FXObject*, FX::FXSelector, void* data)
{
    const FX::FXEvent* event = static_cast<const FX::FXEvent*>(data);
    MainMutex::Lock lock(MainWindow::mutex());
    return answerHandler("Table", "onLeftClickColumns", this, [&] {
        const int position = columnHeader()->itemUnder(event->win_x);
        if (position != -1) sortByColumn(clickAt(*event, nullptr, getColumnAt(position)));
        return 0L;
    });
}

long Table::onLeftClickCorner(FX::FXObject*, FX::FXSelector, void*)
{
    MainMutex::Lock lock(MainWindow::mutex());
    return answerHandler("Table", "onLeftClickCorner", this, [&] {
        sortByRowKey();
        return 0L;
    });
}

// Handled here, so the toolkit table does nothing more with the release.
long Table::onLeftClick(FX::FXObject*, FX::FXSelector, void*)
{
    MainMutex::Lock lock(MainWindow::mutex());
    return 1;
}

// The toolkit table would select a whole column (header) or the whole table
// (corner button); here those clicks order the rows instead.
long Table::onHeaderCommand(FX::FXObject*, FX::FXSelector, void*)
{
    return 0;
}

} // namespace Korvel
