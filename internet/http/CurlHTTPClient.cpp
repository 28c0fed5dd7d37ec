#include "internet/http/CurlHTTPClient.h"

#include "foundation/Exception.h"
#include "foundation/PercentEncoding.h"
#include "internet/http/RequestCancellation.h"

#include <curl/curl.h>

#include <chrono>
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

HTTPException failure(const char* prefix, int number, const std::string& detail)
{
    std::string text = std::to_string(number);
    if (!detail.empty()) text += " (" + detail + ")";
    return HTTPException(String(prefix) + String(text), 0);
}

std::string curlDetail(int result, const char* errorBuffer)
{
    if (errorBuffer && errorBuffer[0]) return errorBuffer;
    return curl_easy_strerror(CURLcode(result));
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
    std::vector<unsigned char>* body = nullptr;
    curl_slist* headers = nullptr;
    // Of the latest response: after a redirect, the answer of the new location.
    long status = 0;
    std::string reason;
    Clock::time_point lastActivity = Clock::now();
    bool inactive = false;
    bool cancelled = false;
    char errorBuffer[CURL_ERROR_SIZE] = {0};

    ~Transfer() { curl_slist_free_all(headers); }

    void noteActivity() { lastActivity = Clock::now(); }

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
        size_t reasonStart = text.find(' ', codeStart + 1);
        if (reasonStart != std::string::npos) reason = text.substr(reasonStart + 1);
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
        auto silent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - transfer.lastActivity);
        if (silent.count() < ReceiveTimeoutMs) return 0;
        transfer.inactive = true;
        return 1;
    }
};

CurlHTTPClient::CurlHTTPClient() = default;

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

void CurlHTTPClient::fetch(const URL& url, const char* accept, std::vector<unsigned char>& body)
{
    Connection& connection = connect(url);
    Transfer transfer;
    body.reserve(InitialBodyCapacity);
    transfer.body = &body;
    transfer.headers = curl_slist_append(nullptr, (std::string("Accept: ") + accept).c_str());
    if (!transfer.headers) throw failure("Win32HTTPClient::getPage - HttpOpenRequest failed ", CURLE_OUT_OF_MEMORY, "");

    struct Detach
    {
        CURL* handle;
        // The handle outlives this request: it must not keep pointers into it.
        ~Detach()
        {
            curl_easy_setopt(handle, CURLOPT_HTTPHEADER, nullptr);
            curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, nullptr);
            curl_easy_setopt(handle, CURLOPT_WRITEDATA, nullptr);
            curl_easy_setopt(handle, CURLOPT_HEADERDATA, nullptr);
            curl_easy_setopt(handle, CURLOPT_XFERINFODATA, nullptr);
        }
    } detach{connection.handle};

    openRequest(connection, url, transfer);
    setTimeouts(connection);
    int result = sendHTTPRequest(connection);
    getResponse(transfer, result);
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
    std::string detail = transfer.cancelled ? "request cancelled"
                         : transfer.inactive
                             ? "no data received for " + std::to_string(ReceiveTimeoutMs / 1000) + " s"
                             : curlDetail(result, transfer.errorBuffer);
    // Before a 200 status line the request itself failed; after it, the body did.
    if (transfer.status == 200) throw failure("Win32HTTPClient::getResponse - InternetReadFile failed ", result, detail);
    throw failure("Win32HTTPClient::sendHTTPRequest - HttpSendRequestEx ", result, detail);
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
