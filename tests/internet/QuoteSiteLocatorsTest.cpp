// The shipped locator files, pointed at the fixture quote site, carried out
// through the real HTTP client: the requests the site sees and what the pages yield.
#include "foundation/Constants.h"
#include "foundation/Date.h"
#include "foundation/Exception.h"
#include "internet/locators/ActiveLocators.h"
#include "internet/html/HTMLParser.h"
#include "internet/interpreters/HTMLTable.h"
#include "internet/html/HTMLTag.h"
#include "internet/interpreters/HTMLTagLocator.h"
#include "internet/http/HTTPClient.h"
#include "internet/interpreters/URLResolver.h"
#include "internet/interpreters/URLVariables.h"
#include "internet/locators/XMLCodeSearch.h"
#include "internet/locators/XMLCodeSearchDetail.h"
#include "internet/locators/XMLCodeSearchLocators.h"
#include "internet/locators/XMLCurrentPrice.h"
#include "internet/locators/XMLCurrentPriceLocators.h"
#include "internet/locators/XMLHistoricalPrices.h"
#include "internet/locators/XMLHistoricalPricesLocators.h"
#include "internet/locators/XMLTagLocator.h"
#include "support/FixtureQuoteSite.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Korvel;
using Korvel::Test::FixtureQuote;
using Korvel::Test::FixtureQuoteSite;
using Korvel::Test::FixtureWebServer;
using Korvel::Test::TemporaryFolder;

namespace {

String text(const std::string& utf8)
{
    return String(utf8);
}

// For pages that take no days: the six day, month and year fields stay empty.
URLVariables noRange(const String& code, bool isShare = true, bool usOnly = true)
{
    return URLVariables(code, isShare, usOnly, String(), String(), String(), String(), String(), String());
}

// Each end goes in as day, month, year, with the month counted from 0: 1 January 2024 becomes 1,
// 0, 2024 and 30 March 2024 becomes 30, 2, 2024.
URLVariables range(const String& code, const Date& first, const Date& last)
{
    return URLVariables(code, true, true, String::fromLong(first.day()), String::fromLong(first.month() - 1),
                        String::fromLong(first.year()), String::fromLong(last.day()),
                        String::fromLong(last.month() - 1), String::fromLong(last.year()));
}

// Each test gets its own web server, locator files and client, so the request counts and the
// latest request belong to that test alone. The site is built on the server and must stay declared
// after it, since members are constructed in that order.
class QuoteSiteLocators : public testing::Test
{
protected:
    void SetUp() override
    {
        // The files must be in the folder before the three lists decode them, and the lists must
        // be filled before the active locators are picked from them.
        site.writeLocatorFiles(folder.path());
        prices.decodeFile(text(folder.file(currentPriceLocatorsFileName.toUTF8())));
        searches.decodeFile(text(folder.file(codeSearchLocatorsFileName.toUTF8())));
        histories.decodeFile(text(folder.file(historicalPricesLocatorsFileName.toUTF8())));
        active = std::make_unique<ActiveLocators>(prices, searches, histories);
        client->goOnline();
    }

    // The parsed page at the URL the locator makes of the variables.
    std::unique_ptr<HTMLTag> fetch(const XMLURLLocator* locator, const URLVariables& variables)
    {
        // The caller owns the parsed page and must keep it while using tags or tables found in it.
        return HTMLParser::Parse(client->getPage(URLResolver(locator)(variables)));
    }

    // Needs at least one request to have reached the server, because back() of an empty list is
    // undefined; call it after fetch.
    std::string lastRequestTarget() const { return server.requests().back().target; }

    FixtureWebServer server;
    FixtureQuoteSite site{server};
    TemporaryFolder folder;
    XMLCurrentPriceLocators prices;
    XMLCodeSearchLocators searches;
    XMLHistoricalPricesLocators histories;
    std::unique_ptr<ActiveLocators> active;
    std::unique_ptr<HTTPClient> client = HTTPClient::create();
};

} // namespace

TEST_F(QuoteSiteLocators, CurrentPriceOfEveryFixtureCode)
{
    for (const FixtureQuote& quote : site.quotes()) {
        std::unique_ptr<HTMLTag> page = fetch(active->currentPrice->urlLocator(), noRange(text(quote.code)));
        // Checked before the price, so that a wrongly built URL shows up as such and not only as a
        // wrong page.
        EXPECT_EQ(lastRequestTarget(), "/q?s=" + quote.code);
        HTMLTag* price = HTMLTagLocator(active->currentPrice->tagLocator())(page.get());
        EXPECT_EQ(price->text, text(quote.price)) << quote.code;
    }
    EXPECT_EQ(active->currentPrice->tagLocator()->columnFormat(), FormatFloat);
}

TEST_F(QuoteSiteLocators, UnknownCodeFailsToLocateThePrice)
{
    // The fetch stands outside the EXPECT_THROW: the site does answer an unknown code with a page
    // that parses, and only locating the price in it may fail.
    std::unique_ptr<HTMLTag> page = fetch(active->currentPrice->urlLocator(), noRange(u"NONE.AX"));
    EXPECT_THROW(HTMLTagLocator(active->currentPrice->tagLocator())(page.get()), HTMLException);
}

TEST_F(QuoteSiteLocators, NinetyDaysOfHistoryWithWeekendGapsAndADividendRow)
{
    const Date first(2024, 1, 1), last(2024, 3, 30); // 90 days, Monday to Saturday
    std::unique_ptr<HTMLTag> page = fetch(active->historicalPrices->urlLocator(), range(u"DIV.AX", first, last));
    EXPECT_EQ(lastRequestTarget(), "/q/hp?s=DIV.AX&a=0&b=1&c=2024&d=2&e=30&f=2024&g=d");

    HTMLTable table(active->historicalPrices->tableLocator());
    table.fillFrom(page.get());
    // Columns are found by type through the table locator, so the checks below don't depend on the
    // order in which the page lays them out.
    const unsigned date = table.columnByType(ColumnDate), close = table.columnByType(ColumnClose);
    const unsigned high = table.columnByType(ColumnHigh), low = table.columnByType(ColumnLow);
    const unsigned volume = table.columnByType(ColumnVolume);
    // Header, 65 weekdays, dividend rows on 15 January, February and March, footer.
    ASSERT_EQ(table.numRows(), 1u + 65u + 3u + 1u);
    // The header row yields an empty date, which is what lets the loop below skip it.
    EXPECT_EQ(table.cellValue(0, date), u"");

    // Walks back from the last day in step with the rows. 30 March 2024 is a Saturday, so the
    // first priced row must be Friday the 29th.
    Date expected = last;
    unsigned priced = 0, dividends = 0;
    for (unsigned row = 0; row < table.numRows(); ++row) {
        // Header, dividend and footer rows lack a date or a close and use up no expected day.
        if (table.cellValue(row, date).empty() || table.cellValue(row, close).empty()) {
            // The comparison adds 1 or 0, so the header and footer passing through here leave the
            // count alone.
            dividends += table.cellValue(row, 1).find(u"Dividend") != String::npos;
            continue;
        }
        while (expected.isWeekend()) expected.addDays(-1); // newest first, no weekend rows
        // Format 5 is the page's own form, such as 31-Dec-24.
        const Date day(table.cellValue(row, date), 5);
        // Stops the test at the first mismatch, since every later row would be compared with the
        // wrong day too.
        ASSERT_EQ(day, expected) << row;
        EXPECT_EQ(table.cellValue(row, close).toDouble(), FixtureQuoteSite::closeOn("DIV.AX", day));
        EXPECT_EQ(table.cellValue(row, high).toDouble(), FixtureQuoteSite::highOn("DIV.AX", day));
        EXPECT_EQ(table.cellValue(row, low).toDouble(), FixtureQuoteSite::lowOn("DIV.AX", day));
        EXPECT_EQ(table.cellValue(row, volume).toLong(), FixtureQuoteSite::volumeOn("DIV.AX", day));
        expected.addDays(-1);
        ++priced;
    }
    EXPECT_EQ(priced, 65u);
    EXPECT_EQ(dividends, 3u);
    // The row of Monday 1 January 2024 steps the day back once more, to Sunday the 31st. Ending
    // there shows that the rows reached the first day of the range.
    EXPECT_EQ(expected, Date(2023, 12, 31));
}

TEST_F(QuoteSiteLocators, HistoryPageListsAtMostItsRowsPerPage)
{
    // Five years hold far more weekdays than one page lists, so the limit is what decides the row
    // count.
    std::unique_ptr<HTMLTag> page =
        fetch(active->historicalPrices->urlLocator(), range(u"BHP.AX", Date(2020, 1, 1), Date(2024, 12, 31)));
    HTMLTable table(active->historicalPrices->tableLocator());
    table.fillFrom(page.get());
    // Header, the locator's maxEntries and footer: with 66 entries that makes 68 rows.
    EXPECT_EQ(table.numRows(), 1u + unsigned(active->historicalPrices->maxEntries().toLong()) + 1u);
    // Row 1 follows the header and holds the newest day, so the rows cut off are the oldest.
    EXPECT_EQ(table.cellValue(1, table.columnByType(ColumnDate)), u"31-Dec-24");
}

TEST_F(QuoteSiteLocators, SearchForTestFindsItsHits)
{
    const XMLCodeSearchDetail* detail = active->codeSearch->detail(0);
    // A share search over all markets: the two flags come out as t=S and m=ALL in the request.
    std::unique_ptr<HTMLTag> page = fetch(detail->urlLocator(), noRange(u"test", true, false));
    EXPECT_EQ(lastRequestTarget(), "/l?s=test&t=S&m=ALL");
    HTMLTable table(detail->tableLocator());
    table.fillFrom(page.get());
    const unsigned code = table.columnByType(ColumnCode), name = table.columnByType(ColumnStockName);
    const unsigned market = table.columnByType(ColumnMarketName);
    // Unlike the history table this one has no footer, and the checks below read up to row 3, so a
    // wrong count ends the test here.
    ASSERT_EQ(table.numRows(), 4u); // the header row, then the hits
    EXPECT_EQ(table.cellValue(0, code), u"");
    EXPECT_EQ(table.cellValue(1, code), u"TST.AX");
    EXPECT_EQ(table.cellValue(1, name), u"TEST RESOURCES LIMITED");
    EXPECT_EQ(table.cellValue(1, market), u"Australia");
    EXPECT_EQ(table.cellValue(2, code), u"DIV.AX");
    EXPECT_EQ(table.cellValue(3, code), u"TSW.SW");
    EXPECT_EQ(table.cellValue(3, market), u"N/A");
}

TEST_F(QuoteSiteLocators, SearchTextWithBlanksAndALineBreakStaysOneRequest)
{
    const XMLCodeSearchDetail* detail = active->codeSearch->detail(0);
    std::unique_ptr<HTMLTag> page = fetch(detail->urlLocator(), noRange(u"all ord\r\nX: 1", false, true));
    EXPECT_EQ(lastRequestTarget(), "/l?s=all%20ord%0D%0AX%3A%201&t=I&m=US");
    // Decoding the query gives back the exact text, so the escaping loses nothing.
    EXPECT_EQ(Korvel::Test::queryValue(server.requests().back().query, "s"), "all ord\r\nX: 1");
    EXPECT_EQ(server.requests().size(), 1u);
}
