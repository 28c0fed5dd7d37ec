#pragma once

#include "internet/prices/PriceUpdater.h"
#include "tables/HoldingRowData.h"
#include "tables/PriceObservation.h"
#include "gui/table/Table.h"
#include "tables/indicators/IndicatorCells.h"

#include <functional>
#include <list>
#include <vector>

namespace Korvel {

// A list of watched stock codes, one row per entry keyed by the code (a code
// listed twice has two rows), with the close of the day shown (Date(): today,
// or the view date while one is set) and its change against earlier closes,
// the user's price band and the indicator columns. Every price is a close of
// the price cache, fetched when the cache lacks it; a cell asks nobody and
// shows no box: a price that cannot be had makes Price Now "failed" and the
// change cells empty.
//
//   Day move             P - P(D - 1 day)
//   Day %, Week %, ...   (P - R) / R x 100 with R the close of D - 1 day, the
//                        Friday of the week before D's, the last day of the
//                        month before, D - 3, 6 and 12 months - 1 day, 31
//                        December of last year, the start of this financial
//                        year; empty when R is 0
//   Price Min/Max        the user's band of the code from the settings section
//                        "Watchlists", shown in the locale's currency form and
//                        read back in it when edited; shared by every watchlist
//   % in Min/Max         P's place in the Auto Min/Max band
//
// Buy signal: a row whose price is below its LR Value (in whole
// ten-thousandths), not below the Auto Min/Max minimum, whose LR Rate is at
// least 30 % and whose price is not below that of seven days earlier is
// tinted light blue. The tint stays through price refills until the next
// rebuild, which tints again where the signal still holds.
//
// The table observes the price updater from construction to destruction and
// puts its codes under watch; a new price refills every row of its code on
// the GUI thread. A user watchlist's row menu removes a code from the list
// (and from the watchlist's settings section) or buys it.
class WatchlistTable : public Table, public PriceUpdater::PricesObserver
{
    FXDECLARE(WatchlistTable)

public:
    enum {
        ID_REMOVE_ROW = Table::ID_LAST, // 92
        ID_BUY,                         // 93
        ID_LAST
    };

    // The name is the owner's: "Watchlist " + the watchlist's name for a user
    // watchlist, whose settings section it names. Observes the price updater
    // and fills the table at once.
    WatchlistTable(FX::FXComposite* parent, const std::vector<String>& codes, const String& name, bool userList);

    // Rows anew from codes, every cell computed for the current Date(); the
    // codes are put under price watch once the table shows them.
    void refresh() override;
    void showRowMenu(const TableClick& click) override;
    void cellEdited(Column* column, Row* row) override;

    // Updater's thread, main mutex held: asks for the refill of the code's rows.
    void currentPriceChanged(const String& code, double price) override;
    void historyArrived(const String& code) override;

    // Takes the first entry of the code out of the list and the code out of
    // the price updater; nothing when the code is not listed.
    void removeCode(const String& code);

    long onRemoveRow(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onBuy(FX::FXObject* sender, FX::FXSelector sel, void* data);

    static CellResult cellPriceNow(Row* row);
    static CellResult cellDayMove(Row* row);
    static CellResult cellDayPercent(Row* row);
    static CellResult cellWeekPercent(Row* row);
    static CellResult cellMonthPercent(Row* row);
    static CellResult cell3MonthsPercent(Row* row);
    static CellResult cell6MonthsPercent(Row* row);
    static CellResult cell12MonthsPercent(Row* row);
    static CellResult cellCalendarYearPercent(Row* row);
    static CellResult cellFinYearPercent(Row* row);
    static CellResult cellPriceMinMax(Row* row);
    static CellResult cellPercentInMinMax(Row* row);
    static constexpr CellFunction cellLRValue = IndicatorCells::cellLRValue;
    static constexpr CellFunction cellLRRate = IndicatorCells::cellLRRate;
    static constexpr CellFunction cellAvTrueRange = IndicatorCells::cellAvTrueRange;
    static constexpr CellFunction cellAutoMinMax = IndicatorCells::cellAutoMinMax;
    static constexpr CellFunction cellAutoMaxPortfolio = IndicatorCells::cellAutoMaxPortfolio;
    static constexpr CellFunction cellAutoVolatility = IndicatorCells::cellAutoVolatility;

    // The main window's Buy Shares command for a code: it asks for the
    // portfolio and opens its purchase dialog with the code filled in. The
    // window installs it; without it the row menu's Buy fails with a message.
    static std::function<void(const String& code)> buyCommand;

    // The codes listed, in order.
    std::vector<String> codes;
    // A user watchlist (with a row menu), or a portfolio's held shares.
    bool userList = false;
    // One element per row; a list, so an element keeps its address while its row points at it.
    std::list<HoldingRowData> rowData;

protected:
    // Tints the row while its buy signal holds.
    void rowFilled(Row* row) override;

private:
    void addWatchlistColumns();
    // The watchlist's name: the table's name without "Watchlist ".
    String watchlistName() const;
    static bool buySignal(Row* row);

    PriceObservation m_priceObservation{this};
};

} // namespace Korvel
