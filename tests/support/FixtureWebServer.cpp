/*
 * Runs a small HTTP server on the loopback address whose answer for each path is set by the test,
 * including broken and slow ones. One thread accepts connections and gives each a thread of its
 * own, which reads a request, records it, picks the answer and sends it until either side ends the
 * connection. Answers, recorded requests and the thread list are shared under one mutex. To stop,
 * the destructor sets a flag and writes to a pipe that each wait also watches, then joins the
 * threads before closing the sockets.
 */
#include "support/FixtureWebServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <strings.h>

namespace Korvel::Test {

namespace {

// Checked before each read, so the buffer can grow past it by at most one read of 4096 bytes.
const size_t MaxRequestHeader = 64 * 1024;

std::string trim(const std::string& text)
{
    size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return "";
    // The carriage return counts as blank here because lines are split at the newline alone and
    // keep it at their end.
    size_t end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

void parseHead(const std::string& head, FixtureRequest& request)
{
    std::istringstream lines(head);
    std::string line;
    std::getline(lines, line);
    std::istringstream requestLine(trim(line));
    requestLine >> request.method >> request.target >> request.version;
    // "/q?s=IBM" splits into the path "/q" and the query "s=IBM". Without a question mark the
    // position is npos, and substr then takes the whole target as the path.
    size_t question = request.target.find('?');
    request.path = request.target.substr(0, question);
    if (question != std::string::npos) request.query = request.target.substr(question + 1);
    while (std::getline(lines, line)) {
        size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        request.headers.emplace_back(line.substr(0, colon), trim(line.substr(colon + 1)));
    }
}

// The length is passed in rather than taken from the body, because a flood announces far more than
// the pattern it stores. The blank line that ends the head is included.
std::string statusHead(const FixtureResponse& response, size_t contentLength)
{
    std::string head = "HTTP/1.1 " + std::to_string(response.status);
    if (!response.reason.empty()) head += " " + response.reason;
    head += "\r\n";
    for (const auto& header : response.headers) head += header.first + ": " + header.second + "\r\n";
    head += "Content-Length: " + std::to_string(contentLength) + "\r\n\r\n";
    return head;
}

} // namespace

std::string FixtureRequest::header(const std::string& name) const
{
    // Header names are compared without regard to case, and the first of several with the same
    // name wins.
    for (const auto& header : headers)
        if (strcasecmp(header.first.c_str(), name.c_str()) == 0) return header.second;
    return "";
}

FixtureWebServer::FixtureWebServer()
{
    // A proxy set in the environment must never carry a test's requests away
    // from this machine.
    setenv("no_proxy", "127.0.0.1,localhost", 1);
    setenv("NO_PROXY", "127.0.0.1,localhost", 1);

    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The pipe is how the destructor wakes threads that wait in poll with no time limit.
    if (m_listener < 0 || pipe2(m_wake, O_CLOEXEC) != 0) throw std::runtime_error("FixtureWebServer: socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0; // the system picks a free port
    socklen_t length = sizeof address;
    if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(m_listener, 64) != 0 ||
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("FixtureWebServer: bind");
    m_port = ntohs(address.sin_port);
    // Bound but never set to listen, so connections to it are refused. Keeping the socket open
    // reserves the port, so no other program can start answering there.
    m_closedPort = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    address.sin_port = 0;
    length = sizeof address;
    if (m_closedPort < 0 || bind(m_closedPort, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(m_closedPort, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("FixtureWebServer: bind of the closed port");
    m_closedPortNumber = ntohs(address.sin_port);
    // Started last, since the thread uses the listener and the pipe at once.
    m_acceptor = std::thread(&FixtureWebServer::acceptLoop, this);
}

FixtureWebServer::~FixtureWebServer()
{
    // Set before the write, so a thread woken by the pipe already finds the flag.
    m_stopping = true;
    // Never read: every wait on the pipe wakes from now on.
    ssize_t written = write(m_wake[1], "x", 1);
    (void)written;
    // Joined first: once it has ended, no further connection can be added to the list taken below.
    m_acceptor.join();
    std::vector<std::thread> connections;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Taken out under the lock but joined without it, because the connection threads need the
        // same mutex to finish their work.
        connections.swap(m_connections);
    }
    for (std::thread& connection : connections) connection.join();
    // Closed only after the joins, as the threads were still using these descriptors.
    close(m_listener);
    close(m_closedPort);
    close(m_wake[0]);
    close(m_wake[1]);
}

std::string FixtureWebServer::url(const std::string& pathAndQuery) const
{
    return "http://" + hostAndPort() + pathAndQuery;
}

std::string FixtureWebServer::hostAndPort() const
{
    return "127.0.0.1:" + std::to_string(m_port);
}

void FixtureWebServer::respond(const std::string& path, const FixtureResponse& response)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A path has one kind of answer at a time. The file and handler entries must go, or
    // responseFor would still prefer them to this response.
    m_responses[path] = response;
    m_files.erase(path);
    m_handlers.erase(path);
}

void FixtureWebServer::handle(const std::string& path, FixtureHandler handler)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_handlers[path] = std::move(handler);
    m_responses.erase(path);
    m_files.erase(path);
}

void FixtureWebServer::page(const std::string& path, const std::string& body, const std::string& contentType)
{
    FixtureResponse response;
    response.headers = {{"Content-Type", contentType}};
    response.body = body;
    respond(path, response);
}

void FixtureWebServer::file(const std::string& path, const std::string& fileName, const std::string& contentType)
{
    // Must come first, because respond erases the path's file entry, and outside the lock, because
    // respond takes the same mutex. The stored page supplies the headers; responseFor fills in the
    // body from the file on each request, so later changes to the file show.
    page(path, "", contentType);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_files[path] = fileName;
}

void FixtureWebServer::status(const std::string& path, int status, const std::string& reason, const std::string& body)
{
    FixtureResponse response;
    response.status = status;
    response.reason = reason;
    response.body = body;
    respond(path, response);
}

void FixtureWebServer::redirect(const std::string& path, const std::string& location, int status)
{
    FixtureResponse response;
    response.status = status;
    response.reason = "Found";
    response.headers = {{"Location", location}};
    respond(path, response);
}

void FixtureWebServer::refuseConnection(const std::string& path)
{
    respond(path, refusedConnection());
}

FixtureResponse statusAnswer(int status, const char* reason)
{
    FixtureResponse response;
    response.status = status;
    response.reason = reason;
    return response;
}

// By the time a path is known the connection has already been accepted, so the refusal is reached
// by redirecting to the closed port. Only a client that follows redirects meets it. Status 307
// makes it repeat the same method and body there.
FixtureResponse FixtureWebServer::refusedConnection() const
{
    FixtureResponse response;
    response.status = 307;
    response.reason = "Temporary Redirect";
    response.headers = {{"Location", refusedUrl()}};
    return response;
}

std::string FixtureWebServer::refusedUrl(const std::string& pathAndQuery) const
{
    return "http://127.0.0.1:" + std::to_string(m_closedPortNumber) + pathAndQuery;
}

void FixtureWebServer::stall(const std::string& path)
{
    FixtureResponse response;
    response.kind = FixtureResponse::Kind::Stall;
    respond(path, response);
}

void FixtureWebServer::closeEarly(const std::string& path, const std::string& body)
{
    FixtureResponse response;
    response.kind = FixtureResponse::Kind::CloseEarly;
    // The length of the full body is announced but only half is sent: of 10 bytes the client gets
    // 5.
    response.body = body;
    respond(path, response);
}

void FixtureWebServer::trickle(const std::string& path, const std::string& body, std::chrono::milliseconds interval)
{
    FixtureResponse response;
    response.kind = FixtureResponse::Kind::Trickle;
    response.body = body;
    // The pause comes before each byte, so a body of 20 bytes at 50 ms takes about a second.
    response.interval = interval;
    respond(path, response);
}

void FixtureWebServer::raw(const std::string& path, const std::string& bytes)
{
    FixtureResponse response;
    response.kind = FixtureResponse::Kind::Raw;
    // Sent as it stands with nothing added, so the bytes must hold their own status line and
    // headers if the client is to see any.
    response.body = bytes;
    respond(path, response);
}

void FixtureWebServer::flood(const std::string& path, std::uint64_t bytes, const std::string& pattern)
{
    FixtureResponse response;
    response.kind = FixtureResponse::Kind::Flood;
    response.body = pattern;
    response.floodBytes = bytes;
    respond(path, response);
}

void FixtureWebServer::refuseBody(const std::string& path)
{
    FixtureResponse response;
    response.kind = FixtureResponse::Kind::RefuseBody;
    respond(path, response);
}

std::vector<FixtureRequest> FixtureWebServer::requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

int FixtureWebServer::connectionCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_connectionCount;
}

void FixtureWebServer::acceptLoop()
{
    while (waitReadable(m_listener, -1)) {
        int socket = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        // A connection can be gone again before it is accepted; the loop just waits for the next.
        if (socket < 0) continue;
        std::lock_guard<std::mutex> lock(m_mutex);
        int connection = ++m_connectionCount;
        // Finished threads stay in the list until the destructor joins them.
        m_connections.emplace_back(&FixtureWebServer::serveConnection, this, socket, connection);
    }
}

void FixtureWebServer::serveConnection(int socket, int connection)
{
    // Outlives the single request: bytes of the next one that arrive early are kept here for the
    // next round.
    std::string pending;
    FixtureRequest request;
    while (readRequest(socket, pending, request)) {
        request.connection = connection;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Recorded before the answer goes out, so a test that has received its answer is sure
            // to find the request.
            m_requests.push_back(request);
        }
        bool keepOpen = answer(socket, responseFor(request));
        if (!keepOpen || strcasecmp(request.header("Connection").c_str(), "close") == 0) break;
        // parseHead appends headers, so those of the last request would otherwise carry over into
        // the next.
        request = FixtureRequest();
    }
    close(socket);
}

// Returns false when the client hangs up, the head grows too long or the server stops. Bytes are
// gathered until the blank line, and what follows it is the start of the body. With a
// Content-Length of 5 and 9 bytes left over, 5 become the body and 4 stay in pending for the next
// request.
bool FixtureWebServer::readRequest(int socket, std::string& pending, FixtureRequest& request)
{
    size_t headEnd;
    while ((headEnd = pending.find("\r\n\r\n")) == std::string::npos) {
        if (pending.size() > MaxRequestHeader || !waitReadable(socket, -1)) return false;
        char buffer[4096];
        ssize_t count = recv(socket, buffer, sizeof buffer, 0);
        if (count <= 0) return false;
        pending.append(buffer, size_t(count));
    }
    parseHead(pending.substr(0, headEnd), request);
    pending.erase(0, headEnd + 4);
    // Returns with the body still unread, which the reset in answer depends on.
    if (refusesBody(request.path)) return true;
    // Without the header this converts an empty text to 0, and the request has no body.
    size_t bodyLength = std::strtoul(request.header("Content-Length").c_str(), nullptr, 10);
    while (pending.size() < bodyLength) {
        char buffer[4096];
        if (!waitReadable(socket, -1)) return false;
        ssize_t count = recv(socket, buffer, sizeof buffer, 0);
        if (count <= 0) return false;
        pending.append(buffer, size_t(count));
    }
    request.body = pending.substr(0, bodyLength);
    pending.erase(0, bodyLength);
    return true;
}

bool FixtureWebServer::refusesBody(const std::string& path) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_responses.find(path);
    return found != m_responses.end() && found->second.kind == FixtureResponse::Kind::RefuseBody;
}

FixtureResponse FixtureWebServer::responseFor(const FixtureRequest& request) const
{
    const std::string& path = request.path;
    std::unique_lock<std::mutex> lock(m_mutex);
    auto handler = m_handlers.find(path);
    if (handler != m_handlers.end()) {
        // Called without the lock, so a handler may set answers of its own.
        const FixtureHandler call = handler->second;
        lock.unlock();
        return call(request);
    }
    auto found = m_responses.find(path);
    if (found == m_responses.end()) {
        FixtureResponse notFound;
        notFound.status = 404;
        notFound.reason = "Not Found";
        notFound.body = "not found";
        return notFound;
    }
    FixtureResponse response = found->second;
    auto file = m_files.find(path);
    if (file != m_files.end()) {
        // A file that cannot be opened gives an empty body, not an error status.
        std::ifstream in(file->second, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        response.body = bytes.str();
    }
    return response;
}

// Returns true when the connection may serve another request.
bool FixtureWebServer::answer(int socket, const FixtureResponse& response)
{
    switch (response.kind) {
    case FixtureResponse::Kind::Answer:
        return sendAll(socket, statusHead(response, response.body.size()) + response.body);
    case FixtureResponse::Kind::Stall:
        // Until the client gives up (the socket reads as closed) or the server stops.
        while (waitReadable(socket, -1)) {
            char buffer[256];
            if (recv(socket, buffer, sizeof buffer, 0) <= 0) break;
        }
        return false;
    case FixtureResponse::Kind::CloseEarly:
        sendAll(socket, statusHead(response, response.body.size()) + response.body.substr(0, response.body.size() / 2));
        return false;
    case FixtureResponse::Kind::Trickle:
        if (!sendAll(socket, statusHead(response, response.body.size()))) return false;
        // The pause watches the wake pipe, so a long trickle ends promptly when the server stops.
        for (char byte : response.body)
            if (!pause(response.interval) || !sendAll(socket, std::string(1, byte))) return false;
        return true;
    case FixtureResponse::Kind::Raw:
        sendAll(socket, response.body);
        return false;
    case FixtureResponse::Kind::RefuseBody:
        // Closing with the body unread resets the connection under the sender.
        return false;
    case FixtureResponse::Kind::Flood:
        return sendFlood(socket, response);
    }
    return false;
}

// In pieces of a quarter megabyte, until the announced size has gone out or
// the client has hung up.
bool FixtureWebServer::sendFlood(int socket, const FixtureResponse& response)
{
    if (!sendAll(socket, statusHead(response, size_t(response.floodBytes)))) return false;
    // An empty pattern would never fill the piece below, so a single letter stands in for it.
    const std::string& pattern = response.body.empty() ? std::string(1, 'x') : response.body;
    std::string piece;
    while (piece.size() < (size_t(1) << 18)) piece += pattern;
    // The piece holds whole repeats of the pattern, so the pattern runs on unbroken across pieces.
    // With a pattern of one byte, 600000 bytes go out as 262144, 262144 and 75712.
    for (std::uint64_t left = response.floodBytes; left > 0;) {
        // Sending does not watch the wake pipe, so the flag is looked at between pieces.
        if (m_stopping) return false;
        const size_t count = size_t(std::min<std::uint64_t>(left, piece.size()));
        if (!sendAll(socket, count == piece.size() ? piece : piece.substr(0, count))) return false;
        left -= count;
    }
    return true;
}

bool FixtureWebServer::sendAll(int socket, const std::string& bytes)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        // The system may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write
        // to a closed connection into an error; otherwise SIGPIPE could end the whole test
        // program.
        ssize_t count = send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (count <= 0) return false;
        sent += size_t(count);
    }
    return true;
}

// Waits for the socket and the wake pipe together; -1 means without limit. A stopping server wins
// even when the socket has data, and a timeout also gives false.
bool FixtureWebServer::waitReadable(int socket, int timeoutMs)
{
    pollfd waits[2] = {{socket, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
    for (;;) {
        int ready = poll(waits, 2, timeoutMs);
        // A signal interrupted the wait, which starts over with the full timeout.
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || m_stopping || waits[1].revents) return false;
        // A hang-up or an error counts as readable too, and the recv that follows then reports it.
        return waits[0].revents != 0;
    }
}

// Sleeps for the interval; false when the server stops meanwhile.
bool FixtureWebServer::pause(std::chrono::milliseconds interval)
{
    pollfd wake = {m_wake[0], POLLIN, 0};
    int ready = poll(&wake, 1, int(interval.count()));
    // Zero means the time ran out with no wake-up, the one outcome after which sending goes on.
    return ready == 0 && !m_stopping;
}

} // namespace Korvel::Test
