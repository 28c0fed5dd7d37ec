// Valuation prices of SharePortfolioUser: the market's price of a code on a
// day, or, when the price service has none, the portfolio's own nearest trade,
// standing in for a close that may come later or the price for good; never
// that trade for a close on its way.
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
    return {price, true, closeMayComeLater(code, date)};
}

// The safe answer is the default: a trade that stands in for a close the
// market may still give is marked and built again, where one taken for good
// would stay for ever. So only what the service knows for certain makes it
// the price for good: a delisted code, or a page of the day's window that
// the site answered, listing other days but not this one. A service that
// has gone, or that fails to say, says nothing for certain.
bool SharePortfolioUser::tradeIsPriceForGood(const String& code, const Date& date)
{
    if (!KorvelInternet::hasInstance()) return false;
    try {
        KorvelInternet* service = KorvelInternet::Instance();
        return service->isBad(code) || service->listedWithoutTheDay(code, date);
    } catch (const Exception&) {
        return false;
    }
}

// The build remembers how each window of the price history was answered
// (ValuationMemory), through this same decision; today's price, the
// updater's, is decided afresh.
bool SharePortfolioUser::closeMayComeLater(const String& code, const Date& date) const
{
    if (m_valuationMemory && !isCurrentDay(date)) {
        const ValuationMemory::Asked asked = m_valuationMemory->asked(code, date);
        if (asked != ValuationMemory::Asked::Not) return asked == ValuationMemory::Asked::Failed;
    }
    return !tradeIsPriceForGood(code, date);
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
                                             tradeIsPriceForGood(code, date) ? Asked::InVain : Asked::Failed);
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
