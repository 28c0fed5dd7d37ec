// The cells of the holdings table, shared with the purchases table: a
// holding row computes over all of its holding's purchases, a purchase row
// over its own. Sibling values come from the row's cached cells, so a row's
// price is looked up once per fill however many cells use it. A price not
// known yet (PriceNotKnownException) leaves Price Now empty, and every cell
// reckoned from it, or from a reference price not known, is empty too. The
// portfolio's trade standing in for a price the market did not give values
// the holding, but every move measured from it or to it is 0.
#include "tables/SharesHeldTable.h"

#include "dialogs/entry/EntryChecks.h"
#include "foundation/Exception.h"
#include "foundation/Platform.h"
#include "records/SharePortfolioUser.h"
#include "records/SplitAdjustments.h"
#include "records/capital/XMLDayCap.h"
#include "records/capital/XMLShareVal.h"
#include "records/elements/XMLBuyEvent.h"
#include "records/elements/XMLHeldShare.h"
#include "tables/PriceRules.h"
#include "tables/indicators/IndicatorCells.h"

#include <map>
#include <optional>
#include <vector>

namespace Korvel {

namespace {

// The number a sibling cell holds; an empty or failed cell reads as 0.
double numberIn(const CellResult& cell)
{
    if (cell.holdsValue()) return cell.value;
    if (cell.type == CellResultType::Count) return double(cell.count);
    return 0.0;
}

double sibling(Row* row, CellFunction function)
{
    return numberIn(row->table->getCell(function, row));
}

// The row's Price Now; none while the price is not known (the cell is
// empty), 0 for a price that cannot be had (the cell says "failed").
std::optional<double> priceNowOf(Row* row)
{
    const CellResult& cell = row->table->getCell(SharesHeldTable::cellPriceNow, row);
    if (!cell.holdsValue() && cell.text.empty()) return std::nullopt;
    return numberIn(cell);
}

// The row's reference price at the date; none while it is not known.
std::optional<double> knownReferencePrice(Row* row, const Date& date)
{
    try {
        return SharesHeldTable::referencePrice(row, date);
    } catch (const PriceNotKnownException&) {
        return std::nullopt;
    }
}

// A part of a whole in percent; a whole that is zero at four decimals has no
// parts, so the cell is empty.
CellResult holdingPercentOf(double part, double whole)
{
    if (isZeroAtFourDecimals(whole)) return emptyCell();
    return CellResult(part / whole * 100, CellResultType::Percent);
}

// A purchase as it stands on Date(), its share splits applied.
struct Parcel
{
    explicit Parcel(const XMLBuyEvent* purchase) { adjustedBuyEvent(purchase, Date(), number, price, false); }
    double number = 0.0;
    double price = 0.0;
};

// The purchases a row stands for: its own, or every one of its holding's on the day shown.
std::vector<const XMLBuyEvent*> purchasesOf(const HoldingRowData& data)
{
    if (data.buyEvent) return {data.buyEvent};
    const XMLHeldShare* holding = data.parcels();
    std::vector<const XMLBuyEvent*> purchases;
    for (unsigned i = 0; i < holding->buyEventCount(); ++i) purchases.push_back(holding->buyEvent(i));
    return purchases;
}

// The move of the row's price since the reference date, in percent; 0
// without a reference price, nothing while either price is not known.
CellResult percentMoveSince(Row* row, const Date& date)
{
    const std::optional<double> now = priceNowOf(row);
    if (!now) return emptyCell();
    const std::optional<double> reference = knownReferencePrice(row, date);
    if (!reference) return emptyCell();
    if (isZeroAtFourDecimals(*reference)) return CellResult(0.0, CellResultType::Percent);
    return CellResult((*now - *reference) / *reference * 100, CellResultType::Percent);
}

} // namespace

CellResult SharesHeldTable::cellNumber(Row* row)
{
    const HoldingRowData& data = dataOf(row);
    if (data.buyEvent) return CellResult(Parcel(data.buyEvent).number, CellResultType::Number);
    if (!data.valuedByDayRecord) return emptyCell();
    const std::map<String, double>& numbers = dayFiguresOf(data).numbers;
    const auto found = numbers.find(row->key);
    if (found == numbers.end()) return emptyCell();
    return CellResult(found->second, CellResultType::Number);
}

// The average over the parcels weighs each price by its number of shares,
// fractions of shares included.
CellResult SharesHeldTable::cellBuyPrice(Row* row)
{
    const HoldingRowData& data = dataOf(row);
    if (data.buyEvent) return CellResult(Parcel(data.buyEvent).price, CellResultType::Currency);
    double shares = 0.0;
    double cost = 0.0;
    for (const XMLBuyEvent* purchase : purchasesOf(data)) {
        const Parcel parcel(purchase);
        shares += parcel.number;
        cost += parcel.price * parcel.number;
    }
    if (isZeroAtFourDecimals(shares)) return emptyCell();
    return CellResult(cost / shares, CellResultType::Price);
}

CellResult SharesHeldTable::cellBuyDate(Row* row)
{
    const HoldingRowData& data = dataOf(row);
    if (data.buyEvent) return CellResult(data.buyEvent->buyDate()->dateValue());
    const std::optional<FirstPurchase>& first = firstPurchaseOf(data);
    return first ? CellResult(first->day) : emptyCell();
}

CellResult SharesHeldTable::cellPriceNow(Row* row)
{
    const HoldingRowData& data = dataOf(row);
    try {
        return CellResult(shownPrice(data, codeOf(data), Date()), CellResultType::Price);
    } catch (const PriceNotKnownException&) {
        return emptyCell();
    } catch (const Exception&) {
        return CellResult(String(u"failed"));
    }
}

CellResult SharesHeldTable::cellPurchaseValue(Row* row)
{
    double value = 0.0;
    for (const XMLBuyEvent* purchase : purchasesOf(dataOf(row))) {
        const Parcel parcel(purchase);
        value += parcel.number * parcel.price;
    }
    return CellResult(value, CellResultType::Currency);
}

CellResult SharesHeldTable::cellCurrentValue(Row* row)
{
    const std::optional<double> now = priceNowOf(row);
    if (!now) return emptyCell();
    return CellResult(*now * sibling(row, cellNumber), CellResultType::Currency);
}

CellResult SharesHeldTable::cellDayMove(Row* row)
{
    const std::optional<double> now = priceNowOf(row);
    if (!now) return emptyCell();
    const std::optional<double> reference = knownReferencePrice(row, PriceRules::daysBack(1));
    if (!reference || isZeroAtFourDecimals(*reference)) return emptyCell();
    return CellResult(*now - *reference, CellResultType::Price);
}

// A day's gain needs the day's move: without the day before's price there is none.
CellResult SharesHeldTable::cellDayGain(Row* row)
{
    const CellResult& move = row->table->getCell(cellDayMove, row);
    if (!move.holdsValue()) return emptyCell();
    return CellResult(move.value * sibling(row, cellNumber), CellResultType::Currency);
}

CellResult SharesHeldTable::cellDayPercent(Row* row)
{
    return percentMoveSince(row, PriceRules::daysBack(1));
}

CellResult SharesHeldTable::cellWeekPercent(Row* row)
{
    return percentMoveSince(row, Date::previousWeekFriday());
}

CellResult SharesHeldTable::cellMonthPercent(Row* row)
{
    return percentMoveSince(row, PriceRules::lastDayOfMonthBefore());
}

CellResult SharesHeldTable::cellGainPercent(Row* row)
{
    const std::optional<double> now = priceNowOf(row);
    if (!now) return emptyCell();
    const double bought = sibling(row, cellBuyPrice);
    return holdingPercentOf(*now - bought, bought);
}

CellResult SharesHeldTable::cellAnnualisedGainPercent(Row* row)
{
    const std::optional<double> now = priceNowOf(row);
    if (!now) return emptyCell();
    const double days = sibling(row, cellDaysHeld);
    if (days == 0.0) return CellResult(0.0, CellResultType::Percent);
    const double bought = sibling(row, cellBuyPrice);
    if (isZeroAtFourDecimals(bought)) return emptyCell();
    return CellResult((*now - bought) / bought * 100 * 365 / days, CellResultType::Percent);
}

CellResult SharesHeldTable::cellGrossGain(Row* row)
{
    const std::optional<double> now = priceNowOf(row);
    if (!now) return emptyCell();
    const double number = sibling(row, cellNumber);
    return CellResult(*now * number - sibling(row, cellBuyPrice) * number, CellResultType::Currency);
}

CellResult SharesHeldTable::cellPriceMinMax(Row* row)
{
    const XMLHeldShare* holding = dataOf(row).heldShare;
    if (!holding) return emptyCell();
    const double min = holding->minPrice()->doubleValue();
    const double max = holding->maxPrice()->doubleValue();
    if (isZeroAtFourDecimals(min) || isZeroAtFourDecimals(max)) return emptyCell();
    return CellResult(currencyText(min) + u"/" + currencyText(max));
}

CellResult SharesHeldTable::cellPercentInMinMax(Row* row)
{
    if (!priceNowOf(row)) return emptyCell();
    return percentInBand(row, cellPriceNow);
}

CellResult SharesHeldTable::percentInBand(Row* row, CellFunction priceCell)
{
    double min = 0.0;
    double max = 0.0;
    bandOf(row, min, max);
    if (isZeroAtFourDecimals(min) || isZeroAtFourDecimals(max) || isZeroAtFourDecimals(max - min))
        return emptyCell();
    return CellResult((sibling(row, priceCell) - min) / (max - min) * 100, CellResultType::WholePercent);
}

// The current value is computed afresh here, not read from the cache.
CellResult SharesHeldTable::cellPortfolioPercent(Row* row)
{
    const CellResult value = cellCurrentValue(row);
    if (!value.holdsValue()) return emptyCell();
    const std::optional<double>& capital = dayFiguresOf(dataOf(row)).capital;
    if (!capital) return emptyCell();
    return holdingPercentOf(value.value, *capital);
}

bool SharesHeldTable::reckonsFromPriceNotKnown(Row* row)
{
    return !priceNowOf(row) || !knownReferencePrice(row, PriceRules::daysBack(1));
}

CellResult SharesHeldTable::cellDaysHeld(Row* row)
{
    const std::optional<FirstPurchase>& first = firstPurchaseOf(dataOf(row));
    return CellResult(first ? Date().daysSince(first->day) : 0L);
}

// A holding bought after the date is measured against what was paid for its
// first parcel, and one held then against the close, both in the terms of
// today's shares: a split the user confirmed moves nothing. The portfolio's trade
// standing in for today's price or for the close tells nothing of the
// market: the move is measured from Price Now itself, and is none. A price
// not known is not none: it is passed on.
double SharesHeldTable::referencePrice(Row* row, const Date& date)
{
    const HoldingRowData& data = dataOf(row);
    if (standsInForClose(data)) return sibling(row, cellPriceNow);
    const std::optional<FirstPurchase>& first = firstPurchaseOf(data);
    if (first && first->day > date) return Parcel(first->purchase).price;
    try {
        const SharePortfolioUser::DayPrice close = referenceClose(data, codeOf(data), date);
        return close.atTrade ? sibling(row, cellPriceNow) : close.price;
    } catch (const PriceNotKnownException&) {
        throw;
    } catch (const Exception&) {
        return 0.0;
    }
}

const SharesHeldTable::DayFigures& SharesHeldTable::dayFiguresOf(const HoldingRowData& data)
{
    return static_cast<const SharesHeldTable*>(data.table)->m_day;
}

const std::optional<SharesHeldTable::FirstPurchase>& SharesHeldTable::firstPurchaseOf(const HoldingRowData& data)
{
    std::map<const XMLHeldShare*, std::optional<FirstPurchase>>& known =
        static_cast<SharesHeldTable*>(data.table)->m_firstPurchases;
    const XMLHeldShare* holding = data.parcels();
    const auto found = known.find(holding);
    if (found != known.end()) return found->second;
    std::optional<FirstPurchase> first;
    for (unsigned i = 0; i < holding->buyEventCount(); ++i) {
        const XMLBuyEvent* purchase = holding->buyEvent(i);
        const Date bought = purchase->buyDate()->dateValue();
        if (!first || !(first->day < bought)) first = FirstPurchase{bought, purchase};
    }
    return known.emplace(holding, first).first->second;
}

void SharesHeldTable::prepareFill()
{
    m_firstPurchases.clear();
    m_day.numbers.clear();
    const std::optional<double> shares = user->shareValueToday();
    const std::optional<double> cash = user->cashTotalToday();
    m_day.capital.reset();
    if (shares && cash) m_day.capital = *shares + *cash;
    m_dayNotKnown = user->capitalRecord().awaitsDay(Date());
    for (const auto& [code, number] : dayHoldings()) m_day.numbers.emplace(code, number);
}

void SharesHeldTable::MinMaxFromString(const String& text, double& min, double& max)
{
    min = 0.0;
    max = 0.0;
    if (text.empty()) return;
    const String::size_type slash = text.find(u'/');
    if (slash == String::npos)
        throw Exception(String(u"SharesHeldTable::MinMaxFromString - bad min/max format ") + text);
    min = text.substr(0, slash).toNumberLenient();
    max = text.substr(slash + 1).toNumberLenient();
}

// The holding's own band while the table shows the user's Price Min/Max;
// the Auto Min/Max indicator's where the table shows that, and always in a
// watchlist.
void SharesHeldTable::bandOf(Row* row, double& min, double& max)
{
    const HoldingRowData& data = dataOf(row);
    if (data.user && data.heldShare && !row->table->hasColumn(IndicatorCells::cellAutoMinMax)) {
        min = data.heldShare->minPrice()->doubleValue();
        max = data.heldShare->maxPrice()->doubleValue();
        return;
    }
    MinMaxFromString(row->table->getCell(IndicatorCells::cellAutoMinMax, row).text, min, max);
}

} // namespace Korvel
