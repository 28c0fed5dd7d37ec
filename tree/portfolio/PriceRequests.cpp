#include "tree/portfolio/PriceRequests.h"

#include "foundation/Exception.h"
#include "internet/prices/KorvelInternet.h"

namespace Korvel::PriceRequests {

void fetchUpTo(const String& code, const Date&)
{
    throw Exception(String(u"PriceRequests::fetchUpTo - no historical prices for ") + code);
}

void watch(const String& code)
{
    KorvelInternet::Instance()->updater.addCode(code);
}

} // namespace Korvel::PriceRequests
