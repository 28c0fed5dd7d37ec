#include "records/ValuationMemory.h"

#include "foundation/Exception.h"
#include "internet/prices/KorvelInternet.h"

namespace Korvel {

bool ValuationMemory::askedInVain(const String& code, const Date& date) const
{
    const auto found = m_inVain.find(code);
    return found != m_inVain.end() && !(date < found->second.start) && !(found->second.end < date);
}

void ValuationMemory::rememberAskedInVain(const String& code, const Date& date, bool upTo)
{
    // Offline the service asks no site at all; only its cache answers.
    Window window{date, Date(9999, 12, 31)};
    try {
        KorvelInternet* service = KorvelInternet::Instance();
        if (service->isOnline()) {
            const KorvelInternet::HistoryWindow asked = service->historyWindow(date, upTo);
            window = {asked.start, asked.end};
        }
    } catch (const Exception&) {
        window.end = date; // no price service any more: the day alone is remembered
    }
    m_inVain[code] = window;
}

double ValuationMemory::nearestTradePrice(const String& code, const XMLHeldShare* holding,
                                          const XMLSoldShare* sales, const Date& date)
{
    std::unique_ptr<TradePrices>& trades = m_trades[code];
    if (!trades) {
        try {
            trades = std::make_unique<TradePrices>(holding, sales);
        } catch (const Exception&) {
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
