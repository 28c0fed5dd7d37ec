/*
 * Builds a watchlist's rows and columns and carries out the user's edits and menu commands. A
 * refresh clears the table, adds the columns, makes one row per entry of codes, fills them through
 * rebuild and then puts the codes under price watch. Price and history notices only request a
 * refill by table name and code. The row menu records the chosen row, which the commands read
 * back; removals and band edits go to the application settings, followed by a save request.
 */
#include "tables/WatchlistTable.h"

#include "gui/Handler.h"
#include "gui/Dialog.h"
#include "foundation/Exception.h"
#include "foundation/Platform.h"
#include "foundation/Settings.h"
#include "foundation/UserInteraction.h"
#include "internet/prices/KorvelInternet.h"
#include "tables/PriceRules.h"
#include "gui/PopupMenu.h"

#include <algorithm>
#include <memory>
#include <string>

namespace Korvel {

FXDEFMAP(WatchlistTable) WatchlistTableMap[] = {
    FXMAPFUNC(FX::SEL_COMMAND, WatchlistTable::ID_REMOVE_ROW, WatchlistTable::onRemoveRow),
    FXMAPFUNC(FX::SEL_COMMAND, WatchlistTable::ID_BUY, WatchlistTable::onBuy),
};

FXIMPLEMENT_ABSTRACT(WatchlistTable, Table, WatchlistTableMap, ARRAYNUMBER(WatchlistTableMap))

std::function<void(const String& code)> WatchlistTable::buyCommand;

namespace {

const char* const watchlistTableClass = "WatchlistTable";

// One column in the table's order: an indicator column takes its header and
// tooltip from IndicatorCells.
struct WatchlistColumn
{
    const char16_t* header;
    CellFunction function;
    SortKind sortKind;
};

PriceUpdater& priceUpdater()
{
    return KorvelInternet::Instance()->updater;
}

// Compares function addresses with the shared descriptions. A column found there must not be built
// from its own header, which is null in the column list.
bool isIndicator(CellFunction function)
{
    for (const IndicatorCells::Description& description : IndicatorCells::descriptions)
        if (description.function == function) return true;
    return false;
}

} // namespace

// The members are set before refresh reads codes, and codes is a copy, so later changes to the
// caller's vector do not reach the table. During construction the call runs this class's refresh,
// not a further override.
WatchlistTable::WatchlistTable(FX::FXComposite* parent, const std::vector<String>& watchedCodes,
                               const String& tableName, bool isUserList)
    : Table(tableName, parent, true, nullptr, SortKind::Text), codes(watchedCodes), userList(isUserList)
{
    refresh();
}

void WatchlistTable::addWatchlistColumns()
{
    const WatchlistColumn columns[] = {
        {u"Price Now", cellPriceNow, SortKind::LenientNumber},
        {u"Day move", cellDayMove, SortKind::Number},
        {u"Day %", cellDayPercent, SortKind::Percentage},
        {u"Week %", cellWeekPercent, SortKind::Percentage},
        {u"Month %", cellMonthPercent, SortKind::Percentage},
        {u"3 Months %", cell3MonthsPercent, SortKind::Percentage},
        {u"6 Months %", cell6MonthsPercent, SortKind::Percentage},
        {u"12 Months %", cell12MonthsPercent, SortKind::Percentage},
        {u"Calender Year %", cellCalendarYearPercent, SortKind::Percentage},
        {u"Fin. Year %", cellFinYearPercent, SortKind::Percentage},
        {nullptr, cellLRValue, SortKind::LenientNumber},
        {nullptr, cellLRRate, SortKind::Percentage},
        {nullptr, cellAvTrueRange, SortKind::LenientNumber},
        {u"Price Min/Max", cellPriceMinMax, SortKind::Text},
        {nullptr, cellAutoMinMax, SortKind::Text},
        {u"% in Min/Max", cellPercentInMinMax, SortKind::Percentage},
        {nullptr, cellAutoMaxPortfolio, SortKind::Percentage},
        {nullptr, cellAutoVolatility, SortKind::Percentage},
    };
    for (const WatchlistColumn& definition : columns) {
        if (isIndicator(definition.function)) {
            addColumn(IndicatorCells::column(definition.function, definition.sortKind, true, Column::right));
            continue;
        }
        // The one editable column; cellEdited tests for the same function.
        const bool band = definition.function == cellPriceMinMax;
        Column* column =
            addColumn(std::make_unique<Column>(String(definition.header), definition.function, definition.sortKind,
                                               true, Column::right, band));
        if (band) column->tooltip = u"Set your minimum and maximum prices for holding this stock. Hit F2 to edit.";
    }
}

void WatchlistTable::refresh()
{
    // The rows point at elements of rowData, so they are cleared before it; the other order would
    // leave them with dangling pointers in between.
    clearAll();
    addWatchlistColumns();
    rowData.clear();
    for (const String& code : codes) {
        HoldingRowData& data = rowData.emplace_back();
        data.table = this;
        addRow(std::make_unique<Row>(code, &data));
    }
    rebuild();
    for (const String& code : codes) priceUpdater().addCode(code);
}

void WatchlistTable::currentPriceChanged(const String& code, double)
{
    // The new price is not used here: the refill runs the cell functions again, and these read the
    // closes themselves.
    requestRefill(name, code);
}

void WatchlistTable::historyArrived(const String& code)
{
    requestRefill(name, code);
}

void WatchlistTable::rowFilled(Row* row)
{
    if (buySignal(row)) row->setBackColor(tintColor(0, 0, 255, 40));
}

void WatchlistTable::removeCode(const String& code)
{
    const auto listed = std::find(codes.begin(), codes.end(), code);
    if (listed == codes.end()) return;
    priceUpdater().removeCode(code);
    // Erased last, because code may be a reference to the listed element itself.
    codes.erase(listed);
}

String WatchlistTable::watchlistName() const
{
    const String prefix(Settings::watchlistPrefix);
    // A name shorter than the prefix compares unequal and is returned whole. With the prefix
    // "Watchlist ", "Watchlist Banks" gives "Banks".
    return name.compare(0, prefix.size(), prefix) == 0 ? name.substr(prefix.size()) : name;
}

void WatchlistTable::showRowMenu(const TableClick& click)
{
    if (!userList || !click.row) return;
    // Set before the menu opens, since the commands find their row through currentRow.
    currentRow = click.row;
    const String& code = click.row->key;
    PopupMenu menu(this, this);
    menu.addCommand(literalLabelText(String(u"Remove stock ") + code + u" from watchlist"), ID_REMOVE_ROW);
    menu.addCommand(literalLabelText(String(u"Buy stock ") + code), ID_BUY);
    menu.popup(click.rootX, click.rootY);
}

void WatchlistTable::cellEdited(Column* column, Row* row)
{
    if (column->cellFunction != cellPriceMinMax) return;
    double min = 0.0;
    double max = 0.0;
    try {
        // Both ends are parsed before either is written, so text that cannot be read leaves the
        // stored band as it was.
        PriceRules::readBand(cellText(row, column), min, max);
    } catch (const Exception& e) {
        MainWindow::showException(String(u"The Min Price has a bad format."), e);
        return;
    }
    Settings settings = Settings::application();
    settings.write(Settings::minValue(row->key), min);
    settings.write(Settings::maxValue(row->key), max);
    UserInteraction::current().requestSave();
}

// The chosen row's code, for a command of its row menu.
static const String& chosenCode(const TableModel& table, const char* handler)
{
    if (!table.currentRow)
        throw Exception(String(std::string(watchlistTableClass) + "::" + handler + " - no row was chosen"));
    return table.currentRow->key;
}

long WatchlistTable::onRemoveRow(FX::FXObject*, FX::FXSelector, void*)
{
    return runHandler(watchlistTableClass, "onRemoveRow", this, [&] {
        // A copy, because the refresh below replaces the row that owns the key. removeCode changes
        // only codes and the price watch, so the settings entry is removed separately and the rows
        // are rebuilt last, from the shortened list.
        const String code = chosenCode(*this, "onRemoveRow");
        removeCode(code);
        Settings::application().remove(Settings::watchlistCode(watchlistName(), code));
        UserInteraction::current().requestSave();
        refresh();
    });
}

long WatchlistTable::onBuy(FX::FXObject*, FX::FXSelector, void*)
{
    return runHandler(watchlistTableClass, "onBuy", this, [&] {
        const String code = chosenCode(*this, "onBuy");
        // Calling an empty std::function would throw std::bad_function_call; this check raises the
        // program's own Exception with a readable message instead.
        if (!buyCommand) throw Exception(String(u"WatchlistTable::onBuy - the buy command is not available"));
        buyCommand(code);
    });
}

} // namespace Korvel
