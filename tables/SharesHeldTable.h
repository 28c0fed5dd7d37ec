#pragma once

#include "internet/prices/PriceUpdater.h"
#include "records/SharePortfolioUser.h"
#include "tables/HoldingRowData.h"
#include "tables/PriceObservation.h"
#include "gui/table/Table.h"

#include <list>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace Korvel {

class PortfolioCommands;

// The holdings of one portfolio on the day shown (Date(), the view date while
// one is set): one row per code of that day's capital record (while that
// record waits on closes, per code of the parcels held that day), keyed by the
// code, with the number held, the average buy price, the price now, values,
// the moves of a day, a week and a month, the user's price band and the
// holding's share of the portfolio. The purchases table derives from it and
// computes the same cells per purchase.
//
// With a price, P, from the price service (or the historical close while a
// view date is set) and the holding's purchases split-adjusted to Date() (while
// a view date is set, the parcels held on that day, some sold since):
//   Number        the number held in the day's capital record (while it waits,
//                 the number of the parcels held, which it will count)
//   Buy Price     sum of price x number / sum of numbers; empty when nothing is held
//   Gain %        (P - Buy Price) / Buy Price x 100; empty at a buy price of 0
//   Day/Week/Month moves against referencePrice of the day before, the Friday
//                 of the week before and the last day of the month before, in
//                 the terms of Date()'s shares across a split the user confirmed
//   Portfolio %   current value / (shares and cash of the day's capital record) x 100;
//                 empty while that record waits on closes
// A cell that cannot be computed (no price, a division by 0) shows empty or
// "failed", never a box. A price not known yet (on its way, or its request
// did not reach the site) is no price of the portfolio's trades: Price Now
// and every cell reckoned from it, or from a reference price not known, are
// empty, and the row raises no band notice. The portfolio's own trade
// standing in for a price the market did not give (a close the site failed
// for, offline: SharePortfolioUser::DayPrice::atTrade), today's or one a
// move is measured from, values the holding as offline but measures no move
// of the market: Day Move, Day Gain and the percentages are 0, the totals
// take no move from the row, and it raises no band notice.
//
// Price band: a holding row whose price is below its minimum (compared in
// whole ten-thousandths) is tinted red, above its maximum green, and raises
// the main window's once-per-run notice for its code. The band is the
// holding's own Min/Max, or the Auto Min/Max indicator while the option
// AutoMinMaxPrices was on at the last refresh.
//
// Prices: the table observes the price updater from construction to
// destruction. A new price arrives on the updater's thread and only asks for
// a refill (Table::requestRefill); the row and the watcher's totals are
// refilled on the GUI thread, on whatever table of this name then exists.
//
// The row menu sells or buys the holding's code through the portfolio's item,
// or deletes the holding from the records; the item then rebuilds every view
// of the portfolio. Price Now and Price Min/Max may be edited.
class SharesHeldTable : public Table, public PriceUpdater::PricesObserver
{
    FXDECLARE(SharesHeldTable)

public:
    enum {
        ID_SELL = 93,
        ID_BUY = 94,
        ID_DELETE = 95,
        ID_LAST
    };
    static_assert(int(ID_SELL) >= int(Table::ID_LAST), "the row menu's ids must follow the table's");

    // Neither the portfolio nor its item is owned. Observes the price updater
    // and fills the table at once.
    SharesHeldTable(SharePortfolioUser* user, PortfolioCommands* portfolioItem, FX::FXComposite* parent,
                    Table::Watcher* watcher);
    ~SharesHeldTable() override;

    void refresh() override;
    void showRowMenu(const TableClick& click) override;
    void cellEdited(Column* column, Row* row) override;

    // Updater's thread, main mutex held: asks for the refill of the code's
    // rows and of the watcher's totals.
    void currentPriceChanged(const String& code, double price) override;
    void historyArrived(const String& code) override;
    void pricesUpdated() override;

    // The gain in percent of the rows' current values over their value on the
    // date: each holding's purchases counted once, at the date's price when
    // bought by then, else at their buy price. Rows whose prices cannot be had
    // are left out; 0 when the value on the date is zero at four decimals.
    // None while a row's price now or on the date is not known, or while the
    // day's record waits on closes: no gain of the other rows stands for the
    // whole. A row whose price now or on the date is the portfolio's trade
    // standing in measures no move: it counts at its current value on both.
    virtual std::optional<double> gainPercentSince(const Date& date);
    // The total of a column's values over the rows; none while a row's cell
    // of it is empty for a price not known (now, or when the row was last
    // filled: a row not refilled since its close came still shows it empty),
    // or while the day's record waits on closes. A cell empty for a price
    // that cannot be had counts as 0.
    std::optional<double> knownTotal(CellFunction function);

    long onSell(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onBuy(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onDelete(FX::FXObject* sender, FX::FXSelector sel, void* data);

    // The cells of holding rows and, for the purchases table, of purchase rows.
    static CellResult cellNumber(Row* row);
    static CellResult cellBuyPrice(Row* row);
    static CellResult cellBuyDate(Row* row);
    static CellResult cellPriceNow(Row* row);
    static CellResult cellPurchaseValue(Row* row);
    static CellResult cellCurrentValue(Row* row);
    static CellResult cellDayMove(Row* row);
    static CellResult cellDayGain(Row* row);
    static CellResult cellDayPercent(Row* row);
    static CellResult cellWeekPercent(Row* row);
    static CellResult cellMonthPercent(Row* row);
    static CellResult cellGainPercent(Row* row);
    static CellResult cellAnnualisedGainPercent(Row* row);
    static CellResult cellGrossGain(Row* row);
    static CellResult cellPriceMinMax(Row* row);
    static CellResult cellPercentInMinMax(Row* row);
    static CellResult cellPortfolioPercent(Row* row);
    static CellResult cellDaysHeld(Row* row);

    // % in Min/Max with the price of the row's own price cell: the watchlist
    // table passes its Price Now. Empty without a band or when min equals max.
    static CellResult percentInBand(Row* row, CellFunction priceCell);

    // Whether a figure of the row is reckoned from a price not known: its
    // Price Now or the day before's reference price. (The day's capital is
    // not known only while the day's record waits, when no total is known.)
    static bool reckonsFromPriceNotKnown(Row* row);

    // The price the moves of a row are measured against on the date: the buy
    // price of the holding's earliest purchase when that was made after the
    // date, else the code's price on the date; either in the terms of
    // Date()'s shares, so that a split the user confirmed in between moves
    // nothing; 0 when no price can be had.
    // Where the portfolio's trade stands in for Price Now or for the close on
    // the date, Price Now itself: no move. Passes on a price not known
    // (PriceNotKnownException).
    static double referencePrice(Row* row, const Date& date);

    // "min/max": each side read leniently (digits, "-", "." and "+" only), so
    // currency signs and separators may stand in it; an empty text is 0 and 0.
    // A text without "/" throws Exception.
    static void MinMaxFromString(const String& text, double& min, double& max);

    SharePortfolioUser* user = nullptr;
    PortfolioCommands* portfolioItem = nullptr;
    // One element per row; a list, so an element keeps its address while its row points at it.
    std::list<HoldingRowData> rowData;
    // The parcels held on the view date, one holding per row, while one is set.
    std::vector<std::unique_ptr<XMLHeldShare>> pastHoldings;

protected:
    // Whether the rows stand on Date(): its day record is written, or waits
    // on closes. A day before the first event, or one whose build failed,
    // has no holdings to show.
    bool dayShown() const;

    // The base of the purchases table: the holdings table's name, row order
    // and watcher, observing the price updater, with no rows yet.
    struct WithoutRows
    {
    };
    SharesHeldTable(SharePortfolioUser* user, PortfolioCommands* portfolioItem, FX::FXComposite* parent,
                    Table::Watcher* watcher, WithoutRows);

    void rowFilled(Row* row) override;
    void prepareFill() override;
    bool watcherFollows(const String& code) const override;
    // The thirteen columns both tables begin with, Number to Gross Gain $.
    void addPriceColumns(const char16_t* buyPriceName, bool priceEditable);
    // Watches the code's price from now on; the code stays watched after the table has gone.
    static void watchPrice(const String& code);
    // The record of the row the menu was opened on, for its command; throws
    // Exception "<class>::<handler> - no row was chosen" without one.
    HoldingRowData& chosenHolding(const char* handler) const;

    static const HoldingRowData& dataOf(const Row* row);
    static String codeOf(const HoldingRowData& data);
    // The code's price on the date as the cells show it: the historical close
    // while a view date is set, else the portfolio's price of the code. Asks
    // nobody; throws Exception when there is none.
    static double shownPrice(const HoldingRowData& data, const String& code, const Date& date);
    // shownPrice as a move to Date() is measured from it, in the terms of
    // Date()'s shares (the splits the user confirmed in between applied:
    // SharePortfolioUser::codePriceInTermsOf), and whether it is the
    // portfolio's trade standing in for the close (atTrade), which measures
    // no move of the market; never while a view date is set, when only
    // closes are shown.
    static SharePortfolioUser::DayPrice referenceClose(const HoldingRowData& data, const String& code,
                                                       const Date& date);
    // Whether Price Now is the portfolio's trade standing in for today's
    // price, which the market did not give (DayPrice::atTrade).
    static bool standsInForClose(const HoldingRowData& data);
    // The portfolio's price of the code on the date, also while a view date
    // is set, and whether it is the portfolio's trade standing in.
    static SharePortfolioUser::DayPrice portfolioPrice(const HoldingRowData& data, const String& code,
                                                       const Date& date);
    // The portfolio's price a move since the date is measured from: the
    // date's, or, where the portfolio's trade stands in for today's price,
    // today's itself, with no price of the date waited for. A price not
    // known is passed on; while today's is not known, the date's is asked
    // for all the same, so that both are on their way at once.
    static SharePortfolioUser::DayPrice movedFrom(const HoldingRowData& data, const String& code,
                                                  const Date& date);
    // The row's price band; 0 for a side it lacks. Throws what MinMaxFromString throws.
    static void bandOf(Row* row, double& min, double& max);

private:
    // What the rows read of the day record of Date(), taken afresh at the
    // start of every fill: the number of each code and the day's capital
    // (shares at the day's prices and cash), never a pointer into the
    // record, which any command may erase.
    struct DayFigures
    {
        std::map<String, double> numbers;
        // None while the day's record waits on closes.
        std::optional<double> capital;
    };
    static const DayFigures& dayFiguresOf(const HoldingRowData& data);

    // A holding's earliest purchase: its day, and the purchase recorded last
    // on that day, which stands for it. Every purchase row of a holding reads
    // it for several cells, so it is found once per holding and fill (at the
    // start of every fill it goes with the day figures); none for a holding
    // without purchases. A date that does not read is not kept: it throws
    // again at the next row, as it would have.
    struct FirstPurchase
    {
        Date day;
        const XMLBuyEvent* purchase = nullptr;
    };
    static const std::optional<FirstPurchase>& firstPurchaseOf(const HoldingRowData& data);

    // The amount in the locale's currency form.
    static String currencyText(double value);

    void addHoldingColumns();
    void addHoldingRows();
    // Each code held on Date() and its number, in the order of the day's
    // record, or of the parcels held while that record waits on closes;
    // none when the day is not shown.
    std::vector<std::pair<String, double>> dayHoldings() const;
    // Tints a holding row by its price band and raises the band's notice.
    void checkPriceBand(Row* row);
    void storePriceBand(Row* row, const String& text);
    void storeManualPrice(Row* row, const String& text);

    DayFigures m_day;
    // While the day record of Date() is left unwritten for closes on their
    // way, the rows stand on the parcels held, and the day's capital, with
    // every total, is not known rather than made of the rows. Taken with the
    // day's figures at the start of every fill.
    bool m_dayNotKnown = false;
    std::map<const XMLHeldShare*, std::optional<FirstPurchase>> m_firstPurchases;
    PriceObservation m_priceObservation{this};
};

} // namespace Korvel
