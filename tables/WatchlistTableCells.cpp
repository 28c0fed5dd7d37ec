// The watchlist table's cells: the prices, their changes, the band and the
// buy signal.
#include "tables/WatchlistTable.h"

#include "dialogs/entry/EntryChecks.h"
#include "foundation/Exception.h"
#include "foundation/Platform.h"
#include "foundation/QuietMode.h"
#include "foundation/Settings.h"
#include "internet/prices/KorvelInternet.h"
#include "records/country/CountryOptions.h"
#include "tables/PriceRules.h"
#include "tables/SharesHeldTable.h"
#include "gui/table/Row.h"

namespace Korvel {

namespace {

// The close of the code on the day. A cell asks nobody and never waits on the
// site: a failure only leaves its cell "failed" or empty, and a close the cache
// lacks comes to the table through historyArrived.
double closeOn(const String& code, const Date& day)
{
    const QuietModeGuard quiet;
    return KorvelInternet::Instance()->historicalPrice(code, day, true);
}

// The change of the code's close of Date() since the close of the reference
// day, in percent; empty when a price cannot be had or the reference is 0.
CellResult percentChangeSince(Row* row, Date (*referenceDay)())
{
    try {
        const double then = closeOn(row->key, referenceDay());
        if (isZeroAtFourDecimals(then)) return emptyCell();
        const double now = closeOn(row->key, Date());
        return CellResult((now - then) / then * 100, CellResultType::Percent);
    } catch (const Exception&) {
        return emptyCell();
    }
}

// The band of the row's Auto Min/Max cell; 0 and 0 for none.
void autoBand(Row* row, double& min, double& max)
{
    SharesHeldTable::MinMaxFromString(row->table->getCell(WatchlistTable::cellAutoMinMax, row).text, min, max);
}

// Whether the price is below the row's LR Value, both in whole ten-thousandths.
bool belowLRValue(Row* row, double price)
{
    const CellResult& lrValue = row->table->getCell(WatchlistTable::cellLRValue, row);
    return lrValue.holdsValue() &&
           PriceRules::wholeTenThousandths(price) < PriceRules::wholeTenThousandths(lrValue.value);
}

} // namespace

// A price below the LR Value is judged against the Auto Min/Max band: a band
// that cannot be read makes the cell "error".
CellResult WatchlistTable::cellPriceNow(Row* row)
{
    double price = 0.0;
    try {
        price = closeOn(row->key, Date());
    } catch (const PriceNotKnownException&) {
        return emptyCell(); // on its way, or asked again at the user's refresh
    } catch (const Exception&) {
        return CellResult(String(u"failed"));
    }
    if (belowLRValue(row, price)) {
        double min = 0.0;
        double max = 0.0;
        autoBand(row, min, max);
    }
    return CellResult(price, CellResultType::Price);
}

bool WatchlistTable::buySignal(Row* row)
{
    try {
        const CellResult& now = row->table->getCell(cellPriceNow, row);
        if (now.type != CellResultType::Price || !belowLRValue(row, now.value)) return false;
        double min = 0.0;
        double max = 0.0;
        autoBand(row, min, max);
        if (!(now.value >= min)) return false;
        const CellResult& rate = row->table->getCell(cellLRRate, row);
        if (!rate.holdsValue() || !(rate.value >= 30.0)) return false;
        return now.value >= closeOn(row->key, PriceRules::daysBack(7));
    } catch (const Exception&) {
        return false;
    }
}

CellResult WatchlistTable::cellDayMove(Row* row)
{
    try {
        return CellResult(closeOn(row->key, Date()) - closeOn(row->key, PriceRules::daysBack(1)),
                          CellResultType::Price);
    } catch (const Exception&) {
        return emptyCell();
    }
}

CellResult WatchlistTable::cellDayPercent(Row* row)
{
    return percentChangeSince(row, [] { return PriceRules::daysBack(1); });
}

CellResult WatchlistTable::cellWeekPercent(Row* row)
{
    return percentChangeSince(row, Date::previousWeekFriday);
}

CellResult WatchlistTable::cellMonthPercent(Row* row)
{
    return percentChangeSince(row, PriceRules::lastDayOfMonthBefore);
}

CellResult WatchlistTable::cell3MonthsPercent(Row* row)
{
    return percentChangeSince(row, [] { return PriceRules::dayBeforeMonthsBack(3); });
}

CellResult WatchlistTable::cell6MonthsPercent(Row* row)
{
    return percentChangeSince(row, [] { return PriceRules::dayBeforeMonthsBack(6); });
}

CellResult WatchlistTable::cell12MonthsPercent(Row* row)
{
    return percentChangeSince(row, [] { return PriceRules::dayBeforeMonthsBack(12); });
}

CellResult WatchlistTable::cellCalendarYearPercent(Row* row)
{
    return percentChangeSince(row, [] { return Date(Date().year() - 1, 12, 31); });
}

// The country options are made at start-up; a cell never makes them, since
// that may ask the user for the country.
CellResult WatchlistTable::cellFinYearPercent(Row* row)
{
    if (!CountryOptions::exists()) return emptyCell();
    return percentChangeSince(row, [] { return Date(CountryOptions::Instance()->currentFinYearStart()); });
}

CellResult WatchlistTable::cellPriceMinMax(Row* row)
{
    const Settings settings = Settings::application();
    const Platform* platform = Platform::Instance();
    return CellResult(platform->currencyFormat(settings.read(Settings::minValue(row->key))) + u"/" +
                      platform->currencyFormat(settings.read(Settings::maxValue(row->key))));
}

// A price that could not be had has no place in the band.
CellResult WatchlistTable::cellPercentInMinMax(Row* row)
{
    if (row->table->getCell(cellPriceNow, row).type != CellResultType::Price) return emptyCell();
    return SharesHeldTable::percentInBand(row, cellPriceNow);
}

} // namespace Korvel
