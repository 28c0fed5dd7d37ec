#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Korvel::Test {

typedef std::vector<std::pair<std::string, std::string>> FixtureHeaders;

// One request as the fixture server received it.
struct FixtureRequest
{
    std::string method;
    std::string target;  // as sent: path and query, or a whole URL when sent to a proxy
    std::string path;    // target without its query
    std::string query;   // after the '?', without it; empty when none
    std::string version; // "HTTP/1.1"
    FixtureHeaders headers; // in the order sent, names as written
    std::string body;       // as many bytes as Content-Length announced
    int connection = 0;     // 1 for the first connection accepted, 2 for the next, ...

    // The first value of a header, the name compared without case; "" when absent.
    std::string header(const std::string& name) const;
};

// What the server does with a request for one path.
struct FixtureResponse
{
    enum class Kind
    {
        Answer,     // status line, headers, Content-Length and body
        Stall,      // reads the request and answers nothing until the client or server goes
        CloseEarly, // announces the whole body, sends the first half, closes the connection
        Trickle,    // status line and headers at once, then the body one byte per interval
        Raw,        // body written as it stands (no status line added), then the connection closes
        RefuseBody, // reads the request's head and closes the connection, its body unread
        Flood,      // announces floodBytes, then sends the body over and over, made as it goes out
    };

    Kind kind = Kind::Answer;
    int status = 200;
    std::string reason = "OK";
    FixtureHeaders headers;
    std::string body;
    std::chrono::milliseconds interval{1000};
    std::uint64_t floodBytes = 0;
};

// An answer of the status alone: an error page without a body.
FixtureResponse statusAnswer(int status, const char* reason);

// Makes the answer to one request from the request itself (its query, say).
typedef std::function<FixtureResponse(const FixtureRequest&)> FixtureHandler;

// A small web server for tests, on 127.0.0.1 at a free port, running on threads of
// its own from construction to destruction. Answers are set per path (the query
// is not part of the match); any other path gets "404 Not Found". Every request is
// recorded. Keeps connections alive (HTTP/1.1) unless the client asks otherwise.
//
//   FixtureWebServer server;
//   server.page("/quote", "<html>...</html>");
//   client->getPage(URL(server.url("/quote?s=BHP")));
//   EXPECT_EQ(server.requests().at(0).query, "s=BHP");
class FixtureWebServer
{
public:
    FixtureWebServer();
    ~FixtureWebServer();
    FixtureWebServer(const FixtureWebServer&) = delete;
    FixtureWebServer& operator=(const FixtureWebServer&) = delete;

    unsigned port() const { return m_port; }
    // "http://127.0.0.1:<port>" followed by pathAndQuery.
    std::string url(const std::string& pathAndQuery = "/") const;
    // "127.0.0.1:<port>", as a Host header or a locator's host and port carry it.
    std::string hostAndPort() const;

    void respond(const std::string& path, const FixtureResponse& response);
    void page(const std::string& path, const std::string& body, const std::string& contentType = "text/html");
    // The file's bytes as read when the request comes.
    void file(const std::string& path, const std::string& fileName, const std::string& contentType = "text/html");
    void status(const std::string& path, int status, const std::string& reason, const std::string& body = "");
    void redirect(const std::string& path, const std::string& location, int status = 302);
    void stall(const std::string& path);
    void closeEarly(const std::string& path, const std::string& body);
    void trickle(const std::string& path, const std::string& body,
                 std::chrono::milliseconds interval = std::chrono::milliseconds(1000));
    void raw(const std::string& path, const std::string& bytes);
    // A page of the size, the pattern repeated, never held whole in memory.
    void flood(const std::string& path, std::uint64_t bytes, const std::string& pattern = "<td>0</td>");
    void refuseBody(const std::string& path);
    // Every request for the path is sent on to a port of this machine that is
    // held bound and never listened on, where the client's connection is
    // refused: the page cannot be reached, while the other pages answer. The
    // request for the path is recorded as any other; the one sent on reaches
    // no server.
    void refuseConnection(const std::string& path);
    // That answer, for a handler that refuses only some of the requests.
    FixtureResponse refusedConnection() const;
    // "http://127.0.0.1:<that port>" followed by pathAndQuery: an address
    // whose connection is refused, which no other process can take.
    std::string refusedUrl(const std::string& pathAndQuery = "/") const;
    // Every request for the path is answered by the handler, called on the
    // server's own thread; replaces any answer set for the path before.
    void handle(const std::string& path, FixtureHandler handler);

    std::vector<FixtureRequest> requests() const;
    // The number of connections accepted so far.
    int connectionCount() const;

private:
    void acceptLoop();
    void serveConnection(int socket, int connection);
    bool readRequest(int socket, std::string& pending, FixtureRequest& request);
    FixtureResponse responseFor(const FixtureRequest& request) const;
    bool refusesBody(const std::string& path) const;
    bool answer(int socket, const FixtureResponse& response);
    bool sendAll(int socket, const std::string& bytes);
    bool sendFlood(int socket, const FixtureResponse& response);
    // Waits up to timeout (forever when negative) for the socket to become readable
    // or the server to stop; true when the socket is readable.
    bool waitReadable(int socket, int timeoutMs);
    bool pause(std::chrono::milliseconds interval);

    int m_listener = -1;
    int m_closedPort = -1; // bound, never listened on
    unsigned m_closedPortNumber = 0;
    int m_wake[2] = {-1, -1};
    unsigned m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_acceptor;

    mutable std::mutex m_mutex;
    std::map<std::string, FixtureResponse> m_responses;
    std::map<std::string, std::string> m_files;
    std::map<std::string, FixtureHandler> m_handlers;
    std::vector<FixtureRequest> m_requests;
    std::vector<std::thread> m_connections;
    int m_connectionCount = 0;
};

} // namespace Korvel::Test
