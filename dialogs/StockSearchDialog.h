#pragma once

#include "gui/Dialog.h"
#include "internet/prices/StockSearchResult.h"
#include "gui/table/CellResult.h"
#include "gui/table/Table.h"

#include <vector>

namespace Korvel {

// Finds the exact code under which the quote site lists a share or an index.
// The constructor searches the site for the text (a failure of the search
// leaves it, and no dialog shows); the hits appear as rows keyed by code with
// the columns Name and Market, one row preselected: the code equal to the
// text, else the first code containing it, else the first row (letter case
// ignored). After execute() returned 1 the caller reads code and description
// (UTF-8); both are empty when nothing was found.
//
// The table keeps to its height whenever the user orders its rows or chooses
// its columns, which rebuild it at the height of all its rows.
class StockSearchDialog : public Dialog, private Table::Watcher
{
    FXDECLARE(StockSearchDialog)

public:
    // The tallest the table grows before it scrolls.
    static constexpr int maxTableHeight = 400;

    // share: share codes, else index codes; usOnly: the United States markets only.
    StockSearchDialog(FX::FXWindow* owner, const String& text, bool share, bool usOnly);

    // Takes over the selected row; with hits but none selected, says so and
    // keeps the dialog open.
    bool validate() override;

    // The cells of a row: its hit's name and market.
    static CellResult cellName(Row* row);
    static CellResult cellMarket(Row* row);

    // The chosen code and its name, " in " and its market.
    FX::FXString code;
    FX::FXString description;
    // The hits; null when the search found nothing.
    Table* table = nullptr;
    FX::FXLabel* messageLabel = nullptr;
    // The hits as found; the table's rows point into it.
    std::vector<StockSearchResult> results;

protected:
    StockSearchDialog() = default;

private:
    void buildTable();
    void preselect(const String& text);
    void tableChanged(bool rebuilt) override;
    void fitTableHeight();
    // The display position of the row the user picked, or -1.
    int pickedRow() const;
};

} // namespace Korvel
