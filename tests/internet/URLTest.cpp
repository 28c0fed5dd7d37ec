/*
 * Checks how URL takes a text apart into host, port, path and secure flag, which texts it refuses,
 * and that copies are independent. The splitting cases are one table, each row giving a text and
 * the parts expected of it. Refusal comes from the constructor as an HTTPException, so a URL that
 * exists has a host.
 */
#include "foundation/Exception.h"
#include "internet/http/URL.h"

#include <gtest/gtest.h>

using namespace Korvel;

TEST(URL, SplitsHostPortAndPath)
{
    // Without a port in the text, http or no scheme gives 80, https in either case gives 443, and
    // another scheme such as x gives 0. A ':' with no digits after it also gives 0, not the
    // default. A missing path becomes "/", and the host keeps its capitals.
    const struct { const char16_t* text; const char16_t* host; uint32_t port; const char16_t* path; bool secure; } cases[] = {
        {u"http://finance.example.com/q?s=BHP.AX&f=l1", u"finance.example.com", 80, u"/q?s=BHP.AX&f=l1", false},
        {u"finance.example.com/q", u"finance.example.com", 80, u"/q", false},
        {u"finance.example.com", u"finance.example.com", 80, u"/", false},
        {u"http://Host.Example", u"Host.Example", 80, u"/", false},
        {u"host/", u"host", 80, u"/", false},
        {u"host:8080", u"host", 8080, u"/", false},
        {u"host:8080/", u"host", 8080, u"/", false},
        {u"127.0.0.1:8080/a/b?c=d", u"127.0.0.1", 8080, u"/a/b?c=d", false},
        // The port is read leniently: commas dropped, digits up to the first other character.
        {u"host:1,234/x", u"host", 1234, u"/x", false},
        {u"host:81abc/x", u"host", 81, u"/x", false},
        {u"host:/x", u"host", 0, u"/x", false},
        // '\' ends host or port like '/'; later ones stay in the path.
        {u"host\\dir\\file", u"host", 80, u"/dir\\file", false},
        {u"host:81\\p", u"host", 81, u"/p", false},
        // Only the first "://" counts; what stands before it is the scheme.
        {u"x://y://z", u"y", 0, u"//z", false},
        // A ':' or '\' in the path never cuts the host short.
        {u"http://host/chart?at=10:30", u"host", 80, u"/chart?at=10:30", false},
        {u"host/a\\b:c", u"host", 80, u"/a\\b:c", false},
        {u"https://secure.example.com/p", u"secure.example.com", 443, u"/p", true},
        {u"HTTPS://secure.example.com:8443", u"secure.example.com", 8443, u"/", true},
    };
    for (const auto& c : cases) {
        URL url{String(c.text)};
        SCOPED_TRACE(String(c.text).toUTF8());
        EXPECT_EQ(url.host(), String(c.host));
        EXPECT_EQ(url.port, c.port);
        EXPECT_EQ(url.path(), String(c.path));
        EXPECT_EQ(url.isSecure(), c.secure);
        // The whole text is kept as given, even where the path was changed: host\dir\file still
        // reads back with its first '\'.
        EXPECT_EQ(url.text(), String(c.text));
    }
}

TEST(URL, RefusesTextsWithoutHost)
{
    // In each of these the host is empty: nothing stands before the first '/', '\' or ':' once the
    // scheme is taken off.
    for (const char16_t* text : {u"", u"http://", u"/path", u"http://:8080/p", u"\\x", u"https:///p"}) {
        try {
            URL url{String(text)};
            // Not fatal, so the remaining texts are still tried.
            ADD_FAILURE() << "accepted " << String(text).toUTF8();
        } catch (const HTTPException& e) {
            EXPECT_EQ(e.message, u"URL::URL - no host found ");
            EXPECT_EQ(e.code, 0);
        }
    }
}

TEST(URL, IsAValueType)
{
    URL original{String(u"host:81/p")};
    URL copy = original;
    // Assigning over the copy replaces all its parts, the port going from 81 to the default 80,
    // while the original keeps its host.
    copy = URL{String(u"other/q")};
    EXPECT_EQ(original.host(), u"host");
    EXPECT_EQ(copy.host(), u"other");
    EXPECT_EQ(copy.port, 80u);
}
