// Valuation prices of SharePortfolioUser: the market's price of a code on a
// day, or, when the price service has none, the portfolio's own nearest trade;
// never that trade for a close on its way.
#include "records/SharePortfolioUser.h"

#include "foundation/Exception.h"
#include "internet/prices/KorvelInternet.h"
#include "records/TradePrices.h"
#include "records/ValuationMemory.h"

#include <cmath>

namespace Korvel {

namespace {

// A price that reads as 0 with 4 decimals is none (nor is a price that is no number).
bool isNoPrice(double price)
{
    return !(std::fabs(price) >= 0.00005);
}

// Whether the close could be had another time, though not now: its request
// failed today, or the program is offline. A delisted code's trade is its
// price for good. Asked while the service's failure is passed on: a service
// that has gone cannot say.
bool closeToComeLater(const String& code, const Date& date, bool upTo)
{
    if (!KorvelInternet::hasInstance()) return false;
    try {
        KorvelInternet* service = KorvelInternet::Instance();
        if (service->isBad(code)) return false;
        return !service->isOnline() || service->historyFailedToday(code, date, upTo);
    } catch (const Exception&) {
        return false;
    }
}

// Today's price is the updater's latest, which asks the price history for
// the days up to today when it has none.
bool isCurrentDay(const Date& date)
{
    return date == Date() && !Date::isViewDateSet();
}

} // namespace

double SharePortfolioUser::sharePriceFor(const String& code, const Date& date, bool upTo) const
{
    return valuationPrice(code, date, upTo).price;
}

SharePortfolioUser::DayPrice SharePortfolioUser::dayPriceFor(const String& code, const Date& date, bool upTo) const
{
    const ValuationPrice price = valuationPrice(code, date, upTo);
    return {price.price, price.forFailedClose, price.fromTransactions};
}

SharePortfolioUser::ValuationPrice SharePortfolioUser::valuationPrice(const String& code, const Date& date,
                                                                      bool upTo) const
{
    try {
        const double price = marketPrice(code, date, upTo);
        if (!isNoPrice(price)) return {price, false, false};
    } catch (const PricePendingException&) {
        // A close on its way: the market has a price the program does not
        // know yet, and no trade stands in for it.
        throw;
    } catch (const Exception&) {
        // Offline, unknown to the quote site, delisted, a request that
        // failed, or the service shut down: the questions, if any, have been
        // asked; the portfolio's own trades give the price.
    }
    const double price = tradePrice(code, date);
    if (isNoPrice(price))
        throw Exception(String(u"SharePortfolioUser::sharePriceFor - could not get price for ") + code + u" at " +
                        date.toString(6));
    return {price, true, closeMayComeLater(code, date, upTo)};
}

// A close from history whose request failed today, or that could not be
// asked for offline, as this build or the service remembers it. Today's
// close is asked for, up to today, when the updater has no current price
// yet; the build remembers only the windows of the price history.
bool SharePortfolioUser::closeMayComeLater(const String& code, const Date& date, bool upTo) const
{
    if (isCurrentDay(date)) return closeToComeLater(code, date, true);
    if (m_valuationMemory) return m_valuationMemory->asked(code, date) == ValuationMemory::Asked::Failed;
    return closeToComeLater(code, date, upTo);
}

// The price service's price: for today, when no view date is set, the
// updater's latest; for any other day the price history. A day whose window
// the site was asked for in vain in this build is answered by the cache alone;
// one whose close is on its way is not known either.
double SharePortfolioUser::marketPrice(const String& code, const Date& date, bool upTo) const
{
    KorvelInternet* service = KorvelInternet::Instance();
    if (isCurrentDay(date)) return service->updater.getLatestPrice(code);
    using Asked = ValuationMemory::Asked;
    const Asked asked = m_valuationMemory ? m_valuationMemory->asked(code, date) : Asked::Not;
    if (asked != Asked::Not) {
        if (service->isCached(code, date)) return service->getCachedPrice(code, date, 0);
        const String text = String(u"SharePortfolioUser::marketPrice - price not known for ") + code + u" at " +
                            date.toString(6);
        if (asked == Asked::Pending) throw PricePendingException(text);
        return 0.0;
    }
    try {
        return service->historicalPrice(code, date, upTo);
    } catch (const PricePendingException&) {
        if (m_valuationMemory) m_valuationMemory->rememberAsked(code, date, upTo, Asked::Pending);
        throw;
    } catch (const Exception&) {
        if (m_valuationMemory)
            m_valuationMemory->rememberAsked(code, date, upTo,
                                             closeToComeLater(code, date, upTo) ? Asked::Failed : Asked::InVain);
        throw;
    }
}

double SharePortfolioUser::tradePrice(const String& code, const Date& date) const
{
    if (!m_valuationMemory) return nearestTransactionPrice(code, date);
    unsigned index = 0;
    return m_valuationMemory->nearestTradePrice(code, findHeldShare(code, index), findSoldShare(code, index), date);
}

double SharePortfolioUser::nearestTransactionPrice(const String& code, const Date& date) const
{
    unsigned index = 0;
    return TradePrices::nearestByWalk(findHeldShare(code, index), findSoldShare(code, index), date);
}

SharePortfolioUser::ValuationMemoryScope::ValuationMemoryScope(SharePortfolioUser& portfolio) : m_portfolio(portfolio)
{
    m_portfolio.m_valuationMemory = std::make_unique<ValuationMemory>();
}

SharePortfolioUser::ValuationMemoryScope::~ValuationMemoryScope()
{
    m_portfolio.m_valuationMemory.reset();
}

} // namespace Korvel
