// The holdings table and prices: where its cells take prices from, the
// price band that tints a row and raises a notice, the edits of a price or a
// band, the price updater's callbacks and the refills they ask for, and the
// gain of the whole table since a date.
#include "tables/SharesHeldTable.h"

#include "gui/MainWindow.h"
#include "dialogs/entry/EntryChecks.h"
#include "foundation/Exception.h"
#include "foundation/Platform.h"
#include "foundation/QuietMode.h"
#include "foundation/Settings.h"
#include "foundation/UserInteraction.h"
#include "internet/prices/KorvelInternet.h"
#include "records/SharePortfolioUser.h"
#include "records/SplitAdjustments.h"
#include "records/elements/XMLBuyEvent.h"
#include "records/elements/XMLHeldShare.h"
#include "tables/CapitalRecordsRefresh.h"
#include "tables/PriceRules.h"

#include <optional>
#include <set>

namespace Korvel {

String SharesHeldTable::currencyText(double value)
{
    return Platform::Instance()->currencyFormat(value);
}

// A cell asks nobody: a lookup that fails leaves its cell "failed" or empty
// instead of a question in the middle of a rebuild. Nor does it wait on the
// site: a price not held yet comes to the table through historyArrived.
double SharesHeldTable::shownPrice(const HoldingRowData& data, const String& code, const Date& date)
{
    const QuietModeGuard quiet;
    if (Date::isViewDateSet()) return KorvelInternet::Instance()->historicalPrice(code, date, true);
    return data.user->sharePriceFor(code, date, true);
}

bool SharesHeldTable::standsInForClose(const HoldingRowData& data)
{
    if (Date::isViewDateSet()) return false; // the close itself, or "failed"
    const QuietModeGuard quiet;
    try {
        return data.user->dayPriceFor(codeOf(data), Date(), true).atTrade;
    } catch (const Exception&) {
        return false;
    }
}

// A close before a split the user confirmed is in the terms of the shares
// then: stated in today's, the split moves nothing.
SharePortfolioUser::DayPrice SharesHeldTable::referenceClose(const HoldingRowData& data, const String& code,
                                                             const Date& date)
{
    SharePortfolioUser::DayPrice close{0.0, false, false};
    if (Date::isViewDateSet()) {
        close.price = shownPrice(data, code, date);
    } else {
        const QuietModeGuard quiet;
        close = data.user->dayPriceFor(code, date, true);
    }
    close.price = data.user->codePriceInTermsOf(code, close.price, date, Date());
    return close;
}

SharePortfolioUser::DayPrice SharesHeldTable::portfolioPrice(const HoldingRowData& data, const String& code,
                                                             const Date& date)
{
    const QuietModeGuard quiet;
    return data.user->dayPriceFor(code, date, true);
}

SharePortfolioUser::DayPrice SharesHeldTable::movedFrom(const HoldingRowData& data, const String& code,
                                                        const Date& date)
{
    std::optional<SharePortfolioUser::DayPrice> now;
    try {
        now = portfolioPrice(data, code, Date());
    } catch (const PriceNotKnownException&) {
        // Asked again below, once the date's price is on its way too.
    }
    if (now && now->atTrade) return *now;
    const SharePortfolioUser::DayPrice then = portfolioPrice(data, code, date);
    if (!now) portfolioPrice(data, code, Date());
    return then;
}

// A total is told before the rows of a code that has just come are refilled
// when another code's refill or the end of a pass comes first: what the row
// shows then is what it was filled with.
void SharesHeldTable::rowFilled(Row* row)
{
    static_cast<HoldingRowData*>(row->data)->filledWithPriceNotKnown = reckonsFromPriceNotKnown(row);
    if (dataOf(row).valuedByDayRecord) checkPriceBand(row);
}

// Each side of the band applies on its own; a price below the minimum counts
// as below also when it is above the maximum. A price that could not be had,
// or the portfolio's trade standing in for it, leaves the colours as they
// were and raises no notice.
void SharesHeldTable::checkPriceBand(Row* row)
{
    const CellResult& price = getCell(cellPriceNow, row);
    if (price.type != CellResultType::Price || standsInForClose(dataOf(row))) return;
    double min = 0.0;
    double max = 0.0;
    try {
        bandOf(row, min, max);
    } catch (const Exception&) {
        // A band that cannot be read is no band; its % in Min/Max cell says "error".
    }
    const String code = codeOf(dataOf(row));
    const long now = PriceRules::wholeTenThousandths(price.value);
    String text;
    String key;
    if (!isZeroAtFourDecimals(min) && now < PriceRules::wholeTenThousandths(min)) {
        row->setBackColor(tintColor(255, 0, 0, 80));
        text = code + u" has dropped below " + currencyText(min);
        key = code + u"min warning";
    } else if (!isZeroAtFourDecimals(max) && now > PriceRules::wholeTenThousandths(max)) {
        row->setBackColor(tintColor(0, 255, 0, 80));
        text = code + u" has increased above" + currencyText(max);
        key = code + u"max warning";
    } else {
        row->restoreBackColor();
        return;
    }
    MainWindow::Instance()->showTrayBalloonOnce(text + u" and is now at " + currencyText(price.value),
                                                String(u"Warning from Korvel!"), key, 1);
}

void SharesHeldTable::cellEdited(Column* column, Row* row)
{
    if (column->cellFunction == cellPriceMinMax) storePriceBand(row, cellText(row, column));
    else if (column->cellFunction == cellPriceNow) storeManualPrice(row, cellText(row, column));
}

// The band goes to the holding and, for the watchlists, to the settings. The
// cell shows it in the locale's currency form, so it is read back in that
// form, as the watchlist reads its band: the lenient reading would take a
// decimal comma for a thousands separator. A text without "/" is refused in
// the table's own words.
void SharesHeldTable::storePriceBand(Row* row, const String& text)
{
    double min = 0.0;
    double max = 0.0;
    try {
        MinMaxFromString(text, min, max);
        PriceRules::readBand(text, min, max);
    } catch (const Exception& e) {
        MainWindow::showException(String(u"The Min Price has a bad format."), e, this);
        return;
    }
    user->setMinMaxPrice(dataOf(row).heldShare, min, max);
    Settings settings = Settings::application();
    settings.write(Settings::minValue(row->key), min);
    settings.write(Settings::maxValue(row->key), max);
    UserInteraction::current().requestSave();
}

// A price of at least 0.0001 becomes the day's close. The day's capital
// record is built again at once: the cells read it but never build it.
void SharesHeldTable::storeManualPrice(Row* row, const String& text)
{
    const double price = text.toDouble();
    if (PriceRules::wholeTenThousandths(price) <= 0) return;
    const Date today;
    const String& code = row->key;
    if (!MainWindow::question(String(u"Do you want to manually update the price of ") + code + u" on " +
                                  today.toString(6) + u" to " + currencyText(price) + u"?",
                              this))
        return;
    KorvelInternet::Instance()->setCachedPrice(code, today, price);
    user->capitalRecord().removeDayCapsFrom(today);
    CapitalRecordsRefresh::run(*user);
    UserInteraction::current().requestSave();
}

void SharesHeldTable::currentPriceChanged(const String& code, double)
{
    requestRefill(name, code);
}

void SharesHeldTable::historyArrived(const String& code)
{
    requestRefill(name, code);
}

void SharesHeldTable::pricesUpdated()
{
    requestRefill(name, String());
}

// Every price changes the portfolio's totals, so the watcher hears of it also
// when no row shows the code.
bool SharesHeldTable::watcherFollows(const String&) const
{
    return true;
}

std::optional<double> SharesHeldTable::knownTotal(CellFunction function)
{
    if (m_dayNotKnown) return std::nullopt;
    for (int position = 0; Row* row = getRowAt(position); ++position)
        if (!getCell(function, row).holdsValue() &&
            (dataOf(row).filledWithPriceNotKnown || reckonsFromPriceNotKnown(row)))
            return std::nullopt;
    return columnTotal(function);
}

std::optional<double> SharesHeldTable::gainPercentSince(const Date& date)
{
    if (m_dayNotKnown) return std::nullopt;
    double now = 0.0;
    double then = 0.0;
    // Every row's prices are asked before the gain is given up, so that all
    // the closes it lacks are on their way at once.
    bool known = true;
    std::set<String> seen;
    for (int position = 0; Row* row = getRowAt(position); ++position) {
        const HoldingRowData& data = dataOf(row);
        const String code = codeOf(data);
        SharePortfolioUser::DayPrice priceThen{};
        try {
            priceThen = movedFrom(data, code, date);
        } catch (const PriceNotKnownException&) {
            known = false;
            continue;
        } catch (const Exception&) {
            continue;
        }
        // Empty only while the row's Price Now is not known.
        const CellResult& currentValue = getCell(cellCurrentValue, row);
        known = known && currentValue.holdsValue();
        now += currentValue.value;
        // A trade standing in for either price measures no move: the row was
        // worth then what it is worth now.
        if (priceThen.atTrade) {
            then += currentValue.value;
            continue;
        }
        if (!seen.insert(code).second) continue;
        // Counted once per holding: the purchase rows of one holding share it.
        const XMLHeldShare* holding = data.parcels();
        for (unsigned i = 0; i < holding->buyEventCount(); ++i) {
            const XMLBuyEvent* purchase = holding->buyEvent(i);
            if (purchase->buyDate()->dateValue() <= date) {
                double number = 0.0;
                double unused = 0.0;
                adjustedBuyEvent(purchase, date, number, unused, true);
                then += number * priceThen.price;
            } else {
                then += purchase->numHeld()->doubleValue() * purchase->buyPrice()->doubleValue();
            }
        }
    }
    if (!known) return std::nullopt;
    if (isZeroAtFourDecimals(then)) return 0.0;
    return (now - then) / then * 100;
}

} // namespace Korvel
