#pragma once

#include "internet/http/HTTPClient.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace Korvel {

// The HTTP client on libcurl. "http://" is spoken as HTTP and "https://" as HTTPS
// with the server's certificate verified; up to five redirects within HTTP(S)
// are followed; the proxy comes from the environment (http_proxy, https_proxy,
// no_proxy). Failure texts keep the names the rest of the system and its users
// know ("Win32HTTPClient::...").
//
// One client serves several threads at once. Each thread gets curl handles of its
// own, one per host and port, kept for the client's life so that its connection
// to that host is reused; no handle is ever used by two threads.
class CurlHTTPClient : public HTTPClient
{
public:
    static const char* const UserAgent;
    static constexpr long ConnectTimeoutMs = 10000;
    // A request fails after this long without any data arriving.
    static constexpr long ReceiveTimeoutMs = 10000;
    // However steadily data comes, a request fails after this long in all:
    // a site that drips a byte at a time cannot hold a caller for good.
    static constexpr long RequestTimeLimitMs = 30000;
    // A body longer than this fails as soon as it passes the bound, long
    // before it could fill the memory or hold the reader for long: a history
    // page is some tens of kilobytes, the heaviest quote page a megabyte or two.
    static constexpr std::size_t PageLimitBytes = std::size_t(8) << 20;
    static constexpr long MaxRedirects = 5;
    // The body of a request is written in pieces of this size.
    static constexpr size_t ChunkBytes = 1024;

    // The bounds every request of a client keeps.
    struct Limits
    {
        long receiveTimeoutMs = ReceiveTimeoutMs;
        long requestTimeLimitMs = RequestTimeLimitMs;
        std::size_t pageBytes = PageLimitBytes;

        // The defaults, each replaced by a whole number of milliseconds in
        // KORVEL_HTTP_RECEIVE_TIMEOUT_MS or KORVEL_HTTP_TIME_LIMIT_MS, so that
        // a trial of the whole program against a slow site ends in seconds.
        static Limits fromEnvironment();
    };

    CurlHTTPClient();
    explicit CurlHTTPClient(const Limits& limits);
    ~CurlHTTPClient() override;
    CurlHTTPClient(const CurlHTTPClient&) = delete;
    CurlHTTPClient& operator=(const CurlHTTPClient&) = delete;

    void goOnline() override;
    String getPage(const URL& url) override;
    void getPage(const URL& url, std::vector<unsigned char>& bytes) override;

    // Sends length bytes read from the body as a POST of that content type to
    // the URL, the length announced before the body, which is written in
    // chunks of ChunkBytes; answers the response's body. Redirects are not
    // followed. Each failure names the step it happened in: the request not
    // sent ("HttpSendRequestEx"), the body not written ("InternetWriteFile"),
    // the body ending before its announced length ("written != toWrite"), the
    // answer not received ("HttpEndRequest failed"). An answer other than 200
    // fails as a page does, with its status.
    std::vector<unsigned char> sendHTTPRequest2(const URL& url, std::istream& body, std::uint64_t length,
                                                const std::string& contentType);

    // The address handed to curl: scheme, host, port and the path with every byte
    // curl would refuse (blanks, control bytes, bytes above 0x7E) percent-encoded.
    static std::string curlAddress(const URL& url);

private:
    class Connection;
    struct Transfer;
    struct Upload;
    class RequestScope;

    void fetch(const URL& url, const char* accept, std::vector<unsigned char>& body);
    Connection& connect(const URL& url);
    void openRequest(Connection& connection, const URL& url, Transfer& transfer);
    void setTimeouts(Connection& connection);
    int sendHTTPRequest(Connection& connection);
    void getResponse(const Transfer& transfer, int result);
    void checkUpload(Connection& connection, const Transfer& transfer, const Upload& upload, int result);

    const Limits m_limits;
    std::atomic<bool> m_online{false};
    std::mutex m_connectionsMutex;
    // Key: the calling thread, then host ":" port and the scheme.
    std::map<std::string, std::unique_ptr<Connection>> m_connections;
};

} // namespace Korvel
