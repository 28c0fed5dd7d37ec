/*
 * Keeps two maps by code that don't touch each other. rememberAsked files the window of a request
 * with its answer, and asked looks a day up in it; nearestTradePrice fills the other map on first
 * use, and forgetTrades drops a code's entry so that the next call reads the trades afresh.
 */
#include "records/ValuationMemory.h"

#include "foundation/Exception.h"
#include "internet/prices/KorvelInternet.h"

namespace Korvel {

ValuationMemory::Asked ValuationMemory::asked(const String& code, const Date& date) const
{
    const auto found = m_asked.find(code);
    if (found == m_asked.end() || date < found->second.start || found->second.end < date) return Asked::Not;
    return found->second.answer;
}

void ValuationMemory::rememberAsked(const String& code, const Date& date, bool upTo, Asked answer)
{
    // Offline the service asks no site at all; only its cache answers.
    Window window{date, Date(9999, 12, 31), answer};
    // When not online the window stays as set above, so it answers for the date and all later
    // days.
    try {
        KorvelInternet* service = KorvelInternet::Instance();
        if (service->isOnline()) {
            const KorvelInternet::HistoryWindow asked = service->historyWindow(date, upTo);
            window.start = asked.start;
            window.end = asked.end;
        }
    } catch (const Exception&) {
        window.end = date; // no price service any more: the day alone is remembered
    }
    // A code has one window: a new one replaces the last, whatever days that covered.
    m_asked[code] = window;
}

double ValuationMemory::nearestTradePrice(const String& code, const XMLHeldShare* holding,
                                          const XMLSoldShare* sales, const Date& date)
{
    std::unique_ptr<TradePrices>& trades = m_trades[code];
    if (!trades) {
        try {
            trades = std::make_unique<TradePrices>(holding, sales);
        } catch (const Exception&) {
            // The entry stays null, so the next call tries to read the trades again.
            return TradePrices::nearestByWalk(holding, sales, date);
        }
    }
    return trades->nearest(date);
}

void ValuationMemory::forgetTrades(const String& code)
{
    m_trades.erase(code);
}

} // namespace Korvel
