#include "dialogs/StockSearchDialog.h"

#include "gui/MainWindow.h"
#include "internet/prices/KorvelInternet.h"
#include "internet/prices/SiteAskingScope.h"

#include <cwctype>
#include <memory>

namespace Korvel {

FXIMPLEMENT(StockSearchDialog, Dialog, nullptr, 0)

namespace {

const FX::FXuint frameOptions = FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y;
// Below the rows, so the last one is never cut off by the frame.
const int tableBottomRoom = 7;
// Beside the columns, for the vertical scroll bar of a table at its tallest.
const int tableScrollBarRoom = 15;

const StockSearchResult& hitOf(const Row* row)
{
    return *static_cast<const StockSearchResult*>(row->data);
}

String upperCaseForSearch(const String& text)
{
    String upper(text);
    for (char16_t& unit : upper) unit = static_cast<char16_t>(std::towupper(unit));
    return upper;
}

} // namespace

StockSearchDialog::StockSearchDialog(FX::FXWindow* owner, const String& text, bool share, bool usOnly)
    : Dialog(owner, String(u"Stock Search"))
{
    {
        // The search is what the user asked for, and waits for.
        const SiteAskingScope askingSite;
        results = KorvelInternet::Instance()->stockSearch(text, share, usOnly);
    }
    FX::FXHorizontalFrame* messageRow =
        new FX::FXHorizontalFrame(contentFrame, frameOptions, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    const char* message = results.empty() ? "No stock matches were found - check the code."
                                          : "Select the stock row you require.";
    messageLabel = new FX::FXLabel(messageRow, message, nullptr, FX::LABEL_NORMAL, 0, 0, 0, 0, 2, 2, 2, 2);
    if (results.empty()) return;
    buildTable();
    preselect(text);
}

void StockSearchDialog::buildTable()
{
    FX::FXVerticalFrame* frame = new FX::FXVerticalFrame(contentFrame, FX::FRAME_SUNKEN | FX::FRAME_THICK | frameOptions,
                                                         0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    table = new Table(String(u"Share Search Table"), frame, false, this, SortKind::Text);
    table->addColumn(std::make_unique<Column>(String(u"Name"), cellName, SortKind::Text, true, Column::left, false));
    table->addColumn(
        std::make_unique<Column>(String(u"Market"), cellMarket, SortKind::Text, true, Column::left, false));
    // A hit without a name could only be chosen blind.
    for (StockSearchResult& hit : results)
        if (!hit.name.empty()) table->addRow(std::make_unique<Row>(hit.code, &hit));
    table->rebuild();
}

// The text itself when the site lists it, else the first code that holds it,
// else the first row, so that OK alone takes the likeliest hit.
void StockSearchDialog::preselect(const String& text)
{
    const String wanted = upperCaseForSearch(text);
    const int count = table->getNumRows();
    int chosen = -1;
    for (int position = 0; position < count && chosen < 0; ++position)
        if (upperCaseForSearch(table->getRowAt(position)->key) == wanted) chosen = position;
    for (int position = 0; position < count && chosen < 0; ++position)
        if (upperCaseForSearch(table->getRowAt(position)->key).find(wanted) != String::npos) chosen = position;
    if (chosen < 0 && count > 0) chosen = 0;
    if (chosen >= 0) table->selectRow(chosen, false);
}

void StockSearchDialog::tableChanged(bool rebuilt)
{
    if (rebuilt) fitTableHeight();
}

void StockSearchDialog::fitTableHeight()
{
    if (table->getHeight() > maxTableHeight) {
        table->setHeight(maxTableHeight);
    } else {
        const int rowHeight = table->getNumRows() > 0 ? table->getRowHeight(0) : 0;
        // The header's own height: before the first layout the widget
        // reports the height it was made with.
        const int headerHeight = table->getColumnHeader()->getDefaultHeight();
        table->setHeight(headerHeight + table->getNumRows() * rowHeight + tableBottomRoom);
    }
    table->setWidth(table->getWidth() + tableScrollBarRoom);
}

bool StockSearchDialog::validate()
{
    if (!table) return true;
    const int position = pickedRow();
    if (position < 0) {
        MainWindow::error(String(u"You must select the row you want."), this);
        return false;
    }
    const Row* row = table->getRowAt(position);
    const StockSearchResult& hit = hitOf(row);
    code = row->key.toUTF8().c_str();
    // From the hit rather than the cells, so hiding a column changes nothing.
    description = (hit.name + u" in " + hit.market).toUTF8().c_str();
    return true;
}

// A click on a name or a market selects only that cell; it still picks its
// row, as a click on the code does.
int StockSearchDialog::pickedRow() const
{
    for (int position = 0; position < table->getNumRows(); ++position)
        for (int column = 0; column < table->getNumColumns(); ++column)
            if (table->isItemSelected(position, column)) return position;
    return -1;
}

CellResult StockSearchDialog::cellName(Row* row)
{
    return CellResult(hitOf(row).name);
}

CellResult StockSearchDialog::cellMarket(Row* row)
{
    return CellResult(hitOf(row).market);
}

} // namespace Korvel
