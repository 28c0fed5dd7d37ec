/*
 * Plays a stock quote web site for tests, with pages built from a small list of codes and prices
 * computed from code and date. Its handlers run on the web server's threads, while tests change
 * the list and the row limit from their own, so both are read and written under the mutex. A
 * request is parsed by queryValue, looked up by findQuote and turned into a page by static
 * builders that need no server. The methods that hold or replace answers install new handlers over
 * the plain ones, and serve puts the plain ones back. The locator files are copied with the site's
 * address swapped for the server's.
 */
#include "support/FixtureQuoteSite.h"

#include "foundation/Constants.h"
#include "foundation/PercentEncoding.h"
#include "support/TestEnvironment.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace Korvel::Test {

const char* const FixtureQuoteSite::ShippedAddress = "http://quotes.brindlemoor.com";
const char* const FixtureQuoteSite::QuotePath = "/q";
const char* const FixtureQuoteSite::HistoryPath = "/q/hp";
const char* const FixtureQuoteSite::SearchPath = "/l";

namespace {

// Holds a table of its own, so the first table of a page is the menu and not the data.
const char* const pageHead = "<html><head><title>Korvel fixture quotes</title></head><body>"
                             "<div class=\"nav\"><table class=\"menu\"><tr><td><a href=\"/\">Home</a></td>"
                             "<td><a href=\"/l\">Symbol Lookup</a></td></tr></table></div>\n";
const char* const pageTail = "<p class=\"footnote\">Quotes delayed 20 minutes.</p></body></html>\n";

std::string lowerCase(std::string text)
{
    // The lambda takes an unsigned char because tolower is undefined for negative values, which a
    // plain char of non-ASCII text can have.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::string htmlEscaped(const std::string& text)
{
    std::string escaped;
    // One pass over the source text, so the ampersand of an entity just added is not escaped
    // again.
    for (char c : text) {
        if (c == '&') escaped += "&amp;";
        else if (c == '<') escaped += "&lt;";
        else if (c == '>') escaped += "&gt;";
        else escaped += c;
    }
    return escaped;
}

// A small number from the code, so each code has prices of its own.
unsigned codeSeed(const std::string& code)
{
    // For the code "A" this gives 17 * 31 + 65 = 592. Longer codes may wrap around, which is well
    // defined for unsigned numbers and gives the same result each time.
    unsigned seed = 17;
    for (unsigned char c : code) seed = seed * 31 + c;
    return seed;
}

// Whole cents of the close, from the code and the day.
long closeCents(const std::string& code, const Date& day)
{
    // The base lies between 500 and 4499 cents and the daily part between 0 and 199, so closes run
    // from 5.00 to 46.98. For the code "A" (seed 592) the base is 1092; on a day numbered 10 the
    // rest is (370 + 592) % 200 = 162, a close of 12.54.
    const unsigned seed = codeSeed(code);
    const long base = 500 + long(seed % 4000);
    return base + long((day.julianDay() * 37u + seed) % 200u);
}

std::string money(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

std::string withThousands(long value)
{
    std::string digits = std::to_string(value);
    // Works from the right, so commas already inserted do not shift the places still to come:
    // 1234567 becomes 1234,567 and then 1,234,567. Three digits or fewer get none.
    for (int at = int(digits.size()) - 3; at > 0; at -= 3) digits.insert(size_t(at), ",");
    return digits;
}

std::string shortDate(const Date& day)
{
    return day.toString(5).toUTF8();
}

bool isWeekday(const Date& day)
{
    return day.dayOfWeek() != 0 && day.dayOfWeek() != 6;
}

std::string priceRow(const std::string& code, const Date& day)
{
    // The cells follow the header row of historyPage. The open is three cents under the close,
    // which keeps it between low and high: a close of 12.54 gives open 12.51, high 12.64 and low
    // 12.42. The last cell repeats the close as the adjusted close.
    const double close = FixtureQuoteSite::closeOn(code, day);
    return "<tr><td>" + shortDate(day) + "</td><td>" + money(close - 0.03) + "</td><td>" +
           money(FixtureQuoteSite::highOn(code, day)) + "</td><td>" + money(FixtureQuoteSite::lowOn(code, day)) +
           "</td><td>" + money(close) + "</td><td>" + withThousands(FixtureQuoteSite::volumeOn(code, day)) +
           "</td><td>" + money(close) + "</td></tr>\n";
}

std::string dividendRow(const Date& day)
{
    // The date and a cell spanning six columns fill the same seven columns as a price row.
    return "<tr><td>" + shortDate(day) + "</td><td colspan=\"6\">0.25 Dividend</td></tr>\n";
}

FixtureResponse htmlResponse(const std::string& body)
{
    FixtureResponse response;
    response.headers = {{"Content-Type", "text/html; charset=utf-8"}};
    response.body = body;
    return response;
}

Date queryDate(const std::string& query, const char* monthKey, const char* dayKey, const char* yearKey)
{
    // Months count from 0 in the query, so 0 becomes January, month 1, below. A key that is
    // missing or not a number reads as 0.
    const int month = std::atoi(queryValue(query, monthKey).c_str());
    const int day = std::atoi(queryValue(query, dayKey).c_str());
    const int year = std::atoi(queryValue(query, yearKey).c_str());
    return Date(year, month + 1, day);
}

} // namespace

// Takes the pairs between ampersands in order and answers the first whose key matches; a pair
// without an equals sign is passed over. In "s=IBM&t=S" the key "t" is compared with "s" first,
// then the search resumes at position 6 and finds "S". Keys are compared as they stand, undecoded.
std::string queryValue(const std::string& query, const std::string& key)
{
    size_t at = 0;
    while (at <= query.size()) {
        size_t end = query.find('&', at);
        if (end == std::string::npos) end = query.size();
        const std::string pair = query.substr(at, end - at);
        const size_t equals = pair.find('=');
        if (equals != std::string::npos && pair.substr(0, equals) == key)
            return decodePercentEscapes(pair.substr(equals + 1));
        at = end + 1;
    }
    return std::string();
}

FixtureQuoteSite::FixtureQuoteSite(FixtureWebServer& server) : m_server(server)
{
    // Filled before serve, because the server is already running and may call a handler as soon as
    // it is set. The handlers keep a pointer to this site, so requests must not reach them after
    // it is gone.
    m_quotes = {
        {"BHP.AX", "BHP BILLITON LIMITED", "Australia", "12.34", true, false},
        {"TST.AX", "TEST RESOURCES LIMITED", "Australia", "0.455", true, false},
        {"NAP.AX", "NAPPING MINERALS NL", "Australia", "N/A", true, false},
        {"DIV.AX", "DIVIDEND TESTERS LIMITED", "Australia", "3.21", true, true},
        {"TSW.SW", "TESTWERK AG", "N/A", "88.10", true, false},
        {"IBM", "INTERNATIONAL BUSINESS MACHINES", "United States", "105.20", true, false},
        {"^AORD", "ALL ORDINARIES", "Australia", "5,123.40", false, false},
    };
    serve();
}

void FixtureQuoteSite::serve()
{
    // Setting a handler replaces whatever the path answered before, which is how a second call
    // ends holds and substitutes.
    m_server.handle(QuotePath, [this](const FixtureRequest& request) { return answerQuote(request); });
    m_server.handle(HistoryPath, [this](const FixtureRequest& request) { return answerHistory(request); });
    m_server.handle(SearchPath, [this](const FixtureRequest& request) { return answerSearch(request); });
}

void FixtureQuoteSite::serveQuotesAfter(QuoteStep step)
{
    m_server.handle(QuotePath, [this, step](const FixtureRequest& request) {
        // The step runs before the list is searched, so a quote it adds is already found by this
        // same request.
        if (std::optional<FixtureResponse> own = step(queryValue(request.query, "s"))) return *own;
        return answerQuote(request);
    });
}

void FixtureQuoteSite::serveSearchesAfter(std::function<void()> step)
{
    m_server.handle(SearchPath, [this, step](const FixtureRequest& request) {
        step();
        return answerSearch(request);
    });
}

// Installs a new quote handler each time, so holding a second code ends the hold for later
// requests of the first. Requests already waiting stay on their gate, which the shared pointer
// keeps alive. The wait blocks the thread of one connection, and the server's destructor joins
// that thread, so it cannot finish while the gate keeps it waiting.
void FixtureQuoteSite::holdQuoteOf(const std::string& held, std::shared_ptr<Gate> gate)
{
    serveQuotesAfter([held, gate](const std::string& code) -> std::optional<FixtureResponse> {
        if (code == held) gate->waitOpen();
        return std::nullopt;
    });
}

void FixtureQuoteSite::holdHistoryOf(const std::string& held, std::shared_ptr<Gate> gate)
{
    m_server.handle(HistoryPath, [this, held, gate](const FixtureRequest& request) {
        if (queryValue(request.query, "s") == held) gate->waitOpen();
        return answerHistory(request);
    });
}

void FixtureQuoteSite::answerCodeBy(const std::string& code, FixtureHandler answer)
{
    // Builds the handler for either page: given the member function that answers normally, it
    // returns one that picks between the test's answer and the site's. Both paths lose any earlier
    // hold; the search page is left alone.
    const auto answered = [code, answer](FixtureResponse (FixtureQuoteSite::*asSite)(const FixtureRequest&) const,
                                         const FixtureQuoteSite* site) {
        return [code, answer, asSite, site](const FixtureRequest& request) {
            return queryValue(request.query, "s") == code ? answer(request) : (site->*asSite)(request);
        };
    };
    m_server.handle(QuotePath, answered(&FixtureQuoteSite::answerQuote, this));
    m_server.handle(HistoryPath, answered(&FixtureQuoteSite::answerHistory, this));
}

void FixtureQuoteSite::holdEveryAnswer(std::shared_ptr<Gate> gate)
{
    // Wraps a normal answer so that it is computed only after the gate opens and reflects the
    // quotes known by then.
    const auto held = [gate](FixtureHandler answer) {
        return [gate, answer](const FixtureRequest& request) {
            gate->waitOpen();
            return answer(request);
        };
    };
    m_server.handle(QuotePath, held([this](const FixtureRequest& request) { return answerQuote(request); }));
    m_server.handle(HistoryPath, held([this](const FixtureRequest& request) { return answerHistory(request); }));
    m_server.handle(SearchPath, held([this](const FixtureRequest& request) { return answerSearch(request); }));
}

void FixtureQuoteSite::addQuote(const FixtureQuote& quote)
{
    // Appended without a check for duplicates. As findQuote takes the first match, a second "IBM"
    // would leave the quote page at 105.20, while a search would list both.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_quotes.push_back(quote);
}

std::vector<FixtureQuote> FixtureQuoteSite::quotes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_quotes;
}

void FixtureQuoteSite::setRowsPerPage(unsigned rows)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_rowsPerPage = rows;
}

// Copies the quote out, since a reference into the list could dangle once the lock is released and
// addQuote makes the list grow. The code must match exactly, letter case included, and out is
// untouched when nothing is found.
bool FixtureQuoteSite::findQuote(const std::string& code, FixtureQuote& out) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const FixtureQuote& quote : m_quotes) {
        if (quote.code == code) {
            out = quote;
            return true;
        }
    }
    return false;
}

double FixtureQuoteSite::closeOn(const std::string& code, const Date& day)
{
    // Highs and lows are worked out in whole cents too and divided last, so no rounding error
    // builds up.
    return double(closeCents(code, day)) / 100.0;
}

double FixtureQuoteSite::highOn(const std::string& code, const Date& day)
{
    return double(closeCents(code, day) + 10) / 100.0;
}

double FixtureQuoteSite::lowOn(const std::string& code, const Date& day)
{
    return double(closeCents(code, day) - 12) / 100.0;
}

long FixtureQuoteSite::volumeOn(const std::string& code, const Date& day)
{
    // Gives volumes from 100,000 to 9,099,999.
    return 100000 + long((day.julianDay() * 7919u + codeSeed(code)) % 9000000u);
}

std::string FixtureQuoteSite::quotePage(const FixtureQuote& quote)
{
    // The previous close is that of one fixed day and has no tie to the last trade price. The
    // price is inserted as text, so "N/A" and "5,123.40" appear just as listed.
    return std::string(pageHead) + "<div class=\"quote\"><h1>" + htmlEscaped(quote.name) + " (" +
           htmlEscaped(quote.code) + ")</h1>\n<table class=\"summary\">\n"
           "<tr><td>Prev Close:</td><td>" + money(closeOn(quote.code, Date(2024, 1, 2))) + "</td></tr>\n"
           "<tr><td>Last Trade:</td><td><b>" + htmlEscaped(quote.price) + "</b></td></tr>\n"
           "<tr><td>Trade Time:</td><td>4:10PM</td></tr>\n</table></div>\n" + pageTail;
}

std::string FixtureQuoteSite::historyPage(const FixtureQuote& quote, const Date& first, const Date& last,
                                          unsigned rowsPerPage, const DayOrder& reorder)
{
    std::vector<std::string> days;
    // Walks back from the last day, so a limit cuts off the oldest days. The limit counts days and
    // not table rows: a day with a dividend is one entry holding two rows. If the last day is
    // before the first, the table has only its header and footer.
    for (Date day = last; day >= first && (rowsPerPage == 0 || days.size() < rowsPerPage); day.addDays(-1)) {
        if (!isWeekday(day)) continue;
        const bool dividend = quote.paysDividends && day.day() == 15;
        days.push_back((dividend ? dividendRow(day) : std::string()) + priceRow(quote.code, day));
        if (day.julianDay() == 0) break;
    }
    // Runs after the limit has been applied, and on whole entries, so a dividend row moves along
    // with its price row.
    if (reorder) reorder(days);
    std::string rows;
    for (const std::string& day : days) rows += day;
    return std::string(pageHead) + "<h2>Historical Prices: " + htmlEscaped(quote.code) +
           "</h2>\n<table class=\"prices\">\n<tr><th>Date</th><th>Open</th><th>High</th><th>Low</th>"
           "<th>Close</th><th>Volume</th><th>Adj Close*</th></tr>\n" +
           rows + "<tr><td colspan=\"7\">* Close price adjusted for dividends and splits.</td></tr>\n</table>\n" +
           pageTail;
}

std::string FixtureQuoteSite::searchPage(const std::vector<FixtureQuote>& hits)
{
    std::string rows;
    for (const FixtureQuote& hit : hits)
        rows += "<tr><td><a href=\"/q?s=" + htmlEscaped(hit.code) + "\">" + htmlEscaped(hit.code) + "</a></td><td>" +
                htmlEscaped(hit.name) + "</td><td>" + htmlEscaped(hit.market) + "</td></tr>\n";
    return std::string(pageHead) + "<h2>Symbol Lookup</h2>\n<table class=\"results\">\n"
                                   "<tr><th>Symbol</th><th>Name</th><th>Market</th></tr>\n" +
           rows + "</table>\n" + pageTail;
}

std::string FixtureQuoteSite::noSuchCodePage(const std::string& code)
{
    return std::string(pageHead) + "<p class=\"error\">There is no quote for " + htmlEscaped(code) + ".</p>\n" +
           pageTail;
}

FixtureResponse FixtureQuoteSite::answerQuote(const FixtureRequest& request) const
{
    const std::string code = queryValue(request.query, "s");
    FixtureQuote quote;
    // An unknown code gets an ordinary page with the same status as a real quote, so a client can
    // tell only from the content.
    return htmlResponse(findQuote(code, quote) ? quotePage(quote) : noSuchCodePage(code));
}

FixtureResponse FixtureQuoteSite::answerHistory(const FixtureRequest& request) const
{
    const std::string code = queryValue(request.query, "s");
    FixtureQuote quote;
    if (!findQuote(code, quote)) return htmlResponse(noSuchCodePage(code));
    unsigned rowsPerPage;
    {
        // Locked only for this read: findQuote takes the same mutex, which cannot be locked twice
        // by one thread, and the page is built without holding up others.
        std::lock_guard<std::mutex> lock(m_mutex);
        rowsPerPage = m_rowsPerPage;
    }
    const auto range = historyRange(request);
    return htmlResponse(historyPage(quote, range.first, range.second, rowsPerPage));
}

std::pair<Date, Date> FixtureQuoteSite::historyRange(const FixtureRequest& request)
{
    return {queryDate(request.query, "a", "b", "c"), queryDate(request.query, "d", "e", "f")};
}

// Hits are codes or names holding the text, any letter case, of the asked kind
// (shares or indices) and market (the United States only, or all).
FixtureResponse FixtureQuoteSite::answerSearch(const FixtureRequest& request) const
{
    const std::string text = lowerCase(queryValue(request.query, "s"));
    // A missing kind means shares, and any market but "US" means all markets.
    const bool shares = queryValue(request.query, "t") != "I";
    const bool usOnly = queryValue(request.query, "m") == "US";
    std::vector<FixtureQuote> hits;
    for (const FixtureQuote& quote : quotes()) {
        // An empty text is found at the start of every string, so it is ruled out here. Searching
        // shares in all markets for "test" finds TST.AX, DIV.AX and TSW.SW by name.
        const bool matches = !text.empty() && (lowerCase(quote.code).find(text) != std::string::npos ||
                                               lowerCase(quote.name).find(text) != std::string::npos);
        if (matches && quote.isShare == shares && (!usOnly || quote.market == "United States"))
            hits.push_back(quote);
    }
    return htmlResponse(searchPage(hits));
}

std::string FixtureQuoteSite::address() const
{
    return "http://" + m_server.hostAndPort();
}

std::string FixtureQuoteSite::locatorFileText(const std::string& fileName) const
{
    std::string text = readFile(std::string(KORVEL_SOURCE_DATA_DIR) + "/" + fileName);
    const std::string shipped = ShippedAddress;
    const std::string local = address();
    // Each search resumes behind the address just inserted, so replaced text is not scanned again.
    for (size_t at = text.find(shipped); at != std::string::npos; at = text.find(shipped, at + local.size()))
        text.replace(at, shipped.size(), local);
    return text;
}

void FixtureQuoteSite::writeLocatorFiles(const std::string& folder) const
{
    for (const String& name : {currentPriceLocatorsFileName, codeSearchLocatorsFileName,
                               historicalPricesLocatorsFileName})
        writeFile(folder + "/" + name.toUTF8(), locatorFileText(name.toUTF8()));
}

} // namespace Korvel::Test
