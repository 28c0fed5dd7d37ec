// The stock-code search, and going online again with a test search.
#include "internet/prices/KorvelInternet.h"

#include "foundation/Exception.h"
#include "foundation/MainMutex.h"
#include "foundation/QuietMode.h"
#include "foundation/UserInteraction.h"
#include "internet/html/CharacterReferences.h"
#include "internet/html/HTMLTag.h"
#include "internet/http/HTTPClient.h"
#include "internet/interpreters/HTMLTable.h"
#include "internet/interpreters/URLVariables.h"
#include "internet/locators/XMLCodeSearch.h"
#include "internet/locators/XMLCodeSearchDetail.h"
#include "internet/prices/SiteAskingScope.h"

#include <optional>

namespace Korvel {

namespace {

const String notAvailable(u"N/A");

// Where the site names no market, the code's suffix does; the first that
// occurs anywhere in the code decides, so "ABC.AX.SW" is Australian.
struct SuffixMarket
{
    const char16_t* suffix;
    const char16_t* market;
};
const SuffixMarket suffixMarkets[] = {
    {u".AX", u"Australia"}, {u".VX", u"Austria"}, {u".MC", u"Spain"},
    {u".SI", u"Singapore"}, {u".TA", u"Israel"},  {u".SW", u"Switzerland"},
};

String marketOfCode(const String& code)
{
    for (const SuffixMarket& entry : suffixMarkets)
        if (code.find(entry.suffix) != String::npos) return String(entry.market);
    return notAvailable;
}

bool isListedCode(const String& code)
{
    return !code.empty() && code.compare(0, 2, u"E:") != 0;
}

String searchRetryQuestion(const String& text)
{
    return String(u"There was a problem accessing the internet to search for\n") + text + u". \nDo you want to retry?";
}

} // namespace

// The test search asks the site by purpose, behind the online switch's own wait.
bool KorvelInternet::goOnline()
{
    goOffline();
    m_client = HTTPClient::create();
    try {
        m_client->goOnline();
        const SiteAskingScope testSearch;
        if (stockSearch(String(u"test"), true, false).empty()) goOffline();
        updater.start();
    } catch (const Exception&) {
        goOffline();
    }
    return isOnline();
}

std::vector<StockSearchResult> KorvelInternet::stockSearch(const String& text, bool isShare, bool usOnly)
{
    for (;;) {
        if (!isOnline()) throw HTTPException(String(u"KorvelInternet::stockSearch - internet offline."), 0);
        // A search has no answer held: only a wait the user sees asks for one.
        if (!siteMayBeAsked())
            throw Exception(String(u"KorvelInternet::stockSearch - not asked outside a wait the user sees: ") + text);
        const bool quiet = quietMode();
        std::optional<BusyCursor> busy;
        if (!quiet) {
            UserInteraction::current().setStatusText(String(u"searching for stock codes matching ") + text);
            busy.emplace();
        }
        std::vector<StockSearchResult> results;
        try {
            // Awaited with the main mutex given up, as every page the GUI thread asks for.
            MainMutex::FullRelease released(mainMutex());
            fetchStockSearch(text, isShare, usOnly, m_activeCodeSearch, m_client.get(), results);
        } catch (const HTTPException& e) {
            busy.reset();
            if (quiet || !retriesSearch(text, failureInWait(e, quiet))) throw;
            continue;
        } catch (const Exception&) {
            // A page whose layout does not match: the hits before it stand.
        }
        pageCameInWait(quiet);
        return results;
    }
}

// Going offline helps only where the site cannot be reached: a search page
// it did not give is that page's own failure.
bool KorvelInternet::retriesSearch(const String& text, RequestFailure failure)
{
    const bool siteNotReached = !isCodesOwn(failure);
    const String question = siteNotReached ? searchRetryQuestion(text)
                                           : pageNotGivenQuestion(failure, String(u"the search page for\n") + text);
    if (UserInteraction::current().question(question)) return true;
    if (siteNotReached) askFollowUp(String(), FailureFollowUp::GoOffline);
    return false;
}

void KorvelInternet::fetchStockSearch(const String& text, bool isShare, bool usOnly, const XMLCodeSearch* locator,
                                      HTTPClient* client, std::vector<StockSearchResult>& out)
{
    if (!locator) throw HTMLException(String(u"KorvelInternet::fetchStockSearch - no code search locator"));
    const URLVariables variables(text, isShare, usOnly, String(), String(), String(), String(), String(), String());
    for (unsigned index = 0; index < locator->detailCount(); ++index) {
        const XMLCodeSearchDetail* detail = locator->detail(index);
        const std::unique_ptr<HTMLTag> page =
            fetchPage(detail->urlLocator(), variables, client, "KorvelInternet::fetchStockSearch");
        HTMLTable table(detail->tableLocator());
        table.fillFrom(page.get());
        for (unsigned row = 0; row < table.numRows(); ++row) {
            // Names as the site shows them: "AT&amp;T" in the page is AT&T.
            StockSearchResult hit{table.cellValue(row, table.columnByType(ColumnCode)),
                                  decodeCharacterReferences(table.cellValue(row, table.columnByType(ColumnStockName))),
                                  decodeCharacterReferences(table.cellValue(row, table.columnByType(ColumnMarketName)))};
            if (!isListedCode(hit.code)) continue;
            if (hit.market == notAvailable) hit.market = marketOfCode(hit.code);
            out.push_back(std::move(hit));
        }
    }
}

} // namespace Korvel
