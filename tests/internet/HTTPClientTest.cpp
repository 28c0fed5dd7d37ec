/*
 * Runs an HTTP client against a fixture web server and checks what comes back, how failures are
 * reported and what the server saw. A test registers an answer under a path, fetches it through
 * getPage as text or as bytes, then compares the result, the HTTPException caught by
 * httpFailureOf, or the requests and connections the server recorded. An exception's code is the
 * HTTP status when an unwanted answer arrived and 0 when the request itself failed, so the message
 * prefix and reason tell those cases apart. Some tests change state shared by the whole process,
 * namely environment variables and RequestCancellation::cancelAll, and undo it before they end.
 */
#include "foundation/Exception.h"
#include "internet/http/CurlHTTPClient.h"
#include "internet/http/HTTPClient.h"
#include "internet/http/RequestCancellation.h"
#include "support/FailureText.h"
#include "support/FixtureWebServer.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <set>
#include <thread>

using namespace Korvel;
using Korvel::Test::FixtureHeaders;
using Korvel::Test::FixtureRequest;
using Korvel::Test::FixtureWebServer;
using Korvel::Test::httpFailureOf;

namespace {

// A monotonic clock, so a change of the system time during a test cannot distort a measured
// duration.
typedef std::chrono::steady_clock Clock;

// A client straight from create() refuses requests until goOnline() is called, so the helper does
// both.
std::unique_ptr<HTTPClient> onlineClient()
{
    std::unique_ptr<HTTPClient> client = HTTPClient::create();
    client->goOnline();
    return client;
}

// Limits are given to the constructor of the concrete class, so this overload cannot go through
// HTTPClient::create().
std::unique_ptr<HTTPClient> onlineClient(const CurlHTTPClient::Limits& limits)
{
    auto client = std::make_unique<CurlHTTPClient>(limits);
    client->goOnline();
    return client;
}

// Converting to unsigned char gives the same values whether plain char is signed or not, and the
// string's own length keeps embedded NULs.
std::vector<unsigned char> bytesOf(const std::string& text)
{
    return std::vector<unsigned char>(text.begin(), text.end());
}

// The HTTPException that call throws; fails the test when it throws none.
bool startsWith(const String& text, const char* prefix)
{
    return text.toUTF8().rfind(prefix, 0) == 0;
}

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Each test gets a fresh fixture object, so recorded requests and connection counts start anew.
// The server is declared before the client and is therefore destroyed after it: the client never
// outlives the server it is connected to.
class HTTPClientTest : public testing::Test
{
protected:
    URL url(const std::string& path) const { return URL(String(server.url(path))); }

    FixtureWebServer server;
    std::unique_ptr<HTTPClient> client = onlineClient();
};

} // namespace

TEST_F(HTTPClientTest, GetsTextAndBytes)
{
    server.page("/quote", "<html>Price caf\xC3\xA9 12.50</html>");
    // The two UTF-8 bytes C3 A9 become the single character U+00E9 in the text form, while the
    // byte form below keeps both.
    EXPECT_EQ(client->getPage(url("/quote")), u"<html>Price caf\u00E9 12.50</html>");
    std::vector<unsigned char> bytes;
    client->getPage(url("/quote"), bytes);
    EXPECT_EQ(bytes, bytesOf("<html>Price caf\xC3\xA9 12.50</html>"));
}

TEST_F(HTTPClientTest, GetsAFileWithEveryByteValueUnchanged)
{
    Korvel::Test::TemporaryFolder folder;
    std::string image;
    // 40 rounds of 256 values make 10240 bytes, including NUL, line ends and values above 127,
    // which any treatment as text could alter.
    for (int round = 0; round < 40; ++round)
        for (int value = 0; value < 256; ++value) image += char(value);
    Korvel::Test::writeFile(folder.file("advert.gif"), image);
    server.file("/adverts/image", folder.file("advert.gif"), "image/gif");
    std::vector<unsigned char> bytes;
    client->getPage(url("/adverts/image"), bytes);
    EXPECT_EQ(bytes, bytesOf(image));
}

TEST_F(HTTPClientTest, SendsExactlyItsRequestHeaders)
{
    server.page("/q", "x");
    // The page is registered as "/q" but asked for with a query: the server matches on the path
    // alone and records the query separately.
    client->getPage(url("/q?s=BHP.AX&f=sl1"));
    std::vector<unsigned char> bytes;
    client->getPage(url("/q"), bytes);

    std::vector<FixtureRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    // The whole collection is compared, so a header that the HTTP library adds on its own fails
    // the test just as a missing one does.
    const FixtureHeaders textHeaders = {
        {"Host", server.hostAndPort()}, {"User-Agent", "BM Win32HTTPClient"}, {"Accept", "text/html"}};
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].version, "HTTP/1.1");
    EXPECT_EQ(requests[0].path, "/q");
    EXPECT_EQ(requests[0].query, "s=BHP.AX&f=sl1");
    EXPECT_EQ(requests[0].headers, textHeaders);
    // The byte form sends a different Accept value from the text form. The count of three shows
    // that nothing else was added.
    EXPECT_EQ(requests[1].header("Accept"), "ummm");
    EXPECT_EQ(requests[1].headers.size(), 3u);
}

TEST_F(HTTPClientTest, FailsWithTheStatusOfAnyAnswerButOK)
{
    // 204 and 299 lie in HTTP's success range and still count as failures. When the server gives
    // no reason phrase, as for 503 here, the message stops after the code, without " and status:
    // ".
    const struct { const char* path; int status; const char* reason; const char* message; } cases[] = {
        {"/missing", 404, "Not Found", "Win32HTTPClient::getResponse - HTTP GET failed \nwith code: 404 and status: Not Found"},
        {"/broken", 500, "Internal Server Error",
         "Win32HTTPClient::getResponse - HTTP GET failed \nwith code: 500 and status: Internal Server Error"},
        {"/empty", 204, "No Content", "Win32HTTPClient::getResponse - HTTP GET failed \nwith code: 204 and status: No Content"},
        {"/terse", 503, "", "Win32HTTPClient::getResponse - HTTP GET failed \nwith code: 503"},
        {"/odd", 299, "Strange But True", "Win32HTTPClient::getResponse - HTTP GET failed \nwith code: 299 and status: Strange But True"},
    };
    for (const auto& c : cases) {
        // A large body that is never read; 204 carries none by definition.
        server.status(c.path, c.status, c.reason, c.status == 204 ? "" : std::string(100000, 'b'));
        // Both forms of getPage must fail alike, which makes ten failing requests on one client.
        for (bool asBytes : {false, true}) {
            HTTPException e = httpFailureOf([&] {
                std::vector<unsigned char> bytes;
                if (asBytes) client->getPage(url(c.path), bytes);
                else client->getPage(url(c.path));
            });
            EXPECT_EQ(e.code, c.status);
            EXPECT_EQ(e.message.toUTF8(), c.message);
        }
    }
    // A failed request leaves the client usable.
    server.page("/fine", "ok");
    EXPECT_EQ(client->getPage(url("/fine")), u"ok");
}

TEST_F(HTTPClientTest, ReturnsAnEmptyBodyAsIs)
{
    server.page("/empty", "");
    EXPECT_EQ(client->getPage(url("/empty")), String());
    // Filled beforehand, to show that an empty page clears the caller's vector rather than leaving
    // or extending its contents.
    std::vector<unsigned char> bytes{1, 2, 3};
    client->getPage(url("/empty"), bytes);
    EXPECT_TRUE(bytes.empty());
}

TEST_F(HTTPClientTest, ReadsALatin1PageAsLatin1Text)
{
    // The literal is split before the 5 because a hex escape takes in every hex digit that
    // follows: "\xA35" would be read as one value too large for a char.
    server.page("/latin", "caf\xE9 \xA3" "5");
    // E9 followed by a space is not valid UTF-8, so the page cannot be decoded that way. Each byte
    // instead becomes the character of the same number: E9 gives U+00E9 and A3 gives U+00A3.
    EXPECT_EQ(client->getPage(url("/latin")), u"caf\u00E9 \u00A35");
    std::vector<unsigned char> bytes;
    client->getPage(url("/latin"), bytes);
    EXPECT_EQ(bytes, bytesOf("caf\xE9 \xA3" "5"));
}

TEST_F(HTTPClientTest, TextEndsAtTheFirstNulButBytesKeepIt)
{
    // The length is passed explicitly because a string built from the pointer alone would end at
    // the NUL and hold 2 bytes instead of 5.
    const std::string body("ab\0cd", 5);
    server.page("/nul", body);
    EXPECT_EQ(client->getPage(url("/nul")), u"ab");
    std::vector<unsigned char> bytes;
    client->getPage(url("/nul"), bytes);
    EXPECT_EQ(bytes, bytesOf(body));
}

TEST_F(HTTPClientTest, ReusesOneConnectionPerHostAndPort)
{
    server.page("/a", "a");
    server.page("/b", "b");
    FixtureWebServer other;
    other.page("/c", "c");

    // The last request returns to the first server after a visit to the other one. A client that
    // kept just its latest connection would have to open a second one here, and the first server
    // would count 2.
    client->getPage(url("/a"));
    client->getPage(url("/b"));
    client->getPage(URL(String(other.url("/c"))));
    client->getPage(url("/a"));

    EXPECT_EQ(server.connectionCount(), 1);
    EXPECT_EQ(other.connectionCount(), 1);
    // The server numbers its connections from 1, so all three of its requests came over the first.
    for (const FixtureRequest& request : server.requests()) EXPECT_EQ(request.connection, 1);
}

TEST_F(HTTPClientTest, ServesTwoThreadsAtOnce)
{
    // Each answer takes a moment, so the two threads' requests overlap.
    server.trickle("/slow", "slow", std::chrono::milliseconds(20));
    server.page("/fast", "fast");
    // Each thread counts into its own variable, and the counts are read after both joins, so they
    // need no lock. The client is the one object both threads use at once.
    auto fetchMany = [this](const char* path, const char16_t* expected, int& matches) {
        for (int i = 0; i < 10; ++i)
            if (client->getPage(url(path)) == expected) ++matches;
    };
    int slowMatches = 0, fastMatches = 0;
    // std::thread copies its arguments; std::ref is what lets the lambda count in the caller's
    // variable.
    std::thread first(fetchMany, "/slow", u"slow", std::ref(slowMatches));
    std::thread second(fetchMany, "/fast", u"fast", std::ref(fastMatches));
    first.join();
    second.join();
    EXPECT_EQ(slowMatches, 10);
    EXPECT_EQ(fastMatches, 10);
    // The set reduces the twenty requests to the distinct connections that carried them.
    std::set<int> connections;
    for (const FixtureRequest& request : server.requests()) connections.insert(request.connection);
    EXPECT_EQ(connections.size(), 2u); // one per thread, each kept for its next request
}

TEST_F(HTTPClientTest, GivesUpOnAServerThatStalls)
{
    server.stall("/stall");
    Clock::time_point start = Clock::now();
    // The fixture's client has default limits, so this test really waits out the 10 s receive
    // time-out.
    HTTPException e = httpFailureOf([&] { client->getPage(url("/stall")); });
    double seconds = secondsSince(start);
    EXPECT_EQ(e.code, 0);
    EXPECT_TRUE(startsWith(e.message, "Win32HTTPClient::sendHTTPRequest - HttpSendRequestEx ")) << e.message.toUTF8();
    // Half a second of slack is allowed below the nominal 10 s. There is no upper bound on the
    // time.
    EXPECT_GE(seconds, 9.5);
    // The reason, not the time, tells which bound ended it: a busy machine
    // takes longer over any request.
    EXPECT_NE(e.message.toUTF8().find("no data received for 10 s"), std::string::npos) << e.message.toUTF8();
}

// Only the requests of the thread that cancels are abandoned, and only while
// its cancellation lives.
TEST_F(HTTPClientTest, AbandonsTheRequestsOfAThreadThatCancelsThem)
{
    server.stall("/stall");
    server.trickle("/other", "other", std::chrono::milliseconds(200));
    // Atomic because the canceller thread writes it while the cancellation's callback reads it
    // during the request.
    std::atomic<bool> cancelled{false};
    String otherPage;
    std::thread other([&] { otherPage = client->getPage(url("/other")); });
    std::thread canceller([&] {
        // The delay lets the stalled request get under way first, so that a running request is
        // abandoned rather than one that has not begun.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        cancelled = true;
    });
    // -1 is a placeholder that differs from the expected 0, so a value that was never replaced
    // would fail the check below.
    HTTPException e(String(), -1);
    {
        // The inner block ends the cancellation's life before the last request of this test. The
        // flag stays true, so a cancellation still alive at that point would abandon that request
        // too.
        RequestCancellation cancellation([&] { return cancelled.load(); });
        e = httpFailureOf([&] { client->getPage(url("/stall")); });
    }
    canceller.join();
    // otherPage is written by the other thread and may be read only once that thread has been
    // joined.
    other.join();
    EXPECT_EQ(e.code, 0);
    EXPECT_TRUE(startsWith(e.message, "Win32HTTPClient::sendHTTPRequest - HttpSendRequestEx ")) << e.message.toUTF8();
    // Abandoned, not timed out: the reason says so whatever the machine's load.
    EXPECT_NE(e.message.toUTF8().find("request cancelled"), std::string::npos) << e.message.toUTF8();
    EXPECT_EQ(otherPage, u"other") << "another thread's request went on";
    EXPECT_EQ(client->getPage(url("/other")), u"other") << "requests after the cancellation run again";
}

TEST_F(HTTPClientTest, WaitsForAServerThatTricklesSteadily)
{
    // Twice as long in total as the receive time-out, which counts only silence.
    CurlHTTPClient::Limits limits;
    // Far above the 250 ms between pieces, so no single silence comes near it, yet well below the
    // duration of the whole answer.
    limits.receiveTimeoutMs = 1500;
    std::unique_ptr<HTTPClient> bounded = onlineClient(limits);
    const std::string body = "<html>12</html>";
    server.trickle("/trickle", body, std::chrono::milliseconds(250));
    Clock::time_point start = Clock::now();
    EXPECT_EQ(bounded->getPage(url("/trickle")), String(body));
    // More than 3 s means the answer outlasted the 1.5 s time-out twice over, so the time-out must
    // start again whenever data arrives.
    EXPECT_GT(secondsSince(start), 3.0);
}

TEST_F(HTTPClientTest, FailsWhenTheConnectionClosesEarly)
{
    // The two failures differ in how far the exchange got. Here part of an answer arrives and the
    // reading step is blamed; with "/hangup" the server sends nothing at all and the sending step
    // is blamed.
    server.closeEarly("/cut", std::string(10000, 'x'));
    HTTPException e = httpFailureOf([&] { client->getPage(url("/cut")); });
    EXPECT_EQ(e.code, 0);
    EXPECT_TRUE(startsWith(e.message, "Win32HTTPClient::getResponse - InternetReadFile failed ")) << e.message.toUTF8();

    server.raw("/hangup", "");
    e = httpFailureOf([&] { client->getPage(url("/hangup")); });
    EXPECT_EQ(e.code, 0);
    EXPECT_TRUE(startsWith(e.message, "Win32HTTPClient::sendHTTPRequest - HttpSendRequestEx ")) << e.message.toUTF8();
}

TEST_F(HTTPClientTest, FollowsUpToFiveRedirects)
{
    // /hop0 -> /hop1 -> ... -> /hop6, which answers.
    for (int i = 0; i < 6; ++i) server.redirect("/hop" + std::to_string(i), "/hop" + std::to_string(i + 1));
    server.page("/hop6", "arrived");
    EXPECT_EQ(client->getPage(url("/hop1")), u"arrived");
    EXPECT_EQ(server.requests().back().path, "/hop6");

    HTTPException e = httpFailureOf([&] { client->getPage(url("/hop0")); });
    EXPECT_EQ(e.code, 0);

    // Only to HTTP(S): anything else stops the request.
    server.redirect("/elsewhere", "ftp://127.0.0.1/file");
    // The code is 0 and not the redirect's own status, because the request is stopped rather than
    // answered.
    EXPECT_EQ(httpFailureOf([&] { client->getPage(url("/elsewhere")); }).code, 0);
}

TEST_F(HTTPClientTest, EncodesPathBytesCurlWouldRefuse)
{
    URL url(String(u"127.0.0.1:81/a b\u00E9\tc?q=x y%20z"));
    EXPECT_EQ(CurlHTTPClient::curlAddress(url), "http://127.0.0.1:81/a%20b%C3%A9%09c?q=x%20y%20z");

    server.page("/a%20b", "spaced"); // the server matches paths as sent
    server.page("/dir\\file", "backslash");
    EXPECT_EQ(client->getPage(URL(String(server.hostAndPort() + "/a b"))), u"spaced");
    EXPECT_EQ(server.requests().back().target, "/a%20b");
    // A '\' after the first separator goes out as it stands.
    EXPECT_EQ(client->getPage(URL(String(server.hostAndPort() + "\\dir\\file"))), u"backslash");
    EXPECT_EQ(server.requests().back().target, "/dir\\file");
}

TEST_F(HTTPClientTest, TakesTheProxyFromTheEnvironment)
{
    // The proxy is our server, so the made-up host is never looked up.
    server.page("http://quotes.invalid/q", "via proxy");
    // The fixture created its client and took it online before this line, so the proxy setting has
    // to be picked up later than that.
    setenv("http_proxy", server.url("").c_str(), 1);
    String page;
    // The exception is caught here so that unsetenv runs on every outcome; a proxy left in the
    // environment could redirect the requests of later tests.
    try {
        page = client->getPage(URL(String(u"http://quotes.invalid/q")));
    } catch (const HTTPException& e) {
        ADD_FAILURE() << e.message.toUTF8();
    }
    unsetenv("http_proxy");
    EXPECT_EQ(page, u"via proxy");
    // An ASSERT, because the next line indexes the first request and must not run on an empty
    // list.
    ASSERT_EQ(server.requests().size(), 1u);
    // The Host header names the site that was asked for, not the proxy that received the request.
    EXPECT_EQ(server.requests()[0].header("Host"), "quotes.invalid");
}

TEST(HTTPClient, RefusesRequestsBeforeGoingOnline)
{
    // goOnline() is deliberately left out. The failure is reported under the connect step, before
    // any request is sent.
    std::unique_ptr<HTTPClient> client = HTTPClient::create();
    HTTPException e = httpFailureOf([&] { client->getPage(URL(String(u"127.0.0.1:1/"))); });
    EXPECT_EQ(e.code, 0);
    EXPECT_TRUE(startsWith(e.message, "Win32HTTPClient::connect - InternetConnect failed : ")) << e.message.toUTF8();
}

// A port nobody listens on, and a page the tests' server cuts off as one that
// cannot be reached (FixtureWebServer::refuseConnection): the same failure.
TEST(HTTPClient, ReportsARefusedConnectionWithCodeZero)
{
    FixtureWebServer server;
    server.refuseConnection("/cut-off");
    const std::string addresses[] = {server.refusedUrl(), server.url("/cut-off")};
    std::unique_ptr<HTTPClient> client = onlineClient();
    for (const std::string& address : addresses) {
        SCOPED_TRACE(address);
        HTTPException e = httpFailureOf([&] { client->getPage(URL(String(address))); });
        EXPECT_EQ(e.code, 0);
        // 7 is curl's code for a failure to connect.
        EXPECT_TRUE(startsWith(e.message, "Win32HTTPClient::sendHTTPRequest - HttpSendRequestEx 7"))
            << e.message.toUTF8();
    }
}

// Each bound ends a request that would otherwise run on, with its reason in
// the failure: the reason, not the time taken, which a busy machine stretches,
// tells which bound ended it.
TEST_F(HTTPClientTest, EndsARequestAtEachOfItsBounds)
{
    CurlHTTPClient::Limits limits;
    // The order of the two times matters: "/silent" must reach 1.5 s of silence before the total
    // of 2.5 s, or it would end for the other reason. "/drip" sends every 200 ms, so it is never
    // silent long enough and runs into the total.
    limits.receiveTimeoutMs = 1500;
    limits.requestTimeLimitMs = 2500;
    limits.pageBytes = 1 << 20;
    std::unique_ptr<HTTPClient> bounded = onlineClient(limits);
    server.stall("/silent");
    server.trickle("/drip", std::string(10000, 'x'), std::chrono::milliseconds(200));
    // The cast comes before the shift because 2 << 30 is 2147483648, one more than a 32-bit int
    // can hold.
    server.flood("/huge", std::uint64_t(2) << 30);
    server.page("/atTheBound", std::string(limits.pageBytes, 'y'));
    // One byte over the bound fails, while a page of exactly 1048576 bytes is still returned
    // whole, so the bound is inclusive.
    server.page("/overTheBound", std::string(limits.pageBytes + 1, 'y'));
    struct Case
    {
        const char* path;
        const char* reason;
    };
    for (const Case& c : {Case{"/silent", "no data received for 1.5 s"}, Case{"/drip", "no whole answer within 2.5 s"},
                          Case{"/huge", "page larger than 1048576 bytes"},
                          Case{"/overTheBound", "page larger than 1048576 bytes"}}) {
        SCOPED_TRACE(c.path);
        const HTTPException e = httpFailureOf([&] { bounded->getPage(url(c.path)); });
        EXPECT_EQ(e.code, 0);
        EXPECT_NE(e.message.toUTF8().find(c.reason), std::string::npos) << e.message.toUTF8();
    }
    std::vector<unsigned char> bytes;
    bounded->getPage(url("/atTheBound"), bytes);
    EXPECT_EQ(bytes.size(), limits.pageBytes);
}

TEST(HTTPClientLimits, TakesItsTimeLimitsFromTheEnvironmentWhenSet)
{
    // Read before anything is set, so this expects the built-in default and relies on the variable
    // being absent from the environment the tests run in.
    EXPECT_EQ(CurlHTTPClient::Limits::fromEnvironment().requestTimeLimitMs, CurlHTTPClient::RequestTimeLimitMs);
    setenv("KORVEL_HTTP_RECEIVE_TIMEOUT_MS", "700", 1);
    setenv("KORVEL_HTTP_TIME_LIMIT_MS", "1200", 1);
    const CurlHTTPClient::Limits set = CurlHTTPClient::Limits::fromEnvironment();
    // Text that is not a number counts as not set: the limit falls back to its default instead of
    // becoming 0 or raising an error.
    setenv("KORVEL_HTTP_TIME_LIMIT_MS", "soon", 1);
    const CurlHTTPClient::Limits unreadable = CurlHTTPClient::Limits::fromEnvironment();
    // Both variables are removed before the checks, so they do not stay in the process for later
    // tests.
    unsetenv("KORVEL_HTTP_RECEIVE_TIMEOUT_MS");
    unsetenv("KORVEL_HTTP_TIME_LIMIT_MS");
    EXPECT_EQ(set.receiveTimeoutMs, 700);
    EXPECT_EQ(set.requestTimeLimitMs, 1200);
    // Setting the two times leaves the page bound at its default.
    EXPECT_EQ(set.pageBytes, CurlHTTPClient::PageLimitBytes);
    EXPECT_EQ(unreadable.requestTimeLimitMs, CurlHTTPClient::RequestTimeLimitMs);
}

// A request to end the program reaches the requests of every thread, those
// under way and those that come after it, until requests are resumed.
TEST_F(HTTPClientTest, CancellingAllRequestsReachesEveryThread)
{
    server.stall("/stall");
    server.page("/page", "page");
    HTTPException underWay(String(), -1);
    std::thread requester([&] { underWay = httpFailureOf([&] { client->getPage(url("/stall")); }); });
    // Gives the other thread time to have its request running, so that both a current and a later
    // request are covered.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    RequestCancellation::cancelAll();
    // Joined before resumeAll(), since the stalled request might otherwise miss the cancellation
    // and run on until its time-out.
    requester.join();
    // This page would be answered at once; it fails only because the cancellation still stands.
    const HTTPException later = httpFailureOf([&] { client->getPage(url("/page")); });
    // The cancellation holds for the whole process, so without this call the requests of later
    // tests would fail as well.
    RequestCancellation::resumeAll();
    // Cancelled, not timed out: the reason says so whatever the machine's load.
    EXPECT_NE(underWay.message.toUTF8().find("request cancelled"), std::string::npos) << underWay.message.toUTF8();
    EXPECT_NE(later.message.toUTF8().find("request cancelled"), std::string::npos) << later.message.toUTF8();
    EXPECT_EQ(client->getPage(url("/page")), u"page");
}

TEST(RequestCancellationNesting, AnyLevelMayAbandonTheThreadsRequests)
{
    bool outer = false;
    bool inner = false;
    EXPECT_FALSE(RequestCancellation::requested());
    // The callbacks capture the flags by reference, so changing a flag takes effect at the next
    // call of requested().
    const RequestCancellation outerLevel([&] { return outer; });
    {
        const RequestCancellation innerLevel([&] { return inner; });
        EXPECT_FALSE(RequestCancellation::requested());
        outer = true;
        EXPECT_TRUE(RequestCancellation::requested()) << "the outer level, under the inner one";
        outer = false;
        // With the outer flag lowered again, the answer now rests on the inner level alone.
        inner = true;
        EXPECT_TRUE(RequestCancellation::requested());
    }
    // The inner flag is still true, but its level ended with the block, and the outer flag is
    // false.
    EXPECT_FALSE(RequestCancellation::requested()) << "the inner level has gone";
}
