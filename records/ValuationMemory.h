#pragma once

#include "foundation/Date.h"
#include "foundation/String.h"
#include "records/TradePrices.h"

#include <map>
#include <memory>

namespace Korvel {

class XMLHeldShare;
class XMLSoldShare;

// What a build of the daily records remembers from one day to the next about
// the prices it values the codes at, so that a long history costs its days
// and not its days times its trades:
//   - each code's trades, read once (TradePrices), until a split answer
//     changes them;
//   - each code's last window of days the price service was asked for in
//     vain (offline, a code it does not know, a page with no usable rows, a
//     request that failed, the site given up earlier in the same work, a page
//     that lists other days of the window but not the one asked for): the
//     site is not asked for the days of that window again in the same build;
//     the cache still answers them, and without it the portfolio's own
//     trades. Whether those trades stand in for closes that may come later
//     (Failed) or are the price for good (InVain) is what
//     SharePortfolioUser::tradeIsPriceForGood decided when it was asked;
//   - or the window of a close on its way: a day of it the cache lacks is
//     not known either.
class ValuationMemory
{
public:
    enum class Asked
    {
        Not,
        InVain,
        Failed,
        Pending,
    };
    // How the service answered for the window of the code that holds the date.
    Asked asked(const String& code, const Date& date) const;
    // The days a request for the date covers, as the price service would have asked for them.
    void rememberAsked(const String& code, const Date& date, bool upTo, Asked answer);

    // The nearest trade's price of the code; reads its trades the first time.
    // A date or price that cannot be read is read again by the walk, which
    // then fails as it always has.
    double nearestTradePrice(const String& code, const XMLHeldShare* holding, const XMLSoldShare* sales,
                             const Date& date);
    // A split answer was recorded for the code: its trades are read again.
    void forgetTrades(const String& code);

private:
    struct Window
    {
        Date start;
        Date end;
        Asked answer;
    };
    std::map<String, Window> m_asked;
    std::map<String, std::unique_ptr<TradePrices>> m_trades;
};

} // namespace Korvel
