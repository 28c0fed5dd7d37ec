// The stock-code search through the real HTTP client against the fixture
// quote site, and going online again with its test search.
#include "PriceServiceFixture.h"

#include "foundation/Constants.h"
#include "foundation/Exception.h"
#include "foundation/QuietMode.h"
#include "internet/prices/SiteAskingScope.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

// Carries just the code and market of a result, so expected lists stay short; names are checked
// separately where they matter.
struct Hit
{
    std::string code;
    std::string market;
    bool operator==(const Hit& other) const { return code == other.code && market == other.market; }
};

// GoogleTest finds this operator by argument lookup and prints readable hits when a comparison
// fails, where it would otherwise dump raw bytes.
std::ostream& operator<<(std::ostream& out, const Hit& hit)
{
    return out << hit.code << " (" << hit.market << ")";
}

std::vector<Hit> hitsOf(const std::vector<StockSearchResult>& results)
{
    std::vector<Hit> hits;
    for (const StockSearchResult& result : results) hits.push_back({result.code.toUTF8(), result.market.toUTF8()});
    return hits;
}

class StockSearch : public PriceServiceFixture
{
protected:
    size_t searchRequests() const { return requestsFor(FixtureQuoteSite::SearchPath); }

    // The search page answers 500 to the first failures requests: a status
    // of the site's own, which the failure must carry unchanged.
    // The first failures searches fail: by a refused connection (the site
    // not reached), or, where the site answers, by its 500; then the page
    // lists one hit.
    void failSearchPage(int failures, bool siteAnswers = false)
    {
        // The handler outlives this call and is copied when stored, while an atomic cannot be
        // copied, so the counter is shared through a pointer.
        auto answered = std::make_shared<std::atomic<int>>(0);
        // The quotes are copied now, so one added to the site later does not show on this page.
        // There must be at least one, because at(0) throws on an empty list.
        const std::vector<FixtureQuote> quotes = site.quotes();
        const FixtureResponse refused = server.refusedConnection();
        server.handle(FixtureQuoteSite::SearchPath, [answered, failures, quotes, siteAnswers,
                                                     refused](const FixtureRequest&) {
            FixtureResponse response;
            response.headers = {{"Content-Type", "text/html"}};
            // fetch_add returns the count before this request. With failures at 1, the first
            // request sees 0 and fails, and the second sees 1 and gets the page.
            if (answered->fetch_add(1) >= failures) {
                response.body = FixtureQuoteSite::searchPage({quotes.at(0)});
            } else if (!siteAnswers) {
                response = refused;
            } else {
                response.status = 500;
                response.reason = "Internal Server Error";
            }
            return response;
        });
    }

    // The code-search file with one page for each path, in order.
    void writeSearchPages(const std::vector<std::string>& paths)
    {
        // The shipped file serves as the template: its first CodeSearchDetail block is cut out,
        // repeated for each path and put back between the unchanged text before and after it. The
        // block must exist and contain the fixture's search path.
        const std::string shipped = site.locatorFileText(codeSearchLocatorsFileName.toUTF8());
        const size_t begin = shipped.find("<CodeSearchDetail>");
        const std::string endTag = "</CodeSearchDetail>";
        // Adding the tag's length moves the end past the closing tag, so the copied block is
        // complete.
        const size_t end = shipped.find(endTag) + endTag.size();
        const std::string page = shipped.substr(begin, end - begin);
        std::string pages;
        for (const std::string& path : paths) {
            std::string detail = page;
            const std::string shippedPath = std::string(FixtureQuoteSite::SearchPath) + "?s=";
            // Only the path up to "?s=" is exchanged, so the rest of the query stays as shipped
            // and the pages differ in their path alone.
            detail.replace(detail.find(shippedPath), shippedPath.size(), path + "?s=");
            pages += detail;
        }
        writeFile(configFolder + codeSearchLocatorsFileName.toUTF8(),
                  shipped.substr(0, begin) + pages + shipped.substr(end));
    }

private:
    // The tests search as the stock search dialog does, whose wait the user sees.
    const SiteAskingScope m_askingSite;
};

} // namespace

TEST_F(StockSearch, HitsInPageOrderWithTheMarketFromTheCodeWhereTheSiteHasNone)
{
    // A market of "N/A" is filled in from the code's suffix, as XYZ.TA becomes Israel, and an
    // unknown suffix such as .XX leaves "N/A" in place.
    const FixtureQuote quotes[] = {
        {"XYZ.TA", "ISRAELI MAPPING", "N/A", "1.00"},
        {"ABC.AX.SW", "DOUBLE MAPPING", "N/A", "1.00"}, // the table's order decides: ".AX" before ".SW"
        {"QQQ.XX", "UNKNOWN MAPPING", "N/A", "1.00"},
        {"LLL.SW", "LISTED MAPPING", "Germany", "1.00"}, // the site's own market stands
        {"MMM.MC", "LOWER MAPPING", "n/a", "1.00"},      // only "N/A" exactly is no market
        {"E:ABC", "EXPIRED MAPPING", "Australia", "1.00"},
        {"", "NAMELESS MAPPING", "Australia", "1.00"},
        {"SSS.SI", "SINGAPORE MAPPING", "N/A", "1.00"},
        {"VVV.VX", "VIENNA MAPPING", "N/A", "1.00"},
        {"SPN.MC", "MADRID MAPPING", "N/A", "1.00"},
    };
    for (const FixtureQuote& quote : quotes) site.addQuote(quote);
    // Eight of the ten quotes are expected, in page order. E:ABC and the quote with an empty code
    // must not come back, although both have a market.
    const std::vector<Hit> expected = {
        {"XYZ.TA", "Israel"},    {"ABC.AX.SW", "Australia"}, {"QQQ.XX", "N/A"},
        {"LLL.SW", "Germany"},   {"MMM.MC", "n/a"},          {"SSS.SI", "Singapore"},
        {"VVV.VX", "Austria"},   {"SPN.MC", "Spain"},
    };
    const std::vector<StockSearchResult> results = service().stockSearch(u"mapping", true, false);
    EXPECT_EQ(hitsOf(results), expected);
    // An ASSERT, because indexing an empty vector on the next line would be undefined.
    ASSERT_FALSE(results.empty());
    EXPECT_EQ(results[0].name, u"ISRAELI MAPPING");
    EXPECT_EQ(server.requests().back().query, "s=mapping&t=S&m=ALL");
    EXPECT_EQ(ui.statusTexts, std::vector<String>{String(u"searching for stock codes matching mapping")});
    // A highest level of 1 and a final level of 0 show that the wait cursor was raised without
    // nesting and put back.
    EXPECT_EQ(ui.maxWaitCursorLevel, 1);
    EXPECT_EQ(ui.waitCursorLevel, 0);
}

// The page escapes its texts; a name is shown as the site shows it.
TEST_F(StockSearch, NamesAndMarketsAreReadAsTheSiteShowsThem)
{
    site.addQuote({"T", "AT&T INC. <CLASS \"A\">", "New York & Boston", "1.00"});
    // The page is fixed to this one quote, so the expected count of 1 does not depend on which
    // other fixture quotes match "at".
    server.page(FixtureQuoteSite::SearchPath, FixtureQuoteSite::searchPage({site.quotes().back()}));
    const std::vector<StockSearchResult> results = service().stockSearch(u"at", true, false);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].name, u"AT&T INC. <CLASS \"A\">");
    EXPECT_EQ(results[0].market, u"New York & Boston");
}

TEST_F(StockSearch, SharesOrIndicesOfOneMarketOrAll)
{
    struct Case
    {
        const char* text;
        bool isShare;
        bool usOnly;
        std::string query;
        std::vector<Hit> hits;
    };
    const Case cases[] = {
        {"ord", false, false, "s=ord&t=I&m=ALL", {{"^AORD", "Australia"}}},
        {"ord", true, false, "s=ord&t=S&m=ALL", {}},
        {"i", true, true, "s=i&t=S&m=US", {{"IBM", "United States"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(hitsOf(service().stockSearch(String(c.text), c.isShare, c.usOnly)), c.hits);
        // The last request is the one just made, so this must follow the search in the same turn.
        EXPECT_EQ(server.requests().back().query, c.query);
    }
}

// Every page of the search adds its hits, duplicates included; a page whose
// layout does not match ends the search with the hits found before it.
TEST_F(StockSearch, APageThatDoesNotMatchEndsTheSearchWithTheHitsBeforeIt)
{
    // This page is served as an ordinary answer, so the search stops on its layout and not on a
    // failed request.
    server.page("/broken", "<html><body><p>Service unavailable</p></body></html>");
    // The fourth page would match again; it is there to show that the search does not carry on
    // past the broken one.
    writeSearchPages({FixtureQuoteSite::SearchPath, FixtureQuoteSite::SearchPath, "/broken", FixtureQuoteSite::SearchPath});
    const std::vector<Hit> page = {{"TST.AX", "Australia"}, {"DIV.AX", "Australia"}, {"TSW.SW", "Switzerland"}};
    std::vector<Hit> expected = page;
    // Two good pages of three hits each give six, with the same codes repeated rather than merged.
    expected.insert(expected.end(), page.begin(), page.end());
    EXPECT_EQ(hitsOf(service().stockSearch(u"test", true, false)), expected);
    EXPECT_EQ(searchRequests(), 2u) << "no page after the broken one";
    EXPECT_EQ(requestsFor("/broken"), 1u);
    EXPECT_TRUE(ui.shown().empty());
}

TEST_F(StockSearch, AFailedRequestAsksWhetherToRetryAndWhetherToGoOffline)
{
    const String retry(u"There was a problem accessing the internet to search for\nbhp. \nDo you want to retry?");
    const String offline(u"If you are having problems with Internet access\n"
                         u"you should place Korvel into offline mode to speed operation.\n"
                         u"Put Korvel into offline mode now?");
    // The site answers the search with a failure of its own: nothing to go offline for.
    const String refused(u"The quote site refused the search page for\nbhp. \nDo you want to retry?");
    // Far more failures than any row makes requests, so the search page never recovers in these
    // rows.
    const int always = 1000;
    struct Case
    {
        const char* what;
        int failures;
        bool siteAnswers;
        bool quiet;
        // Queued before the search and used up in order, one for each question; the unusedAnswers
        // check below fails if a question was not asked.
        std::vector<bool> answers;
        std::vector<String> questions;
        size_t hits; // of a search that succeeds
        bool onlineAfter;
    };
    // In the third row, false declines the retry and true accepts offline mode, so the service
    // ends offline. In the fourth, the first request fails, true asks for a retry, and the second
    // request finds one hit.
    const Case cases[] = {
        {"quiet: the failure passes unasked", always, false, true, {}, {}, 0, true},
        {"No, then No", always, false, false, {false, false}, {retry, offline}, 0, true},
        {"No, then Yes: offline", always, false, false, {false, true}, {retry, offline}, 0, false},
        {"Yes, and the next attempt finds the code", 1, false, false, {true}, {retry}, 1, true},
        {"the site's 500: No", always, true, false, {false}, {refused}, 0, true},
        {"the site's 500: Yes, and the next attempt finds the code", 1, true, false, {true}, {refused}, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Installed anew for each row, so the count of failures starts from 0 again.
        failSearchPage(c.failures, c.siteAnswers);
        for (bool answer : c.answers) ui.answer(answer);
        // Held by pointer so that the guard exists only in the quiet row and can be ended before
        // the checks.
        std::unique_ptr<QuietModeGuard> quiet(c.quiet ? new QuietModeGuard : nullptr);
        if (c.failures == always) {
            try {
                service().stockSearch(u"bhp", true, false);
                ADD_FAILURE() << "no failure";
            } catch (const HTTPException& e) {
                // Code 0 means the connection was refused and no status arrived; 500 is the status
                // the site itself sent.
                EXPECT_EQ(e.code, c.siteAnswers ? 500 : 0) << "the request's own failure, unchanged";
            }
        } else {
            EXPECT_EQ(service().stockSearch(u"bhp", true, false).size(), c.hits);
        }
        quiet.reset();
        EXPECT_EQ(shownTexts(), c.questions);
        // The cursor must be back at 0 even when the search left by an exception.
        EXPECT_EQ(ui.waitCursorLevel, 0);
        EXPECT_EQ(service().isOnline(), c.onlineAfter);
        EXPECT_EQ(ui.unusedAnswers(), 0u);
        ui.clear();
        // One row leaves the service offline, and the next needs it online to search, so each row
        // ends with a restart and cleared dialog records.
        restart();
    }
}

TEST_F(StockSearch, OfflineTheSearchFailsAtOnce)
{
    service().goOffline();
    try {
        service().stockSearch(u"bhp", true, false);
        ADD_FAILURE() << "no failure";
    } catch (const HTTPException& e) {
        EXPECT_EQ(e.message, u"KorvelInternet::stockSearch - internet offline.");
        EXPECT_EQ(e.code, 0);
    }
    // The failure comes before any request is sent, and with code 0, the same as for a connection
    // that was refused.
    EXPECT_EQ(searchRequests(), 0u);
    EXPECT_TRUE(ui.shown().empty());
}

// The online command sets quietMode around goOnline; its test search must ask
// nothing and show nothing, also after the wait for the updater.
TEST_F(StockSearch, GoingOnlineProvesTheConnectionWithATestSearch)
{
    enum class Answer { Hits, NoHits, Failure };
    struct Case
    {
        const char* what;
        Answer answer;
        bool online;
        bool updaterRuns;
    };
    // Being online and having the updater running are separate results: an empty answer leaves the
    // service offline with the updater running, while a failed request leaves both off.
    const Case cases[] = {
        {"the test search finds codes", Answer::Hits, true, true},
        {"the test search finds nothing: offline, the updater running", Answer::NoHits, false, true},
        {"the test search fails: offline, the updater stopped", Answer::Failure, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.answer == Answer::Hits)
            server.page(FixtureQuoteSite::SearchPath, FixtureQuoteSite::searchPage({site.quotes().at(1)}));
        if (c.answer == Answer::NoHits) server.page(FixtureQuoteSite::SearchPath, FixtureQuoteSite::searchPage({}));
        if (c.answer == Answer::Failure) failSearchPage(1000);
        // The page is set up first, then the service goes offline, so that goOnline has a real
        // change to make and its search meets the answer of this row.
        service().goOffline();
        // Requests are compared with this count rather than an absolute number, so searches from
        // earlier rows cannot affect the check for exactly one test search.
        const size_t before = searchRequests();
        QuietModeGuard quiet;
        EXPECT_EQ(service().goOnline(), c.online);
        EXPECT_TRUE(quietMode()) << "the command's quiet mode outlived the wait for the updater";
        EXPECT_EQ(service().isOnline(), c.online);
        EXPECT_EQ(service().updater.isRunning(), c.updaterRuns);
        EXPECT_EQ(searchRequests(), before + 1);
        EXPECT_EQ(server.requests().back().query, "s=test&t=S&m=ALL");
        EXPECT_TRUE(ui.shown().empty());
        EXPECT_TRUE(ui.statusTexts.empty());
        // Unlike a search made for the user, which raises the cursor to level 1, the test search
        // never raises it.
        EXPECT_EQ(ui.maxWaitCursorLevel, 0);
        restart();
    }
}
