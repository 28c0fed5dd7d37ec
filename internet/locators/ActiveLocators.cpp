/*
 * Picks from each of the three locator roots the entry that the root itself names as active. The
 * constructor first reads the names, then looks up the entries, and tests the results last, so a
 * finished object holds no null pointer.
 */
#include "internet/locators/ActiveLocators.h"

#include "foundation/Exception.h"
#include "internet/locators/XMLCodeSearch.h"
#include "internet/locators/XMLCodeSearchLocators.h"
#include "internet/locators/XMLCurrentPrice.h"
#include "internet/locators/XMLCurrentPriceLocators.h"
#include "internet/locators/XMLHistoricalPrices.h"
#include "internet/locators/XMLHistoricalPricesLocators.h"

namespace Korvel {

namespace {

// Takes an untyped pointer so that one test serves three different element classes; the second
// argument completes the message, as in "failed to find a price locator".
void requireEntry(const void* entry, const char* what)
{
    if (!entry)
        throw HTMLException(String(u"KorvelInternet::KorvelInternet - failed to find a ") + String(what) +
                            u" locator");
}

} // namespace

ActiveLocators::ActiveLocators(const XMLCurrentPriceLocators& currentPrices,
                               const XMLCodeSearchLocators& codeSearches,
                               const XMLHistoricalPricesLocators& historicalPricesRoot)
{
    const String activePrice = currentPrices.attribute(u"active");
    const String activeSearch = codeSearches.attribute(u"active");
    const String activeHistory = historicalPricesRoot.attribute(u"active");

    // A domain without an entry gives null here, which stays unreported until the tests below.
    currentPrice = currentPrices.entryOfDomain(activePrice);
    codeSearch = codeSearches.entryOfDomain(activeSearch);
    historicalPrices = historicalPricesRoot.entryOfDomain(activeHistory);

    requireEntry(codeSearch, "code search");
    requireEntry(currentPrice, "price");
    requireEntry(historicalPrices, "historical prices");
}

} // namespace Korvel
