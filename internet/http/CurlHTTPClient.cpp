#include "internet/http/CurlHTTPClient.h"

#include "foundation/Exception.h"
#include "foundation/PercentEncoding.h"
#include "internet/http/RequestCancellation.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>

namespace Korvel {

const char* const CurlHTTPClient::UserAgent = "BM Win32HTTPClient";

namespace {

typedef std::chrono::steady_clock Clock;

const size_t InitialBodyCapacity = 5120;
const char* const AllowedProtocols = "http,https";

// curl_global_init may run only once per process, and before any other thread
// uses curl; every client goes through here.
CURLcode initialiseCurlOnce()
{
    static std::once_flag once;
    static CURLcode result = CURLE_OK;
    std::call_once(once, [] { result = curl_global_init(CURL_GLOBAL_DEFAULT); });
    return result;
}

// reached: how far the request came (HTTPException::Reach); by default not
// to the site at all.
HTTPException failure(const char* prefix, int number, const std::string& detail,
                      HTTPException::Reach reached = HTTPException::Reach::NotReached)
{
    std::string text = std::to_string(number);
    if (!detail.empty()) text += " (" + detail + ")";
    return HTTPException(String(prefix) + String(text), 0, reached);
}

std::string curlDetail(int result, const char* errorBuffer)
{
    if (errorBuffer && errorBuffer[0]) return errorBuffer;
    return curl_easy_strerror(CURLcode(result));
}

// A positive whole number of milliseconds from the variable, or the default.
long millisecondsFrom(const char* variable, long fallback)
{
    const char* text = std::getenv(variable);
    if (!text || !*text) return fallback;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return *end == '\0' && value > 0 ? value : fallback;
}

std::string seconds(long milliseconds)
{
    std::ostringstream text;
    text << double(milliseconds) / 1000 << " s";
    return text.str();
}

std::string threadKey()
{
    std::ostringstream key;
    key << std::this_thread::get_id();
    return key.str();
}

} // namespace

// One curl handle, used by one thread only, for one host and port.
class CurlHTTPClient::Connection
{
public:
    Connection() : handle(curl_easy_init()) {}
    ~Connection()
    {
        if (handle) curl_easy_cleanup(handle);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    CURL* handle;
};

// The state of one request, reached by curl's callbacks.
struct CurlHTTPClient::Transfer
{
    explicit Transfer(const Limits& bounds) : limits(bounds) {}

    const Limits& limits;
    std::vector<unsigned char>* body = nullptr;
    curl_slist* headers = nullptr;
    // Of the latest response: after a redirect, the answer of the new location.
    long status = 0;
    std::string reason;
    const Clock::time_point started = Clock::now();
    Clock::time_point lastActivity = started;
    bool inactive = false;
    bool overTime = false;
    bool tooLarge = false;
    bool cancelled = false;
    // The latest request went out on a connection made (or kept): the site
    // took it. A redirect's answer leaves the next request not yet sent.
    bool requestSent = false;
    char errorBuffer[CURL_ERROR_SIZE] = {0};

    ~Transfer() { curl_slist_free_all(headers); }

    void noteActivity() { lastActivity = Clock::now(); }

    // How far a failed transfer came. A time-out of a request the site took
    // says nothing of the site's other pages; a redirect the site answered
    // with that leads nowhere (round in a loop, to another protocol, to no
    // address) is its answer about this request. A connection that could not
    // be made, to the site or to where it sent the request, or a transfer
    // broken off, fails every page alike.
    HTTPException::Reach reach(int result) const
    {
        using Reach = HTTPException::Reach;
        if (cancelled) return Reach::NotReached;
        if (tooLarge) return Reach::Answered;
        if (inactive || overTime || result == CURLE_OPERATION_TIMEDOUT)
            return requestSent ? Reach::TimedOut : Reach::NotReached;
        const bool redirected = status >= 300 && status < 400;
        const bool leadsNowhere = result == CURLE_TOO_MANY_REDIRECTS || result == CURLE_UNSUPPORTED_PROTOCOL ||
                                  result == CURLE_URL_MALFORMAT;
        return redirected && leadsNowhere ? Reach::Answered : Reach::NotReached;
    }

    std::string failureDetail(int result) const
    {
        if (cancelled) return "request cancelled";
        if (inactive) return "no data received for " + seconds(limits.receiveTimeoutMs);
        if (overTime) return "no whole answer within " + seconds(limits.requestTimeLimitMs);
        if (tooLarge) return "page larger than " + std::to_string(limits.pageBytes) + " bytes";
        return curlDetail(result, errorBuffer);
    }

    // A status line ("HTTP/1.1 404 Not Found") starts a response; others are headers.
    void readHeaderLine(const char* line, size_t length)
    {
        noteActivity();
        std::string text(line, length);
        if (text.compare(0, 5, "HTTP/") != 0) return;
        while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
        size_t codeStart = text.find(' ');
        status = 0;
        reason.clear();
        if (codeStart == std::string::npos) return;
        status = std::strtol(text.c_str() + codeStart + 1, nullptr, 10);
        if (status >= 300 && status < 400) requestSent = false;
        size_t reasonStart = text.find(' ', codeStart + 1);
        if (reasonStart != std::string::npos) reason = text.substr(reasonStart + 1);
    }

    // Called with the connection made, just before the request goes out.
    static int onRequestReady(void* self, char*, char*, int, int)
    {
        static_cast<Transfer*>(self)->requestSent = true;
        return CURL_PREREQFUNC_OK;
    }

    static size_t onHeader(char* data, size_t size, size_t count, void* self)
    {
        static_cast<Transfer*>(self)->readHeaderLine(data, size * count);
        return size * count;
    }

    // Only a 200 answer's body is kept. The body of a redirect is passed over; the
    // body of any other answer is not read at all: returning short stops curl.
    static size_t onBody(char* data, size_t size, size_t count, void* self)
    {
        Transfer& transfer = *static_cast<Transfer*>(self);
        transfer.noteActivity();
        size_t length = size * count;
        if (transfer.status >= 300 && transfer.status < 400) return length;
        if (transfer.status != 200) return 0;
        if (length > transfer.limits.pageBytes - std::min(transfer.body->size(), transfer.limits.pageBytes)) {
            transfer.tooLarge = true;
            return 0;
        }
        transfer.body->insert(transfer.body->end(), data, data + length);
        return length;
    }

    // Called about once a second even while nothing arrives: the receive time-out
    // counts from the last data, like a socket's receive time-out.
    static int onProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        Transfer& transfer = *static_cast<Transfer*>(self);
        if (RequestCancellation::requested()) {
            transfer.cancelled = true;
            return 1;
        }
        const Clock::time_point now = Clock::now();
        if (millisecondsBetween(transfer.lastActivity, now) >= transfer.limits.receiveTimeoutMs)
            transfer.inactive = true;
        else if (millisecondsBetween(transfer.started, now) >= transfer.limits.requestTimeLimitMs)
            transfer.overTime = true;
        return transfer.inactive || transfer.overTime ? 1 : 0;
    }

    static long millisecondsBetween(Clock::time_point from, Clock::time_point to)
    {
        return long(std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count());
    }
};

CurlHTTPClient::Limits CurlHTTPClient::Limits::fromEnvironment()
{
    Limits limits;
    limits.receiveTimeoutMs = millisecondsFrom("KORVEL_HTTP_RECEIVE_TIMEOUT_MS", limits.receiveTimeoutMs);
    limits.requestTimeLimitMs = millisecondsFrom("KORVEL_HTTP_TIME_LIMIT_MS", limits.requestTimeLimitMs);
    return limits;
}

CurlHTTPClient::CurlHTTPClient() : CurlHTTPClient(Limits::fromEnvironment()) {}

CurlHTTPClient::CurlHTTPClient(const Limits& limits) : m_limits(limits) {}

CurlHTTPClient::~CurlHTTPClient() = default;

void CurlHTTPClient::goOnline()
{
    CURLcode result = initialiseCurlOnce();
    if (result != CURLE_OK)
        throw failure("Win32HTTPClient::goOnline - InternetAttemptConnect failed ", result, curl_easy_strerror(result));
    m_online = true;
}

String CurlHTTPClient::getPage(const URL& url)
{
    std::vector<unsigned char> body;
    fetch(url, "text/html", body);
    // The page ends at its first NUL byte.
    body.push_back(0);
    return String(reinterpret_cast<const char*>(body.data()));
}

void CurlHTTPClient::getPage(const URL& url, std::vector<unsigned char>& bytes)
{
    std::vector<unsigned char> body;
    fetch(url, "ummm", body);
    bytes.swap(body);
}

// Every request leaves the long-lived handle without pointers into the
// request's own state once it ends, however it ends.
class CurlHTTPClient::RequestScope
{
public:
    explicit RequestScope(CURL* handle) : m_handle(handle) {}
    ~RequestScope()
    {
        curl_easy_setopt(m_handle, CURLOPT_HTTPHEADER, nullptr);
        curl_easy_setopt(m_handle, CURLOPT_ERRORBUFFER, nullptr);
        curl_easy_setopt(m_handle, CURLOPT_WRITEDATA, nullptr);
        curl_easy_setopt(m_handle, CURLOPT_HEADERDATA, nullptr);
        curl_easy_setopt(m_handle, CURLOPT_XFERINFODATA, nullptr);
        curl_easy_setopt(m_handle, CURLOPT_READDATA, nullptr);
    }
    RequestScope(const RequestScope&) = delete;
    RequestScope& operator=(const RequestScope&) = delete;

private:
    CURL* m_handle;
};

// The body of a request as curl asks for it: a chunk at a time from the
// caller's stream, which must give every byte it announced.
struct CurlHTTPClient::Upload
{
    std::istream* source = nullptr;
    std::uint64_t length = 0;
    std::uint64_t handed = 0;
    // A chunk the stream gave short: how much was asked for and how much came.
    bool cutShort = false;
    size_t toWrite = 0;
    size_t written = 0;

    static size_t onRead(char* buffer, size_t size, size_t count, void* self)
    {
        Upload& upload = *static_cast<Upload*>(self);
        const std::uint64_t left = upload.length - upload.handed;
        const size_t chunk = size_t(std::min<std::uint64_t>({ChunkBytes, left, std::uint64_t(size * count)}));
        if (chunk == 0) return 0;
        upload.source->read(buffer, std::streamsize(chunk));
        const size_t got = size_t(upload.source->gcount());
        if (got != chunk) {
            upload.cutShort = true;
            upload.toWrite = chunk;
            upload.written = got;
            return CURL_READFUNC_ABORT;
        }
        upload.handed += got;
        return got;
    }
};

void CurlHTTPClient::fetch(const URL& url, const char* accept, std::vector<unsigned char>& body)
{
    Connection& connection = connect(url);
    Transfer transfer(m_limits);
    body.reserve(InitialBodyCapacity);
    transfer.body = &body;
    transfer.headers = curl_slist_append(nullptr, (std::string("Accept: ") + accept).c_str());
    if (!transfer.headers) throw failure("Win32HTTPClient::getPage - HttpOpenRequest failed ", CURLE_OUT_OF_MEMORY, "");

    RequestScope scope(connection.handle);
    openRequest(connection, url, transfer);
    setTimeouts(connection);
    int result = sendHTTPRequest(connection);
    getResponse(transfer, result);
}

std::vector<unsigned char> CurlHTTPClient::sendHTTPRequest2(const URL& url, std::istream& body, std::uint64_t length,
                                                            const std::string& contentType)
{
    const char* const openFailed = "Win32HTTPClient::sendHTTPRequest2 - HttpSendRequestEx ";
    Connection& connection = connect(url);
    std::vector<unsigned char> answer;
    Transfer transfer(m_limits);
    transfer.body = &answer;
    // No "Expect: 100-continue": the body follows the head at once.
    for (const std::string& header : {"Content-Type: " + contentType, std::string("Expect:")}) {
        curl_slist* extended = curl_slist_append(transfer.headers, header.c_str());
        if (!extended) throw failure(openFailed, CURLE_OUT_OF_MEMORY, "");
        transfer.headers = extended;
    }
    Upload upload;
    upload.source = &body;
    upload.length = length;

    RequestScope scope(connection.handle);
    openRequest(connection, url, transfer);
    CURL* handle = connection.handle;
    CURLcode result = CURLE_OK;
    for (CURLcode outcome : {curl_easy_setopt(handle, CURLOPT_POST, 1L),
                             curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(length)),
                             curl_easy_setopt(handle, CURLOPT_READFUNCTION, &Upload::onRead),
                             curl_easy_setopt(handle, CURLOPT_READDATA, &upload),
                             // A redirect would need the body again, which a stream cannot give.
                             curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L)}) {
        if (result == CURLE_OK) result = outcome;
    }
    if (result != CURLE_OK) throw failure(openFailed, result, curl_easy_strerror(result));
    setTimeouts(connection);
    const int performed = sendHTTPRequest(connection);
    checkUpload(connection, transfer, upload, performed);
    getResponse(transfer, performed);
    return answer;
}

// Which step of sending a body failed: before any of it went out, while it
// went out, when the caller's stream ran dry, or after all of it was sent.
void CurlHTTPClient::checkUpload(Connection& connection, const Transfer& transfer, const Upload& upload, int result)
{
    if (upload.cutShort)
        throw failure("Win32HTTPClient::sendHTTPRequest2 - written != toWrite ", result,
                      std::to_string(upload.written) + " of " + std::to_string(upload.toWrite) +
                          " bytes given, after " + std::to_string(upload.handed) + " of " +
                          std::to_string(upload.length));
    // An answer other than 200 is the status's failure, whatever was sent.
    if (result == CURLE_OK || (transfer.status != 0 && transfer.status != 200)) return;
    long headBytes = 0;
    curl_off_t sent = 0;
    curl_easy_getinfo(connection.handle, CURLINFO_REQUEST_SIZE, &headBytes);
    curl_easy_getinfo(connection.handle, CURLINFO_SIZE_UPLOAD_T, &sent);
    const std::string detail = transfer.failureDetail(result);
    if (headBytes <= 0) throw failure("Win32HTTPClient::sendHTTPRequest2 - HttpSendRequestEx ", result, detail);
    if (sent < 0 || std::uint64_t(sent) < upload.length)
        throw failure("Win32HTTPClient::sendHTTPRequest2 - InternetWriteFile ", result, detail);
    throw failure("Win32HTTPClient::sendHTTPRequest2 - HttpEndRequest failed ", result, detail);
}

CurlHTTPClient::Connection& CurlHTTPClient::connect(const URL& url)
{
    if (!m_online)
        throw failure("Win32HTTPClient::connect - InternetConnect failed : ", CURLE_FAILED_INIT,
                      "the client is not online");
    std::string key = threadKey() + " " + url.host().toUTF8() + ":" + std::to_string(url.port) +
                      (url.isSecure() ? " https" : " http");
    std::lock_guard<std::mutex> lock(m_connectionsMutex);
    std::unique_ptr<Connection>& entry = m_connections[key];
    if (!entry) entry = std::make_unique<Connection>();
    if (!entry->handle) {
        m_connections.erase(key);
        throw failure("Win32HTTPClient::connect - InternetConnect failed : ", CURLE_FAILED_INIT, "curl_easy_init");
    }
    return *entry;
}

void CurlHTTPClient::openRequest(Connection& connection, const URL& url, Transfer& transfer)
{
    CURL* handle = connection.handle;
    std::string address = curlAddress(url);
    CURLcode result = CURLE_OK;
    auto set = [&result](CURLcode outcome) {
        if (result == CURLE_OK) result = outcome;
    };
    set(curl_easy_setopt(handle, CURLOPT_URL, address.c_str()));
    set(curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L));
    set(curl_easy_setopt(handle, CURLOPT_USERAGENT, UserAgent));
    set(curl_easy_setopt(handle, CURLOPT_HTTPHEADER, transfer.headers));
    set(curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, AllowedProtocols));
    set(curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, AllowedProtocols));
    set(curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L));
    set(curl_easy_setopt(handle, CURLOPT_MAXREDIRS, MaxRedirects));
    // The path goes out as written: no squashing of "/../".
    set(curl_easy_setopt(handle, CURLOPT_PATH_AS_IS, 1L));
    set(curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L));
    set(curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L));
    // Several threads use curl at once: no signals for time-outs.
    set(curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L));
    set(curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, transfer.errorBuffer));
    set(curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &Transfer::onHeader));
    set(curl_easy_setopt(handle, CURLOPT_HEADERDATA, &transfer));
    set(curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &Transfer::onBody));
    set(curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer));
    set(curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &Transfer::onProgress));
    set(curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer));
    set(curl_easy_setopt(handle, CURLOPT_PREREQFUNCTION, &Transfer::onRequestReady));
    set(curl_easy_setopt(handle, CURLOPT_PREREQDATA, &transfer));
    if (result != CURLE_OK)
        throw failure("Win32HTTPClient::getPage - HttpOpenRequest failed ", result, curl_easy_strerror(result));
}

void CurlHTTPClient::setTimeouts(Connection& connection)
{
    CURLcode result = curl_easy_setopt(connection.handle, CURLOPT_CONNECTTIMEOUT_MS, ConnectTimeoutMs);
    if (result != CURLE_OK)
        throw failure("Win32HTTPClient::setTimeouts - InternetSetOption conn timeout ", result,
                      curl_easy_strerror(result));
    // The receive time-out is watched by the progress callback.
    result = curl_easy_setopt(connection.handle, CURLOPT_NOPROGRESS, 0L);
    if (result != CURLE_OK)
        throw failure("Win32HTTPClient::setTimeouts - InternetSetOption recv timeout ", result,
                      curl_easy_strerror(result));
}

int CurlHTTPClient::sendHTTPRequest(Connection& connection)
{
    return curl_easy_perform(connection.handle);
}

void CurlHTTPClient::getResponse(const Transfer& transfer, int result)
{
    bool answered = transfer.status != 0;
    bool redirectFailed = result != CURLE_OK && transfer.status >= 300 && transfer.status < 400;
    if (answered && transfer.status != 200 && !redirectFailed) {
        std::string message = "Win32HTTPClient::getResponse - HTTP GET failed \nwith code: " +
                              std::to_string(transfer.status);
        if (!transfer.reason.empty()) message += " and status: " + transfer.reason;
        throw HTTPException(String(message), int(transfer.status));
    }
    if (result == CURLE_OK) return;
    const std::string detail = transfer.failureDetail(result);
    // Before a 200 status line the request itself failed (a redirect that
    // led nowhere among them, which the site answered); after it, the body did.
    if (transfer.status == 200)
        throw failure("Win32HTTPClient::getResponse - InternetReadFile failed ", result, detail, transfer.reach(result));
    throw failure("Win32HTTPClient::sendHTTPRequest - HttpSendRequestEx ", result, detail, transfer.reach(result));
}

std::string CurlHTTPClient::curlAddress(const URL& url)
{
    std::string address = url.isSecure() ? "https://" : "http://";
    address += url.host().toUTF8() + ":" + std::to_string(url.port);
    for (unsigned char byte : url.path().toUTF8()) {
        if (byte > 0x20 && byte < 0x7F) {
            address += char(byte);
        } else {
            appendPercentEscape(address, byte);
        }
    }
    return address;
}

} // namespace Korvel
