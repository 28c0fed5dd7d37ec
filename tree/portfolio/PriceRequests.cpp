/*
 * Passes each request straight to the shared KorvelInternet instance, keeping no state here and
 * letting its exceptions reach the caller.
 */
#include "tree/portfolio/PriceRequests.h"

#include "internet/prices/KorvelInternet.h"

namespace Korvel::PriceRequests {

void fetchUpTo(const String& code, const Date& date)
{
    KorvelInternet::Instance()->historicalPrice(code, date, true);
}

void watch(const String& code)
{
    KorvelInternet::Instance()->updater.addCode(code);
}

} // namespace Korvel::PriceRequests
