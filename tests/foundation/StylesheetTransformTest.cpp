// A style sheet's transformation: its page, its version, and what it may not
// do: read another file, or replace a good page when it fails.
#include "foundation/Exception.h"
#include "foundation/xml/StylesheetTransform.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

// Wraps the body in a template for the document root. A null id leaves the attribute out
// altogether. Both texts go in unescaped, so the body must be well-formed XML by itself.
std::string stylesheet(const char* id, const std::string& body)
{
    return std::string("<xsl:stylesheet version=\"1.0\"") + (id ? std::string(" id=\"") + id + "\"" : "") +
           " xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"><xsl:output method=\"html\"/>"
           "<xsl:template match=\"/\">" + body + "</xsl:template></xsl:stylesheet>";
}

class StylesheetTransformTest : public testing::Test
{
protected:
    String file(const char* name, const std::string& text)
    {
        // The stream is a temporary and closes at the end of this statement, so the text is on
        // disk before the path is handed out. A second call with the same name overwrites the
        // file.
        std::ofstream(folder.file(name), std::ios::binary) << text;
        return String(folder.file(name));
    }

    TemporaryFolder folder;
};

} // namespace

TEST_F(StylesheetTransformTest, ThePageIsWhatTheStyleSheetMakesOfTheDocument)
{
    const StylesheetTransform transform(file("sheet.xsl", stylesheet("7", "<p><xsl:value-of select=\"/r/@a\"/></p>")));
    EXPECT_EQ(transform.version().toUTF8(), "7");
    const String page(folder.file("page.html"));
    transform.transformFile(file("doc.xml", "<r a=\"caf\xC3\xA9 &amp; tea\"/>"), page);
    // The parser turns the escaped ampersand into a plain one and the HTML output escapes it
    // again. Searching for the paragraph leaves room for whatever the serializer puts around it.
    EXPECT_NE(readFile(page.toUTF8()).find("<p>caf\xC3\xA9 &amp; tea</p>"), std::string::npos) << readFile(page.toUTF8());
    EXPECT_EQ(StylesheetTransform(file("plain.xsl", stylesheet(nullptr, "<p/>"))).version().toUTF8(), "");
}

TEST_F(StylesheetTransformTest, AFailureNamesTheFileAndLeavesTheEarlierPage)
{
    const std::string secret = folder.file("secret.txt");
    // The file really exists and can be read, so its text staying off the page cannot be put down
    // to a wrong path.
    std::ofstream(secret) << "secret";
    const String page(folder.file("page.html"));
    // Another file's text never reaches the page; a failure names its file
    // and leaves the page of the last good run.
    const struct
    {
        const char* name;
        std::string sheet;
        std::string document;
        // True means the run must throw. False allows either outcome: a page without the other
        // file's text, or an exception that passes the checks in the handler.
        bool fails;
        const char* named;
    } cases[] = {
        {"a document that is no XML", stylesheet("1", "<p/>"), "<r>", true, "doc.xml"},
        {"a style sheet reading another file",
         stylesheet("1", "<p><xsl:value-of select=\"document('" + secret + "')\"/></p>"), "<r/>", false,
         "sheet.xsl"},
        {"a document pulling in another file", stylesheet("1", "<p><xsl:value-of select=\"/r\"/></p>"),
         "<!DOCTYPE r [<!ENTITY s SYSTEM \"" + secret + "\">]><r>&s;</r>", false, "doc.xml"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round starts from a known page, so output left by the round before cannot pass for
        // this one's.
        std::ofstream(page.toUTF8(), std::ios::trunc) << "good";
        // Built outside the try block: these sheets must all load, even the one that reads another
        // file, and a failure is expected no earlier than the transformation.
        const StylesheetTransform transform(file("sheet.xsl", c.sheet));
        try {
            transform.transformFile(file("doc.xml", c.document), page);
            EXPECT_FALSE(c.fails);
            EXPECT_EQ(readFile(page.toUTF8()).find("secret"), std::string::npos) << readFile(page.toUTF8());
        } catch (const XMLException& e) {
            EXPECT_NE(e.message.toUTF8().find(c.named), std::string::npos) << e.message.toUTF8();
            EXPECT_EQ(readFile(page.toUTF8()), "good");
        }
    }
    // A sheet that is cut short or absent must fail in the constructor, before there is an object
    // to transform with.
    EXPECT_THROW(StylesheetTransform(file("broken.xsl", "<xsl:stylesheet")), XMLException);
    EXPECT_THROW(StylesheetTransform(String(folder.file("missing.xsl"))), XMLException);
}
