#pragma once

#include "foundation/Date.h"
#include "support/FixtureWebServer.h"
#include "support/Gate.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Korvel::Test {

// One code the fixture quote site knows.
struct FixtureQuote
{
    std::string code;
    std::string name;
    std::string market; // "N/A" where the site does not say
    std::string price;  // the text after "Last Trade:", "N/A" when there is none
    bool isShare = true;
    bool paysDividends = false; // its history lists a dividend row on each 15th that is a weekday
};

// A quote site on a fixture web server, in the layout the shipped locator files
// describe: the quote page "/q?s=CODE" with the price in bold after a "Last
// Trade:" caption; the history page "/q/hp?s=CODE&a=&b=&c=&d=&e=&f=&g=d" (start
// month from 0, day, year, then the end) with a header row, one row per weekday
// newest first, dividend rows and a footer row; the search page
// "/l?s=TEXT&t=S|I&m=US|ALL" with a header row and one row of code, name and
// market per hit. Prices are made up from the code and the day, the same on
// every request, and history reaches back as far as anyone asks.
//
//   FixtureWebServer server;
//   FixtureQuoteSite site(server);
//   site.writeLocatorFiles(folder.path()); // the shipped files, pointed at the server
class FixtureQuoteSite
{
public:
    // The site address the shipped locator files name.
    static const char* const ShippedAddress;
    static const char* const QuotePath;
    static const char* const HistoryPath;
    static const char* const SearchPath;

    // Serves the default codes: BHP.AX (12.34), TST.AX (0.455), NAP.AX ("N/A"),
    // DIV.AX (with dividend rows), TSW.SW (market "N/A"), IBM (US) and the
    // index ^AORD.
    explicit FixtureQuoteSite(FixtureWebServer& server);

    // Answers the site's pages again, after a test set other answers for them.
    void serve();
    // Answers each quote request as the site does once the step has run, on
    // the server's thread, with the request's code; a step that gives a
    // response of its own answers with that instead.
    typedef std::function<std::optional<FixtureResponse>(const std::string& code)> QuoteStep;
    void serveQuotesAfter(QuoteStep step);
    // Holds the answer to the quote request of the code until the gate
    // opens, as a slow site would; every other code is answered at once.
    void holdQuoteOf(const std::string& code, std::shared_ptr<Gate> gate);
    // Holds the answer to every history page of the code until the gate
    // opens; every other page is answered at once.
    void holdHistoryOf(const std::string& code, std::shared_ptr<Gate> gate);
    // Answers the quote and every history page of the code by the handler,
    // on the server's thread; every other page as the site does. The site
    // failing one code: an error status, its "no such code" page, a refused
    // connection (FixtureWebServer::refusedConnection).
    void answerCodeBy(const std::string& code, FixtureHandler answer);
    // Answers each search request as the site does once the step has run,
    // on the server's thread: a step that waits holds the search page.
    void serveSearchesAfter(std::function<void()> step);
    // Holds every answer, quotes, history and searches alike, until the gate opens.
    void holdEveryAnswer(std::shared_ptr<Gate> gate);

    void addQuote(const FixtureQuote& quote);
    std::vector<FixtureQuote> quotes() const;
    // Rows one history page lists at most, the newest ones; 0 for no limit.
    // 66 by default, the maxEntries of the shipped file.
    void setRowsPerPage(unsigned rows);

    // The made-up prices of a code on a day, as the history page writes them.
    static double closeOn(const std::string& code, const Date& day);
    static double highOn(const std::string& code, const Date& day);
    static double lowOn(const std::string& code, const Date& day);
    static long volumeOn(const std::string& code, const Date& day);

    // The first and last day a history page request asks for.
    static std::pair<Date, Date> historyRange(const FixtureRequest& request);

    // The pages themselves, for tests and benchmarks that need no server.
    static std::string quotePage(const FixtureQuote& quote);
    // Changes the order of a history page's days, given newest first: each
    // entry is one day's rows (its dividend row, then its price row).
    typedef std::function<void(std::vector<std::string>& days)> DayOrder;
    static std::string historyPage(const FixtureQuote& quote, const Date& first, const Date& last,
                                   unsigned rowsPerPage, const DayOrder& reorder = DayOrder());
    static std::string searchPage(const std::vector<FixtureQuote>& hits);
    static std::string noSuchCodePage(const std::string& code);

    // The shipped locator file's text with the site address replaced by this server's.
    std::string locatorFileText(const std::string& fileName) const;
    // Writes the three locator files so into folder.
    void writeLocatorFiles(const std::string& folder) const;
    std::string address() const;

private:
    FixtureResponse answerQuote(const FixtureRequest& request) const;
    FixtureResponse answerHistory(const FixtureRequest& request) const;
    FixtureResponse answerSearch(const FixtureRequest& request) const;
    bool findQuote(const std::string& code, FixtureQuote& out) const;

    FixtureWebServer& m_server;
    mutable std::mutex m_mutex; // the server's threads read what the test sets
    std::vector<FixtureQuote> m_quotes;
    unsigned m_rowsPerPage = 66;
};

// The query's value for the key, percent-decoded ("+" stays); "" when absent.
std::string queryValue(const std::string& query, const std::string& key);

} // namespace Korvel::Test
