// The holdings table: construction, the reload of columns and rows from the
// records, the holdings of a view date, and the row menu's commands.
// Its cells are in SharesHeldTableCells.cpp, its prices, bands and refills in
// SharesHeldTablePrices.cpp.
#include "tables/SharesHeldTable.h"

#include "gui/Handler.h"
#include "gui/Dialog.h"
#include "dialogs/OptionsDialog.h"
#include "foundation/Exception.h"
#include "foundation/UserInteraction.h"
#include "internet/prices/KorvelInternet.h"
#include "records/HeldParcels.h"
#include "records/SharePortfolioUser.h"
#include "records/capital/XMLDayCap.h"
#include "records/capital/XMLShareVal.h"
#include "records/elements/XMLHeldShare.h"
#include "records/elements/XMLHeldShares.h"
#include "records/elements/XMLSharePortfolio.h"
#include "tables/CapitalRecordsRefresh.h"
#include "tables/PortfolioCommands.h"
#include "tables/RecordTableSupport.h"
#include "tables/indicators/IndicatorCells.h"
#include "gui/PopupMenu.h"

#include <optional>

namespace Korvel {

FXDEFMAP(SharesHeldTable) SharesHeldTableMap[] = {
    FXMAPFUNC(FX::SEL_COMMAND, SharesHeldTable::ID_SELL, SharesHeldTable::onSell),
    FXMAPFUNC(FX::SEL_COMMAND, SharesHeldTable::ID_BUY, SharesHeldTable::onBuy),
    FXMAPFUNC(FX::SEL_COMMAND, SharesHeldTable::ID_DELETE, SharesHeldTable::onDelete),
};

FXIMPLEMENT_ABSTRACT(SharesHeldTable, Table, SharesHeldTableMap, ARRAYNUMBER(SharesHeldTableMap))

namespace {

const char16_t* const bandTooltip = u"Set your minimum and maximum prices for holding this share. Press F2 to edit.";

} // namespace

SharesHeldTable::SharesHeldTable(SharePortfolioUser* portfolio, PortfolioCommands* item, FX::FXComposite* parent,
                                 Table::Watcher* tableWatcher)
    : SharesHeldTable(portfolio, item, parent, tableWatcher, WithoutRows())
{
    refresh();
}

SharesHeldTable::SharesHeldTable(SharePortfolioUser* portfolio, PortfolioCommands* item, FX::FXComposite* parent,
                                 Table::Watcher* tableWatcher, WithoutRows)
    : Table(String(u"Shares Held Table"), parent, true, tableWatcher, SortKind::Text),
      user(portfolio), portfolioItem(item)
{
}

// Out of line, where a held share is a complete type for pastHoldings.
SharesHeldTable::~SharesHeldTable() = default;

void SharesHeldTable::refresh()
{
    clearAll();
    addHoldingColumns();
    CapitalRecordsRefresh::run(*user);
    addHoldingRows();
    rebuild();
}

// The purchases table names its buy price column apart (its own column
// choice) and edits no price.
void SharesHeldTable::addPriceColumns(const char16_t* buyPriceName, bool priceEditable)
{
    const unsigned right = Column::right;
    addColumns(*this, {
                          {u"Number", cellNumber, SortKind::Number, true, right},
                          {buyPriceName, cellBuyPrice, SortKind::LenientNumber, true, right},
                          {u"Price Now", cellPriceNow, SortKind::LenientNumber, true, right, priceEditable},
                          {u"Purchase Value", cellPurchaseValue, SortKind::LenientNumber, true, right},
                          {u"Current Value", cellCurrentValue, SortKind::LenientNumber, true, right},
                          {u"Day Move", cellDayMove, SortKind::LenientNumber, true, right},
                          {u"Day Gain", cellDayGain, SortKind::LenientNumber, true, right},
                          {u"Day %", cellDayPercent, SortKind::Percentage, true, right},
                          {u"Week %", cellWeekPercent, SortKind::Percentage, true, right},
                          {u"Month %", cellMonthPercent, SortKind::Percentage, true, right},
                          {u"Gain %", cellGainPercent, SortKind::Percentage, true, right},
                          {u"Annualised Gain %", cellAnnualisedGainPercent, SortKind::Percentage, true, right},
                          {u"Gross Gain $", cellGrossGain, SortKind::LenientNumber, true, right},
                      });
}

void SharesHeldTable::addHoldingColumns()
{
    const unsigned right = Column::right;
    addPriceColumns(u"Buy Price", true);
    // Read at every reload: a change of the option shows at the next one.
    const bool autoBands = OptionsDialog::AutoMinMaxPrices;
    if (autoBands)
        addColumn(IndicatorCells::column(IndicatorCells::cellAutoMinMax, SortKind::Text, true, right));
    else
        addColumns(*this, {{u"Price Min/Max", cellPriceMinMax, SortKind::Text, true, right, true,
                                    bandTooltip}});
    addColumns(*this, {
                                  {u"% in Min/Max", cellPercentInMinMax, SortKind::Percentage, true, right},
                                  {u"Portfolio %", cellPortfolioPercent, SortKind::Percentage, true, right},
                                  {u"Days Held", cellDaysHeld, SortKind::Number, true, right},
                              });
    if (!autoBands) return;
    addColumn(IndicatorCells::column(IndicatorCells::cellLRValue, SortKind::LenientNumber, false, right));
    addColumn(IndicatorCells::column(IndicatorCells::cellLRRate, SortKind::Percentage, false, right));
    addColumn(IndicatorCells::column(IndicatorCells::cellAvTrueRange, SortKind::LenientNumber, false, right));
}

// One row per code held on Date(), in the order of its day record (of the
// parcels held, while that record waits on closes), for a code still held
// or, while a view date is set, held on that day. Every figure of a view
// date's row comes from the parcels of that day, the band and the commands
// from the holding still in the records.
void SharesHeldTable::addHoldingRows()
{
    rowData.clear();
    pastHoldings.clear();
    const Date today;
    // The first holding of each code, found once for all rows.
    std::map<String, XMLHeldShare*> held;
    XMLHeldShares* heldShares = user->portfolio()->heldShares();
    for (unsigned h = 0; h < heldShares->heldShareCount(); ++h)
        held.emplace(heldShares->heldShare(h)->code()->value(), heldShares->heldShare(h));
    std::optional<HeldParcels> onViewDate;
    if (Date::isViewDateSet()) onViewDate.emplace(*user->portfolio(), today);
    for (const auto& [code, number] : dayHoldings()) {
        const auto found = held.find(code);
        XMLHeldShare* holding = found == held.end() ? nullptr : found->second;
        XMLHeldShare* parcels = nullptr;
        if (onViewDate) {
            const HeldParcels::Holding* heldThen = onViewDate->holdingOf(code);
            if (!heldThen) continue;
            pastHoldings.push_back(heldThen->asHeldShare());
            parcels = pastHoldings.back().get();
            if (!holding) holding = parcels;
        }
        if (!holding) continue;
        rowData.push_back(HoldingRowData{true, holding, nullptr, user, this, parcels});
        addRow(std::make_unique<Row>(code, &rowData.back()));
        watchPrice(code);
    }
}

bool SharesHeldTable::dayShown() const
{
    const SharePortfolioCapitalRecordUser& records = user->capitalRecord();
    const Date today;
    return records.hasDayCapFor(today) || records.awaitsDay(today);
}

// The parcels held are what the day's record counts once it is written, so
// a day waiting on closes hides no holding.
std::vector<std::pair<String, double>> SharesHeldTable::dayHoldings() const
{
    std::vector<std::pair<String, double>> holdings;
    const SharePortfolioCapitalRecordUser& records = user->capitalRecord();
    const Date today;
    if (records.hasDayCapFor(today)) {
        const XMLDayCap* day = records.dayCapFor(today);
        for (unsigned i = 0; i < day->shareValCount(); ++i)
            holdings.emplace_back(day->shareVal(i)->code()->value(), day->shareVal(i)->number()->doubleValue());
    } else if (records.awaitsDay(today)) {
        const HeldParcels parcels(*user->portfolio(), today);
        for (const HeldParcels::Holding& holding : parcels.holdings())
            holdings.emplace_back(holding.code, holding.numberOn(today).toDouble());
    }
    return holdings;
}

void SharesHeldTable::watchPrice(const String& code)
{
    KorvelInternet::Instance()->updater.addCode(code);
}

void SharesHeldTable::showRowMenu(const TableClick& click)
{
    if (!click.row) return;
    currentRow = click.row;
    const HoldingRowData& data = dataOf(click.row);
    const String code = codeOf(data);
    PopupMenu menu(this, this);
    // A holding sold out since the view date has nothing left to sell or to
    // delete: a sale would find no parcel to take.
    const bool heldNow = !data.soldOutSince();
    if (heldNow) menu.addCommand(literalLabelText(String(u"Sell ") + code + u"..."), ID_SELL);
    menu.addCommand(literalLabelText(String(u"Buy ") + code + u"..."), ID_BUY);
    if (heldNow) {
        menu.addSeparator();
        menu.addCommand(literalLabelText(String(u"Delete from records!...")), ID_DELETE);
    }
    menu.popup(click.rootX, click.rootY);
}

HoldingRowData& SharesHeldTable::chosenHolding(const char* handler) const
{
    return *static_cast<HoldingRowData*>(chosenRecord(*this, getClassName(), handler));
}

// The item's dialogs end in a rebuild of the views, which may destroy this
// table (a purchases table whose holding is sold whole): nothing of it is
// touched after the call, and a failure's box belongs to the main window.
long SharesHeldTable::onSell(FX::FXObject*, FX::FXSelector, void*)
{
    return runHandler(getClassName(), "onSell", MainWindow::Instance(),
                      [&] { portfolioItem->sellShares(codeOf(chosenHolding("onSell"))); });
}

long SharesHeldTable::onBuy(FX::FXObject*, FX::FXSelector, void*)
{
    return runHandler(getClassName(), "onBuy", MainWindow::Instance(),
                      [&] { portfolioItem->buyShares(codeOf(chosenHolding("onBuy"))); });
}

long SharesHeldTable::onDelete(FX::FXObject*, FX::FXSelector, void*)
{
    return runHandler(getClassName(), "onDelete", this, [&] {
        const String code = codeOf(chosenHolding("onDelete"));
        if (!MainWindow::question(String(u"Warning! Deleting this share will affect the Total Capital.\n "
                                         u"If you sold this share, use the \"Sell Share\" menu. \n"
                                         u"This action should only be used to correct a mistake. \n"
                                         u"Continue to delete all share holdings of ") +
                                  code + u"?"))
            return;
        portfolioItem->recordChange([&] {
            user->removeHeldShare(code);
            UserInteraction::current().requestSave();
        });
    });
}

const HoldingRowData& SharesHeldTable::dataOf(const Row* row)
{
    return *static_cast<const HoldingRowData*>(row->data);
}

String SharesHeldTable::codeOf(const HoldingRowData& data)
{
    return data.heldShare->code()->value();
}

} // namespace Korvel
