#pragma once

namespace Korvel {

class XMLCurrentPriceLocators;
class XMLCodeSearchLocators;
class XMLHistoricalPricesLocators;
class XMLCurrentPrice;
class XMLCodeSearch;
class XMLHistoricalPrices;

// The entries of the three locator files that are in use: in each root, the
// first child whose "domain" equals the root's "active" exactly. The other
// entries stay loaded and are never read. The pointers belong to the roots,
// which must outlive this value.
struct ActiveLocators
{
    // Reads the three "active" attributes first, then each root's entries in
    // order. Throws the element model's XMLException for a missing "active" or
    // "domain", and HTMLException when a root has no such entry, the code search
    // reported before the current price and that before the historical prices.
    ActiveLocators(const XMLCurrentPriceLocators& currentPrices, const XMLCodeSearchLocators& codeSearches,
                   const XMLHistoricalPricesLocators& historicalPrices);

    const XMLCurrentPrice* currentPrice = nullptr;
    const XMLCodeSearch* codeSearch = nullptr;
    const XMLHistoricalPrices* historicalPrices = nullptr;
};

} // namespace Korvel
