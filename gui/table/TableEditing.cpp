// Cell editing of a Table: an editor opens only on an editable cell of the
// model; an accepted edit goes to the concrete table, for the cell it was
// opened on whatever menu came in between, then the table is rebuilt; an
// abandoned one gives the model's text back.
#include "gui/table/Table.h"

#include "gui/MainWindow.h"
#include "foundation/Exception.h"

namespace Korvel {

void Table::startInput(FX::FXint row, FX::FXint column)
{
    if (editor) return;
    Column* shownColumn = getColumnAt(column);
    Row* shownRow = getRowAt(row);
    // A cell with no model behind it gets no editor either: its edit could
    // never be accepted.
    if (!shownColumn || !shownRow || !shownColumn->editable) return;
    FX::FXTable::startInput(row, column);
    if (!editor) return;
    currentColumn = m_editColumn = shownColumn;
    currentRow = m_editRow = shownRow;
    m_editOpen = true;
}

void Table::releaseEditCell()
{
    if (currentRow == m_editRow && currentColumn == m_editColumn) {
        currentRow = nullptr;
        currentColumn = nullptr;
    }
    m_editRow = nullptr;
    m_editColumn = nullptr;
}

// The toolkit calls this whenever it resizes or refills the widget (inside
// every rebuild) and from acceptInput; only an edit the user abandons
// rebuilds, and never inside a rebuild.
void Table::cancelInput()
{
    FX::FXTable::cancelInput();
    if (!m_editOpen) return;
    m_editOpen = false;
    releaseEditCell();
    if (m_rebuilding) return;
    // The rebuild reads the records, which a worker changes under the lock.
    MainMutex::Lock lock(MainWindow::mutex());
    rebuild();
}

void Table::acceptInput(FX::FXbool notify)
{
    MainMutex::Lock lock(MainWindow::mutex());
    if (!m_editOpen || !m_editRow || !m_editColumn) return;
    Row* row = m_editRow;
    Column* column = m_editColumn;
    releaseEditCell();
    m_editOpen = false;
    try {
        FX::FXTable::acceptInput(notify);
        cellEdited(column, row);
        rebuild();
    } catch (const Exception& e) {
        MainWindow::showException(String(u"Table::acceptInput failed"), e, MainWindow::Instance());
    }
}

void Table::cellEdited(Column*, Row*)
{
}

} // namespace Korvel
