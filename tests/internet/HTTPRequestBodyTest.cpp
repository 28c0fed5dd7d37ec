// Requests that carry a body: announced length, chunked writing, and the step
// each failure is reported under.
#include "foundation/Exception.h"
#include "internet/http/CurlHTTPClient.h"
#include "support/FailureText.h"
#include "support/FixtureWebServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <istream>
#include <sstream>
#include <streambuf>
#include <vector>

using namespace Korvel;
using Korvel::Test::FixtureRequest;
using Korvel::Test::FixtureWebServer;
using Korvel::Test::httpFailureOf;

namespace {

// length bytes of a repeating pattern, made as they are read and never held
// whole; every read's size is noted.
class GeneratedBody : public std::streambuf
{
public:
    explicit GeneratedBody(std::uint64_t length) : m_left(length) {}

    // Holds the sizes asked for, not the bytes delivered, which may be fewer at the end of the
    // stream.
    std::vector<std::streamsize> reads;

    // Byte i is i * 7 modulo 256: 0, 7, 14 and so on to 252 at index 36, then 3. As 7 and 256
    // share no factor, the pattern repeats only after 256 bytes, so a small shift or gap shows up
    // in a comparison.
    static std::string pattern(size_t length)
    {
        std::string bytes(length, '\0');
        for (size_t i = 0; i < length; ++i) bytes[i] = char(i * 7 % 256);
        return bytes;
    }

protected:
    // istream::read arrives here, which is where the reader's chunk size can be seen. The base
    // class then does the copying and asks for a refill whenever the buffer runs out.
    std::streamsize xsgetn(char* out, std::streamsize count) override
    {
        reads.push_back(count);
        return std::streambuf::xsgetn(out, count);
    }
    // Called when the buffer is used up. It makes at most 65536 bytes at a time, so even a 64 MiB
    // body needs just this one buffer.
    int_type underflow() override
    {
        if (m_left == 0) return traits_type::eof();
        const size_t piece = size_t(std::min<std::uint64_t>(m_left, sizeof m_buffer));
        // m_made is the position of the buffer's first byte in the whole body, which continues the
        // pattern across refills.
        for (size_t i = 0; i < piece; ++i) m_buffer[i] = char((m_made + i) * 7 % 256);
        m_made += piece;
        m_left -= piece;
        setg(m_buffer, m_buffer, m_buffer + piece);
        // to_int_type keeps a byte of value 255 distinct from the end-of-file value.
        return traits_type::to_int_type(m_buffer[0]);
    }

private:
    char m_buffer[65536];
    std::uint64_t m_left;
    std::uint64_t m_made = 0;
};

class HTTPRequestBodyTest : public testing::Test
{
protected:
    // The client is a plain member here, so it is taken online before each test instead of by a
    // helper.
    void SetUp() override { client.goOnline(); }
    URL url(const std::string& path) const { return URL(String(server.url(path))); }

    // Posts length bytes of the pattern; the stream holds only made bytes.
    std::vector<unsigned char> post(const std::string& path, std::uint64_t announced, std::uint64_t made)
    {
        GeneratedBody bytes(made);
        std::istream body(&bytes);
        // announced goes out as the length while the stream holds only the made bytes; passing
        // different values produces a body that ends too early.
        return client.sendHTTPRequest2(url(path), body, announced, "application/octet-stream");
    }

    FixtureWebServer server;
    CurlHTTPClient client;
};

} // namespace

TEST_F(HTTPRequestBodyTest, SendsTheBodyWithItsLengthInChunksAndAnswersTheResponse)
{
    server.page("/upload", "stored", "text/plain");
    // Built here rather than through post(), because the test looks at the recorded read sizes
    // afterwards.
    GeneratedBody bytes(3000);
    std::istream body(&bytes);
    const std::vector<unsigned char> answer =
        client.sendHTTPRequest2(url("/upload?as=csv"), body, 3000, "text/csv; charset=utf-8");

    EXPECT_EQ(std::string(answer.begin(), answer.end()), "stored");
    // 3000 = 1024 + 1024 + 952
    EXPECT_EQ(bytes.reads, (std::vector<std::streamsize>{1024, 1024, 952}));
    ASSERT_EQ(server.requests().size(), 1u);
    const FixtureRequest request = server.requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/upload?as=csv");
    EXPECT_EQ(request.header("Content-Length"), "3000");
    EXPECT_EQ(request.header("Content-Type"), "text/csv; charset=utf-8");
    // curl may add "Expect: 100-continue" to a larger upload on its own; an empty value here means
    // that the header was not sent.
    EXPECT_EQ(request.header("Expect"), "");
    EXPECT_EQ(request.body, GeneratedBody::pattern(3000));
}

TEST_F(HTTPRequestBodyTest, SendsAnEmptyBodyAndLeavesTheConnectionForPages)
{
    server.page("/ping", "pong");
    // A body of no bytes is still a POST with an announced length of 0, and its answer is returned
    // as usual.
    EXPECT_EQ(post("/ping", 0, 0), (std::vector<unsigned char>{'p', 'o', 'n', 'g'}));
    EXPECT_EQ(server.requests().back().header("Content-Length"), "0");

    // The same connection then reads pages again.
    EXPECT_EQ(client.getPage(url("/ping")), u"pong");
    EXPECT_EQ(server.requests().back().method, "GET");
    // Nothing of the earlier upload, neither its method nor its body, may carry over to the page
    // request.
    EXPECT_EQ(server.requests().back().body, "");
    EXPECT_EQ(server.connectionCount(), 1);
}

TEST_F(HTTPRequestBodyTest, NamesTheStepThatFailed)
{
    server.refuseBody("/refuse");
    server.raw("/hangup", "");
    server.page("/fine", "ok");
    // The cases follow the course of an upload: connecting, writing, reading the caller's stream
    // and waiting for the answer. Each prefix names the step at which the request broke off.
    const struct
    {
        const char* name;
        std::string address;
        std::uint64_t announced;
        std::uint64_t made;
        const char* prefix;
    } cases[] = {
        {"nobody listens", server.refusedUrl("/fine"), 10, 10,
         "Win32HTTPClient::sendHTTPRequest2 - HttpSendRequestEx 7"},
        // Far more than the connection's buffers hold before the reset arrives.
        {"the server resets before reading the body", server.url("/refuse"), 64 << 20, 64 << 20,
         "Win32HTTPClient::sendHTTPRequest2 - InternetWriteFile "},
        {"the stream ends before its announced length", server.url("/fine"), 5000, 4000,
         "Win32HTTPClient::sendHTTPRequest2 - written != toWrite "},
        {"the stream is empty", server.url("/fine"), 10, 0,
         "Win32HTTPClient::sendHTTPRequest2 - written != toWrite "},
        {"no answer after the whole body", server.url("/hangup"), 2048, 2048,
         "Win32HTTPClient::sendHTTPRequest2 - HttpEndRequest failed "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HTTPException e = httpFailureOf([&] {
            // A new stream for each case, since reading uses it up.
            GeneratedBody bytes(c.made);
            std::istream body(&bytes);
            client.sendHTTPRequest2(URL(String(c.address)), body, c.announced, "application/octet-stream");
        });
        EXPECT_EQ(e.code, 0);
        EXPECT_EQ(e.message.toUTF8().rfind(c.prefix, 0), 0u) << e.message.toUTF8();
    }
    // The stream that ended early says how far it got: 4000 = 3 x 1024 + 928.
    HTTPException e = httpFailureOf([&] { post("/fine", 5000, 4000); });
    EXPECT_NE(e.message.toUTF8().find("928 of 1024 bytes given, after 3072 of 5000"), std::string::npos)
        << e.message.toUTF8();
    // Each failure leaves the client usable.
    EXPECT_EQ(post("/fine", 10, 10), (std::vector<unsigned char>{'o', 'k'}));
}

TEST_F(HTTPRequestBodyTest, FailsWithTheStatusOfAnyAnswerButOKAndFollowsNoRedirect)
{
    server.status("/full", 413, "Payload Too Large", "no room");
    server.redirect("/moved", "/fine");
    server.page("/fine", "ok");
    HTTPException e = httpFailureOf([&] { post("/full", 100, 100); });
    EXPECT_EQ(e.code, 413);
    // The shared response step words its message with "GET" for uploads as well.
    EXPECT_EQ(e.message, u"Win32HTTPClient::getResponse - HTTP GET failed \nwith code: 413 and status: Payload Too Large");

    e = httpFailureOf([&] { post("/moved", 100, 100); });
    // getPage follows redirects, but an upload reports the 302 as a failure. The last recorded
    // path shows that "/fine" was never asked for.
    EXPECT_EQ(e.code, 302);
    EXPECT_EQ(server.requests().back().path, "/moved");
}
