// The current price of a code from the quote site, the questions after a failed
// request, and the observer that writes fetched prices into the cache.
#include "internet/prices/KorvelInternet.h"

#include "foundation/Exception.h"
#include "foundation/MainMutex.h"
#include "foundation/QuietMode.h"
#include "internet/html/HTMLParser.h"
#include "internet/html/HTMLTag.h"
#include "internet/http/HTTPClient.h"
#include "internet/interpreters/HTMLTagLocator.h"
#include "internet/interpreters/PriceText.h"
#include "internet/interpreters/URLResolver.h"
#include "internet/interpreters/URLVariables.h"
#include "internet/locators/XMLCurrentPrice.h"
#include "internet/locators/XMLTagLocator.h"
#include "internet/prices/SiteAskingScope.h"

namespace Korvel {

namespace {

String currentPriceRetryQuestion(const String& code)
{
    return String(u"There was a problem accessing the internet to get the current price for\n") + code +
           u". \nDo you want to retry?";
}

} // namespace

double KorvelInternet::currentPrice(const String& code, bool useUpdater, bool quiet)
{
    // A worker holding the main mutex asks nothing, whatever its caller passed.
    quiet = quiet || quietMode();
    // Where the site may not be asked, the updater's price is the one held.
    const bool mayAsk = siteMayBeAsked();
    for (;;) {
        double price = 0;
        if (knownCurrentPrice(code, useUpdater || !mayAsk, price)) return price;
        if (!mayAsk) throw Exception(String(u"KorvelInternet::currentPrice - no price held for ") + code);
        throwIfGivenUp(code, "KorvelInternet::currentPrice");
        try {
            price = fetchCurrentPriceReleasingMutex(code);
        } catch (const HTTPException& e) {
            // A page the site did not give is the code's own: its question
            // names the page, not the internet.
            const RequestFailure failure = failureInWait(e, quiet);
            const String question = isCodesOwn(failure)
                                        ? pageNotGivenQuestion(failure, String(u"the current price page of\n") + code)
                                        : currentPriceRetryQuestion(code);
            if (!userRetries(code, quiet, failure, question)) throw;
            continue;
        }
        pageCameInWait(quiet);
        return price;
    }
}

// Only a site not reached comes here: the pass goes on past a page the site
// did not give.
bool KorvelInternet::retriesRequestedRefresh(const String& code)
{
    requireMainMutex("KorvelInternet::retriesRequestedRefresh");
    return userRetries(code, false, RequestFailure::SiteNotReached, currentPriceRetryQuestion(code));
}

// The page reads only the locator and the client, which only the GUI thread
// replaces: a command's request leaves the updater free.
double KorvelInternet::fetchCurrentPriceReleasingMutex(const String& code) const
{
    MainMutex::FullRelease released(mainMutex());
    return CurrentPrice(code, m_activeCurrentPrice, m_client.get());
}

// Under the main mutex: the updater calls currentPrice without it.
bool KorvelInternet::knownCurrentPrice(const String& code, bool useUpdater, double& price)
{
    MainMutex::Lock lock(mainMutex());
    loadCache(code);
    if (useUpdater && updater.hasCode(code)) {
        price = updater.getCurrentPrice(code);
        if (price != 0) return true;
    }
    if (!isOnline()) throw HTTPException(String(u"KorvelInternet::currentPrice - internet offline."), 0);
    return false;
}

std::unique_ptr<HTMLTag> KorvelInternet::fetchPage(const XMLURLLocator* locator, const URLVariables& variables,
                                                   HTTPClient* client, const char* operation)
{
    if (!client) throw HTTPException(String(operation) + u" - internet offline.", 0);
    const URL url = URLResolver(locator)(variables);
    return HTMLParser::Parse(client->getPage(url));
}

double KorvelInternet::CurrentPrice(const String& code, const XMLCurrentPrice* locator, HTTPClient* client)
{
    if (!locator) throw HTMLException(String(u"KorvelInternet::CurrentPrice - no current price locator"));
    const URLVariables variables(code, true, true, String(), String(), String(), String(), String(), String());
    const std::unique_ptr<HTMLTag> page =
        fetchPage(locator->urlLocator(), variables, client, "KorvelInternet::CurrentPrice");
    const XMLTagLocator* tagLocator = locator->tagLocator();
    const HTMLTag* priceTag = HTMLTagLocator(tagLocator)(page.get());
    if (tagLocator->columnFormat() != FormatFloat)
        throw HTMLException(String(u"KorvelInternet::CurrentPrice - locator format not a double!"));
    // Anything but a plain decimal number is no price, as "N/A" is.
    return PriceText::read(priceTag->text).value_or(0);
}

void KorvelInternet::currentPriceChanged(const String& code, double price)
{
    requireMainMutex("KorvelInternet::currentPriceChanged");
    // The site answers the updater: a time-out in a wait before this price
    // and one after it are no silence of the site.
    m_waitSilence.answered();
    if (price == 0) return;
    CacheEntry& entry = loadCache(code);
    if (entry.isBad) return;
    // A record made here has volume 0; only one of the site's own has more. The
    // price is today's whatever day the user views: Date() is the view date then.
    // The updater announces every price of each pass: the one held already is
    // no change, and the file is not written again for it.
    const Date today = Date::systemToday();
    const auto held = entry.records.find(today);
    if (held != entry.records.end() && (held->second.volume != 0 || held->second.close == price)) return;
    entry.records[today].close = price;
    entry.dirty = true;
}

} // namespace Korvel
