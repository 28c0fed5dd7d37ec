// Reading documents into element trees and writing trees back as documents.
#include "TestElements.h"

#include "foundation/Constants.h"
#include "foundation/Exception.h"
#include "support/HostileXMLDocuments.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <xercesc/sax/InputSource.hpp>
#include <xercesc/util/BinInputStream.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

// A portfolio records file holding only split adjustments.
class SplitsFile : public XMLElement
{
public:
    // Has the same tag as RecordsRoot but requires neither a version nor a sale, so it can be
    // written with nothing but splits, or empty.
    SplitsFile() : XMLElement(portfoliosTag)
    {
        registerSubElementList(splitAdjustmentTag, u"Splits", SplitRecord::create, false);
    }
};

// Opens the output of both encode and encodeWithStylesheet, so the expected texts of both are
// built on it.
const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// Gives the whole document, with XML declaration and doctype, where written gives the element's
// markup alone.
std::string encoded(XMLElement& root)
{
    std::ostringstream out;
    root.encode(recordsDtdName, out);
    return out.str();
}

// The message of the XMLException a read throws, in UTF-8 so that a failure shows it readably.
std::string readFailure(XMLElement& root, const std::string& document)
{
    // An exception that is not an XMLException leaves this function and fails the test, so it
    // cannot be mistaken for an ordinary refusal.
    try {
        root.decodeBuffer(document.c_str());
    } catch (const XMLException& e) {
        return e.message.toUTF8();
    }
    return "no exception";
}

// Asks a second, independent parser whether the document is well formed. It does not validate
// against the DTD, and --nonet keeps it off the network. The path stands in single quotes for the
// shell. The answer is also false when xmllint is not installed, so the tests that use this need
// the tool.
bool xmllintAccepts(const std::string& document)
{
    TemporaryFolder folder;
    writeFile(folder.file("doc.xml"), document);
    const std::string command = "xmllint --noout --nonet '" + folder.file("doc.xml") + "' 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

// Takes the first child of the slot, which must exist. Slots with a default child have one from
// construction, while optional slots and lists have one only after it was added or read.
String textOf(const XMLElement& parent, const char16_t* referenceName)
{
    return parent.subElement(referenceName, 0)->value();
}

} // namespace

// ---------------------------------------------------------------- writing

TEST(XMLElementWriting, WorkedExampleByteForByte)
{
    SplitsFile file;
    // addSubElement returns the child it was given, now part of the tree, so the record can be
    // filled in after it was added.
    XMLElement* split = file.addSubElement(SplitRecord::create(), u"Splits");
    split->subElement(u"StartDate", 0)->setValue(u"5/3/2007");
    split->subElement(u"Factor", 0)->setValue(u"2");
    const std::string expected = declaration + "<!DOCTYPE Portfolios SYSTEM \"Korvel Records.dtd\">\n"
                                 "<Portfolios><SplitAdjustment><Date>5/3/2007</Date><Constant>2</Constant>"
                                 "</SplitAdjustment></Portfolios>";
    const std::string document = encoded(file);
    EXPECT_EQ(document, expected);
    EXPECT_TRUE(xmllintAccepts(document));

    SaleRecord sale;
    sale.addSubElement(TextLeaf::create(), u"Note")->setValue(u"A&B");
    EXPECT_EQ(written(sale), "<SellEvent><Date/><Date/><String>A&amp;B</String></SellEvent>");
    // An element with a registered list writes a start and an end tag even when the list is empty,
    // while the empty Date leaves above shrink to a single empty tag.
    EmptyRecord empty;
    EXPECT_EQ(written(empty), "<HeldShares></HeldShares>");
}

TEST(XMLElementWriting, StylesheetHeaderInPlaceOfTheDoctype)
{
    EmptyRecord report;
    std::ostringstream out;
    report.encodeWithStylesheet(u"/home/u/Report/Korvel Report.xsl", out);
    EXPECT_EQ(out.str(), declaration + "<?xml-stylesheet type='text/xsl' href='file:///home/u/Report/Korvel%20"
                                       "Report.xsl'?>\n<HeldShares></HeldShares>");
    // Nothing in a folder's name can end the address or the instruction.
    std::ostringstream odd;
    report.encodeWithStylesheet(u"/home/o'neil/R\u00e9ports #1?/Korvel Report.xsl", odd);
    EXPECT_EQ(odd.str(), declaration + "<?xml-stylesheet type='text/xsl' href='file:///home/o%27neil/R%C3%A9ports%20"
                                       "%231%3F/Korvel%20Report.xsl'?>\n<HeldShares></HeldShares>");
}

TEST(XMLElementWriting, SafeTextsAreWrittenAsTheyStandUnlessTheyCouldBeMarkup)
{
    // A text not marked unsafe is written as it stands unless it holds an ampersand, a less-than
    // sign or the sequence ]]>. Once one of these occurs the whole text is escaped, not just that
    // character: in A&B's the apostrophe is replaced too, though in it's it stays. A greater-than
    // sign by itself does not trigger this. A text marked unsafe has its markup characters escaped
    // in every case.
    const struct
    {
        const char16_t* text;
        const char* safe;
        const char* unsafe;
    } cases[] = {
        {u"it's", "it's", "it&apos;s"},
        {u"say \"hi\"", "say \"hi\"", "say &quot;hi&quot;"},
        {u"a > b", "a > b", "a &gt; b"},
        {u"A&B's", "A&amp;B&apos;s", "A&amp;B&apos;s"},
        {u"a<b", "a&lt;b", "a&lt;b"},
        {u"x]]>y", "x]]&gt;y", "x]]&gt;y"},
        {u"plain", "plain", "plain"},
    };
    for (const auto& c : cases) {
        RecordsRoot root;
        root.addSubElement(TextLeaf::create(), u"Name")->setValue(c.text);
        // The constructor of SaleRecord marks Note as unsafe, so the same text goes through the
        // other branch here.
        SaleRecord sale;
        sale.addSubElement(TextLeaf::create(), u"Note")->setValue(c.text);
        // Writes the Name child by itself, since the root has neither a version nor a sale and
        // would throw.
        EXPECT_EQ(written(*root.subElement(u"Name", 0)), std::string("<String>") + c.safe + "</String>");
        EXPECT_EQ(written(sale), std::string("<SellEvent><Date/><Date/><String>") + c.unsafe + "</String></SellEvent>");
    }
}

TEST(XMLElementWriting, AttributeValuesFollowTheSameRule)
{
    // Attribute values stand in double quotes, so here a double quote triggers the escaping as
    // well, which it does not do in element text. The apostrophe and the greater-than sign in the
    // first case still stay as they are when the attribute is not marked.
    const struct
    {
        const char16_t* value;
        const char* safe;
        const char* unsafe;
    } cases[] = {
        {u"it's > 1", "it's > 1", "it&apos;s &gt; 1"},
        {u"a\"b", "a&quot;b", "a&quot;b"},
        {u"a&b", "a&amp;b", "a&amp;b"},
        {u"<", "&lt;", "&lt;"},
    };
    for (const auto& c : cases) {
        TextLeaf leaf;
        leaf.setAttribute(u"safe", c.value);
        leaf.setAttribute(u"unsafe", c.value);
        leaf.markAttributeUnsafe(u"unsafe");
        EXPECT_EQ(written(leaf), std::string("<String safe=\"") + c.safe + "\" unsafe=\"" + c.unsafe + "\"/>");
    }
}

TEST(XMLElementWriting, AttributesInAscendingOrderOfName)
{
    RecordsRoot root;
    root.setAttribute(u"version", u"1");
    // Set after version but written before it: the output follows the names and not the order of
    // the calls.
    root.setAttribute(u"active", u"true");
    // The Sales list is required, so writing the root without a sale would throw.
    root.addSubElement(SaleRecord::create(), u"Sales");
    EXPECT_EQ(written(root), "<Portfolios active=\"true\" version=\"1\"><SellEvent><Date/><Date/></SellEvent>"
                             "</Portfolios>");
}

TEST(XMLElementWriting, AnUnsafeElementMakesEveryDescendantUnsafe)
{
    RecordsRoot root;
    root.setAttribute(u"version", u"1");
    root.addSubElement(TextLeaf::create(), u"Name")->setValue(u"it's");
    SaleRecord* sale = static_cast<SaleRecord*>(root.addSubElement(SaleRecord::create(), u"Sales"));
    sale->subElement(u"BuyDate", 0)->setValue(u"a>b");
    // Marks the root alone, and only after its children were added and filled. The Name below it
    // and the BuyDate two levels down must still come out escaped.
    root.setContentUnsafe();
    EXPECT_EQ(written(root), "<Portfolios version=\"1\"><String>it&apos;s</String><SellEvent><Date>a&gt;b</Date>"
                             "<Date/></SellEvent></Portfolios>");
    EXPECT_FALSE(sale->subElement(u"BuyDate", 0)->isContentSafe()); // the flag stays
}

TEST(XMLElementWriting, AFailedCheckStopsAfterTheTag)
{
    // The required parts are checked while writing, after the tag name has gone out. A caller that
    // catches the exception therefore has the start of an element in its stream and must discard
    // it.
    RecordsRoot root; // no version attribute, no sale
    std::ostringstream out;
    EXPECT_THROW(root.writeElement(out), XMLException);
    EXPECT_EQ(out.str(), "<Portfolios");
}

TEST(XMLElementWriting, EscapeReplacesTheFiveMarkupCharacters)
{
    EXPECT_EQ(XMLElement::escape(u"&\"'<>x\u00e9"), String(u"&amp;&quot;&apos;&lt;&gt;x\u00e9"));
}

// ---------------------------------------------------------------- reading

TEST(XMLElementReading, ChildrenMatchByTagAndRegistrationOrder)
{
    SplitsFile file;
    file.decodeBuffer("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE Portfolios SYSTEM \"Korvel "
                      "Records.dtd\">\n<Portfolios><SplitAdjustment><Date>5/3/2007</Date><Constant>2</Constant>"
                      "</SplitAdjustment></Portfolios>");
    ASSERT_EQ(file.subElementCount(u"Splits"), 1u);
    // The record was made by the list's create function during the read, so its two default
    // children were already there to take the texts.
    const XMLElement* split = file.subElement(u"Splits", 0);
    EXPECT_EQ(textOf(*split, u"StartDate"), String(u"5/3/2007"));
    EXPECT_EQ(textOf(*split, u"Factor"), String(u"2"));

    SaleRecord sale;
    XMLElement* buyDate = sale.subElement(u"BuyDate", 0);
    // Both slots have the tag Date, so order decides: the first Date fills BuyDate, registered
    // first, and the second goes to SellDate. A list slot keeps accepting its tag, so both split
    // records land in Splits.
    sale.decodeBuffer("<SellEvent><Date>1/1/2007</Date><Date>2/2/2008</Date><String>n</String>"
                      "<SplitAdjustment/><SplitAdjustment/></SellEvent>");
    EXPECT_EQ(sale.subElement(u"BuyDate", 0), buyDate); // the default child is filled in place
    EXPECT_EQ(textOf(sale, u"BuyDate"), String(u"1/1/2007"));
    EXPECT_EQ(textOf(sale, u"SellDate"), String(u"2/2/2008"));
    EXPECT_EQ(textOf(sale, u"Note"), String(u"n"));
    EXPECT_EQ(sale.subElementCount(u"Splits"), 2u);
    EXPECT_TRUE(sale.findRego(u"SellDate").seen);
}

TEST(XMLElementReading, ChildrenThatMatchNoSlotFailTheRead)
{
    // Matching only moves forward through the slots. In the second case the String takes Note,
    // which lies behind both Date slots, so the Date after it finds no slot left. A second Date in
    // SplitRecord and a third in SaleRecord fail because each single slot takes one child. The
    // message names the element that was being read: for Bogus that is SellEvent, not the root.
    const struct
    {
        std::function<XMLElement*()> make;
        const char* document;
        const char16_t* parent;
    } cases[] = {
        {RecordsRoot::create, "<Other/>", u"Portfolios"},                                               // root tag differs
        {SaleRecord::create, "<SellEvent><String>n</String><Date>1</Date></SellEvent>", u"SellEvent"}, // out of order
        {SplitRecord::create, "<SplitAdjustment><Date>1</Date><Date>2</Date></SplitAdjustment>", u"SplitAdjustment"},
        {SaleRecord::create, "<SellEvent><Date>1</Date><Date>2</Date><Date>3</Date></SellEvent>", u"SellEvent"},
        {RecordsRoot::create, "<Portfolios><SellEvent><Bogus/></SellEvent></Portfolios>", u"SellEvent"},
    };
    for (const auto& c : cases) {
        // The create functions return a bare pointer that belongs to the caller, so each case
        // releases its element at the end of the loop.
        XMLElement* element = c.make();
        EXPECT_EQ(readFailure(*element, c.document),
                  "XMLElement::startElement - pFoundSubElementRego == NULL in " + String(c.parent).toUTF8())
            << c.document;
        element->release();
    }
}

TEST(XMLElementReading, TextArrivesWholeAndTextBetweenChildrenIsNotWritten)
{
    SaleRecord sale;
    // The references and the CDATA section make the parser deliver this text in several pieces, so
    // the element has to append them. The character reference lies beyond U+FFFF: it takes two
    // UTF-16 units in the String and four bytes in the written UTF-8.
    sale.decodeBuffer("<SellEvent>\n  <Date>a&amp;b<![CDATA[<c>]]>d&#x10437;&lt;</Date>\n  <Date>x</Date>\n"
                      "</SellEvent>");
    EXPECT_EQ(textOf(sale, u"BuyDate"), String(u"a&b<c>d\U00010437<"));
    // The white space around the two dates is kept in the value of the parent: a line break and
    // two spaces before each Date, and a line break after the last. None of it appears in the
    // written text below.
    EXPECT_EQ(sale.value(), String(u"\n  \n  \n"));
    EXPECT_EQ(written(sale), "<SellEvent><Date>a&amp;b&lt;c&gt;d\xf0\x90\x90\xb7&lt;</Date><Date>x</Date></SellEvent>");
}

TEST(XMLElementReading, ReadingAgainWithoutResetAppendsAndKeepsAttributes)
{
    SplitRecord split;
    split.decodeBuffer("<SplitAdjustment id=\"1\"><Date>5/3/2007</Date></SplitAdjustment>");
    // The default Date child is filled a second time and its text grows. For attributes the first
    // value wins: id stays 1, while extra, which was not there before, is added.
    split.decodeBuffer("<SplitAdjustment id=\"2\" extra=\"e\"><Date>6/3/2007</Date></SplitAdjustment>");
    EXPECT_EQ(textOf(split, u"StartDate"), String(u"5/3/20076/3/2007"));
    EXPECT_EQ(split.attribute(u"id"), String(u"1"));
    EXPECT_EQ(split.attribute(u"extra"), String(u"e"));

    // Clears both texts and attributes, so the third read starts afresh and id can become 3.
    split.reset();
    split.decodeBuffer("<SplitAdjustment id=\"3\"><Date>7/3/2007</Date></SplitAdjustment>");
    EXPECT_EQ(textOf(split, u"StartDate"), String(u"7/3/2007"));
    EXPECT_EQ(split.attribute(u"id"), String(u"3"));
}

TEST(XMLElementReading, ProblemsReportedByTheLibraryFailWithTheirKindAndPlace)
{
    const std::string prefix = "XMLElement::decode, parse ";
    const struct
    {
        const char* document;
        const char* expected;
    } cases[] = {
        // A notation declared twice is only a warning, and a warning fails the read too.
        {"<!DOCTYPE Portfolios [\n<!NOTATION n SYSTEM \"a\">\n<!NOTATION n SYSTEM \"b\">]>\n<Portfolios/>",
         "warning in Portfolios : Parse problem at line 3 column 24"},
        {"<Portfolios>\n<String>a</Strin>\n</Portfolios>", "fatal error in Portfolios : Parse problem at line 2 column 12"},
        {"", "fatal error in Portfolios : Parse problem at line 1 column 1"},
    };
    for (const auto& c : cases) {
        RecordsRoot root;
        EXPECT_EQ(readFailure(root, c.document), prefix + c.expected) << c.document;
    }
}

TEST(XMLElementReading, FilesByPath)
{
    TemporaryFolder folder;
    // The name holds a space and a two-byte UTF-8 character, so the path has to survive its
    // conversion to String and back to a file name.
    const std::string path = folder.file("Caf\xc3\xa9 Split.xml");
    writeFile(path, "<SplitAdjustment><Date>5/3/2007</Date><Constant>2</Constant></SplitAdjustment>");
    SplitRecord split;
    split.decodeFile(String(path));
    EXPECT_EQ(textOf(split, u"Factor"), String(u"2"));

    const String missing = String(folder.file("missing.xml"));
    EXPECT_NE(readFailure(split, ""), "no exception"); // the reader is used again after a failure
    try {
        split.decodeFile(missing);
        FAIL() << "a missing file was read";
    } catch (const XMLException& e) {
        const std::string message = e.message.toUTF8();
        // A result of 0 from rfind with start 0 means that the message begins with this text. Only
        // the beginning and the path are compared, as the wording in between comes from the
        // library.
        EXPECT_EQ(message.rfind("XMLElement::decode, parse exception in SplitAdjustment : ", 0), 0u) << message;
        EXPECT_NE(message.find(missing.toUTF8()), std::string::npos) << message;
    }
}

namespace {

// An element that refuses one tag with an exception of its own kind.
class PickyRecord : public SplitRecord
{
public:
    // Called by the parser in the middle of a read, so what it throws has to travel through the
    // parser before it reaches the caller of decodeBuffer.
    void startElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const qname,
                      const xercesc::Attributes& attrs) override
    {
        if (String(localname) == String(u"Constant")) throw HTMLException(u"PickyRecord - no constants");
        SplitRecord::startElement(uri, localname, qname, attrs);
    }
};

} // namespace

TEST(XMLElementReading, AnElementsOwnExceptionPassesThroughUnchanged)
{
    // Problems found by the library come out as XMLException, but an exception of the element's
    // own must keep its type so that a caller can tell the two apart.
    PickyRecord picky;
    EXPECT_THROW(picky.decodeBuffer("<SplitAdjustment><Date>1</Date><Constant>2</Constant></SplitAdjustment>"),
                 HTMLException);
    // The first read had already stored the date 1. Without the reset the next read would append
    // to it and give 13.
    picky.reset();
    picky.decodeBuffer("<SplitAdjustment><Date>3</Date></SplitAdjustment>");
    EXPECT_EQ(textOf(picky, u"StartDate"), String(u"3"));

    // A read that stopped inside a child leaves the tree usable for the next one.
    RecordsRoot root;
    // The failure happens one level down, while the sale is receiving the parser's events and not
    // the root.
    EXPECT_THROW(root.decodeBuffer("<Portfolios><SellEvent><Date>1</Date><Bogus/></SellEvent></Portfolios>"),
                 XMLException);
    root.reset();
    root.decodeBuffer("<Portfolios version=\"1\"><SellEvent><Date>1</Date></SellEvent></Portfolios>");
    // A sale left over from the failed read would make this 2.
    EXPECT_EQ(root.subElementCount(u"Sales"), 1u);
}

TEST(XMLElementReading, AnElementReadOnItsOwnKeepsItsPlaceInTheTree)
{
    SaleRecord sale;
    XMLElement* buyDate = sale.subElement(u"BuyDate", 0);
    // Here a child of a tree serves as the root of a read of its own. Its link to the sale must
    // survive that, because the sale later depends on the date passing control back to it.
    buyDate->decodeBuffer("<Date>1/1/2001</Date>");
    EXPECT_EQ(buyDate->value(), String(u"1/1/2001"));
    sale.reset();
    // The date still hands the reader back to the sale, so the second date reaches the sale.
    sale.decodeBuffer("<SellEvent><Date>1</Date><Date>2</Date></SellEvent>");
    EXPECT_EQ(textOf(sale, u"BuyDate"), String(u"1"));
    EXPECT_EQ(textOf(sale, u"SellDate"), String(u"2"));
}

// ---------------------------------------------------------------- nothing outside the document

TEST(XMLElementReading, NoEntityPullsInALocalFile)
{
    // Each document tries another way to bring in outside content: an entity in text, one in an
    // attribute, a parameter entity, an external DTD and a schema location. The files do exist and
    // hold a known word or, for the schema, no valid schema, so a parser that opened them would
    // show it.
    TemporaryFolder folder;
    const std::string secret = folder.file("secret.txt");
    writeFile(secret, "SECRET");
    writeFile(folder.file("outside.dtd"), "<!ENTITY x \"SECRET\">");
    writeFile(folder.file("schema.xsd"), "not a schema");
    const std::string documents[] = {
        "<!DOCTYPE Portfolios [<!ENTITY x SYSTEM \"file:///etc/hostname\">]><Portfolios><String>&x;</String>"
        "</Portfolios>",
        "<!DOCTYPE Portfolios [<!ENTITY x SYSTEM \"file://" + secret + "\">]><Portfolios><String>&x;</String>"
        "</Portfolios>",
        "<!DOCTYPE Portfolios [<!ENTITY x SYSTEM \"" + secret + "\">]><Portfolios version=\"&x;\"/>",
        "<!DOCTYPE Portfolios [<!ENTITY % p SYSTEM \"file://" + secret + "\"> %p;]><Portfolios/>",
        "<!DOCTYPE Portfolios SYSTEM \"file://" + folder.file("outside.dtd") +
            "\"><Portfolios><String>&x;</String></Portfolios>",
        "<Portfolios xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:noNamespaceSchemaLocation=\"file://" +
            folder.file("schema.xsd") + "\"><String>a</String></Portfolios>",
    };
    for (const std::string& document : documents) {
        RecordsRoot root;
        try {
            root.decodeBuffer(document.c_str());
        } catch (const XMLException&) {
            continue; // refusing the document is as good as reading nothing from the file
        }
        std::ostringstream everything;
        // Writing checks the required version and sale, so both are supplied if the document did
        // not. A version that was read is kept, since it may be the very place where the file's
        // text ended up.
        root.setAttribute(u"version", root.hasAttribute(u"version") ? root.attribute(u"version") : String(u"-"));
        root.addSubElement(SaleRecord::create(), u"Sales");
        root.writeElement(everything);
        EXPECT_EQ(everything.str().find("SECRET"), std::string::npos) << document;
    }
}

TEST(XMLElementReading, DeclarationsThatSwellADocumentAreRefused)
{
    // The refusal hangs on the declaration and not on its use: the entity n is never referenced
    // and is refused all the same. The message names the first entity declared, which is a for the
    // nested ones, and puts a percent sign before a parameter entity. An attribute default is
    // refused under a message of its own.
    const std::string refused = "XMLElement::decode, parse exception in Portfolios : the document declares ";
    const std::string entities = "; documents that declare entities are refused";
    const struct
    {
        const char* hostile;
        std::string document;
        std::string expected;
    } cases[] = {
        {"nested entities, by count, in text", nestedEntitiesDocument("<Portfolios><String>&j;</String></Portfolios>"),
         refused + "the entity a" + entities},
        {"nested entities, by count, in an attribute", nestedEntitiesDocument("<Portfolios version=\"&j;\"/>"),
         refused + "the entity a" + entities},
        // 100 KB referenced 999 times: a 100 million character name from a 100 KB file.
        {"one large entity, by size", largeEntityDocument(100 * 1024), refused + "the entity big" + entities},
        {"an entity declared and never used", "<!DOCTYPE Portfolios [<!ENTITY n \"name\">]><Portfolios/>",
         refused + "the entity n" + entities},
        {"a parameter entity", "<!DOCTYPE Portfolios [<!ENTITY % p \"<!ENTITY q 'x'>\"> %p;]><Portfolios/>",
         refused + "the entity %p" + entities},
        {"an external entity", "<!DOCTYPE Portfolios [<!ENTITY e SYSTEM \"/etc/hostname\">]><Portfolios/>",
         refused + "the entity e" + entities},
        // 100 KB on each of 1,000 sales: 100 million characters.
        {"a large attribute default on every element", largeAttributeDefaultDocument(100 * 1024, 1000),
         refused + "a default value for the attribute pad of SellEvent; documents that do are refused"},
    };
    for (const auto& c : cases) {
        RecordsRoot root;
        EXPECT_EQ(readFailure(root, c.document), c.expected) << c.hostile;
        // The refusal comes while the declarations are read, before any element, so the tree has
        // gained no sale, even from the document that holds 1,000 of them.
        EXPECT_EQ(root.subElementCount(u"Sales"), 0u) << c.hostile;
    }
}

TEST(XMLElementReading, PredefinedEntitiesCharacterReferencesAndPlainDeclarationsStillRead)
{
    // The five predefined entities and character references are not entities of the document.
    std::string many = "<Portfolios><String>";
    for (int i = 0; i < 20000; ++i) many += "&amp;&#65;";
    many += "&lt;&gt;&quot;&apos;</String></Portfolios>";
    RecordsRoot root;
    // Neither document in this test holds a sale, and this one has no version either. Reading
    // accepts that, because required parts are checked when a tree is written.
    root.decodeBuffer(many.c_str());
    // Each reference yields one character: 20000 times two, plus the four at the end.
    EXPECT_EQ(textOf(root, u"Name").size(), 40004u);

    // The doctype the system writes, and declarations that add nothing to what is read.
    RecordsRoot declared;
    // #IMPLIED declares the attribute without a default value, so the declaration adds no text to
    // any element. That is the difference from the attribute default refused in the test above.
    declared.decodeBuffer("<!DOCTYPE Portfolios SYSTEM \"Korvel Records.dtd\" [<!ELEMENT Portfolios ANY>"
                          "<!ATTLIST Portfolios version CDATA #IMPLIED>]><Portfolios version=\"1\"><String>a"
                          "</String></Portfolios>");
    EXPECT_EQ(declared.attribute(u"version"), String(u"1"));
    EXPECT_EQ(textOf(declared, u"Name"), String(u"a"));
}

// ---------------------------------------------------------------- nesting

namespace {

// A document read through a source that counts the bytes the parser takes
// from it: how much of a document the parser read before it stopped bounds
// the work it did. The source ends after readLimit bytes, so that a reader
// that does not refuse stops there too, failing with another text.
class CountingStream : public xercesc::BinInputStream
{
public:
    // The count is kept in the source and not in the stream, since the parser owns the stream and
    // destroys it before the test looks at the number.
    CountingStream(const std::string& bytes, size_t readLimit, size_t& taken)
        : m_bytes(bytes), m_end(std::min(bytes.size(), readLimit)), m_taken(taken)
    {
    }
    XMLFilePos curPos() const override { return m_taken; }
    XMLSize_t readBytes(XMLByte* const toFill, const XMLSize_t maxToRead) override
    {
        // Never asks for more than is left before m_end, so m_taken cannot pass it and the
        // subtraction cannot wrap. A count of 0 tells the parser that the input has ended.
        const size_t count = std::min<size_t>(maxToRead, m_end - m_taken);
        std::memcpy(toFill, m_bytes.data() + m_taken, count);
        m_taken += count;
        return count;
    }
    const XMLCh* getContentType() const override { return nullptr; }

private:
    const std::string& m_bytes;
    const size_t m_end;
    size_t& m_taken;
};

class CountingSource : public xercesc::InputSource
{
public:
    // Keeps a reference to the bytes, so the document must outlive the source and the read.
    CountingSource(const std::string& bytes, size_t readLimit)
        : xercesc::InputSource("counted"), m_bytes(bytes), m_readLimit(readLimit)
    {
    }
    // A source serves one read: taken is not set back, so a second stream would go on where the
    // first one stopped. It is mutable because the library declares this method const.
    xercesc::BinInputStream* makeStream() const override { return new CountingStream(m_bytes, m_readLimit, taken); }

    mutable size_t taken = 0;

private:
    const std::string& m_bytes;
    const size_t m_readLimit;
};

std::string nestedInItself(const std::string& tag)
{
    return "XMLElement::startElement - " + tag + " inside " + tag + ": no element holds one of its own name";
}

// Passes on only its own tag, as the reader of the report style sheet's
// version does, so that every other element nests as deep as the document goes.
class SkippingRecord : public SplitRecord
{
public:
    void startElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const qname,
                      const xercesc::Attributes& attrs) override
    {
        // Other tags are dropped without an exception, so no slot check can stop such a document.
        // That leaves the bound on depth as the one thing that can refuse it.
        if (String(localname) == String(u"SplitAdjustment")) SplitRecord::startElement(uri, localname, qname, attrs);
    }
};

} // namespace

// The parser's work on each start tag grows with the elements open around it,
// so a document nested as deep as its size allows costs minutes: the reader
// refuses the second level of one element in itself, having read a sliver of
// the document.
TEST(XMLElementReading, AnElementNestedInItselfIsRefusedAtOnce)
{
    const size_t depth = 200000;
    // Four times the 64 KB allowed below, so reading too far shows up as a larger count, while a
    // reader that never refuses still ends soon.
    const size_t readLimit = 256 * 1024;
    // Each case nests a tag in itself beneath the elements listed in around. Together they cover
    // the root, children made for a list or an optional slot, and default children that exist
    // before the read, because each kind takes its tag in a different way.
    const struct
    {
        const char* where;
        std::vector<std::string> around;
        std::string tag;
    } cases[] = {
        {"the root", {}, "Portfolios"},
        {"a child of a list", {"Portfolios"}, "SellEvent"},
        {"a leaf", {"Portfolios"}, "String"},
        {"a default child, filled in place", {"Portfolios", "SellEvent"}, "Date"},
        {"a default child's leaf", {"Portfolios", "SellEvent", "SplitAdjustment"}, "Constant"},
    };
    for (const auto& c : cases) {
        const std::string document = selfNestedDocument(c.around, c.tag, depth);
        RecordsRoot root;
        // Made anew for each case, so that the bytes taken start from zero.
        CountingSource source(document, readLimit);
        std::string failure = "no exception";
        try {
            root.decode(source);
        } catch (const XMLException& e) {
            failure = e.message.toUTF8();
        }
        // A reader that did not refuse would meet the end of the input after 256 KB and fail with
        // another message, so the exact text matters here.
        EXPECT_EQ(failure, nestedInItself(c.tag)) << c.where;
        // The parser takes its input in blocks of at most 64 KB: it stopped in its first.
        EXPECT_LE(source.taken, size_t(64 * 1024)) << c.where << ": of " << document.size() << " bytes";
    }
}

TEST(XMLElementReading, AnElementRefusedInItselfReadsAgainInPlace)
{
    SaleRecord sale;
    EXPECT_EQ(readFailure(sale, "<SellEvent><Date>1<Date>2</Date></Date></SellEvent>"), nestedInItself("Date"));
    // Read without a reset after the failure above: the sale must recognise its own start tag
    // again and not take it for a nested one.
    EXPECT_EQ(readFailure(sale, "<SellEvent><SellEvent/></SellEvent>"), nestedInItself("SellEvent"));
    sale.reset();
    // The default children and the sale itself took their tags afresh.
    sale.decodeBuffer("<SellEvent><Date>3</Date><Date>4</Date></SellEvent>");
    sale.decodeBuffer("<SellEvent><Date>5</Date></SellEvent>");
    // The second read had no reset before it, so 5 is appended to 3. It held a single Date, so
    // SellDate keeps the 4 of the first.
    EXPECT_EQ(textOf(sale, u"BuyDate"), String(u"35"));
    EXPECT_EQ(textOf(sale, u"SellDate"), String(u"4"));

    // Ones of the same name side by side, and a root taken for a child, read as before.
    RecordsRoot root;
    root.decodeBuffer("<Portfolios><SellEvent><Date>6</Date></SellEvent><SellEvent/><SellEvent/></Portfolios>");
    EXPECT_EQ(root.subElementCount(u"Sales"), 3u);
    SplitsFile splits;
    // The document's root is not the file's own tag but one its list accepts, so the record is
    // taken as a child. A root that fits neither fails, as Other does in an earlier test.
    splits.decodeBuffer("<SplitAdjustment><Date>7</Date></SplitAdjustment>");
    EXPECT_EQ(splits.subElementCount(u"Splits"), 1u);
}

// An element that skips what it does not know lets a document nest as deep as
// it goes: every reader bounds the depth.
TEST(XMLElementReading, NestingDeeperThanAnyFileOfTheSystemIsRefused)
{
    const std::string tooDeep = "XMLElement::decode, parse exception in SplitAdjustment : the document nests its "
                                "elements more than 256 deep; documents that do are refused";
    // The record and depth - 1 levels within it, the innermost holding what is given.
    const auto skipped = [](size_t depth, const std::string& innermost) {
        // The record itself is level 1 and the loop begins at 1, so depth 256 means one record and
        // 255 div elements.
        std::string document = "<SplitAdjustment>";
        for (size_t i = 1; i < depth; ++i) document += "<div>";
        document += innermost;
        for (size_t i = 1; i < depth; ++i) document += "</div>";
        return document + "</SplitAdjustment>";
    };
    SkippingRecord record;
    // An assertion that ends the test, because without a working bound the document of 200000
    // levels below would keep the parser busy for minutes.
    ASSERT_EQ(readFailure(record, skipped(257, "")), tooDeep);
    // The p inside the 256th level is the 257th, one too many.
    EXPECT_EQ(readFailure(record, skipped(256, "<p/>")), tooDeep);
    EXPECT_EQ(readFailure(record, selfNestedDocument({"SplitAdjustment"}, "div", 200000)), tooDeep);
    // The bound is on the depth, not on the elements: each document starts from none.
    for (int time = 0; time < 2; ++time) {
        std::string wide = skipped(256, "");
        // Inserted right behind the record's start tag, where each p and br reaches level 3 at
        // most. The document thus gains 2,000 elements while its depth stays at exactly 256, the
        // most that is allowed.
        for (int i = 0; i < 1000; ++i) wide.insert(std::strlen("<SplitAdjustment>"), "<p><br/></p>");
        EXPECT_EQ(readFailure(record, wide), "no exception");
    }
}

// ---------------------------------------------------------------- everything written reads back

TEST(XMLElementRoundTrip, EveryTextReadsBack)
{
    // U+FFFD, the replacement character, written in place of what XML 1.0 cannot hold.
    const String replaced(1, char16_t(0xFFFD));
    // Control characters other than tab, line feed and carriage return, unpaired surrogate halves,
    // U+FFFE and U+FFFF are each replaced by one U+FFFD, so the length stays the same. A carriage
    // return has to be written as a character reference, since a parser turns a bare one into a
    // line feed. The same goes for tabs and line breaks in attributes, which would come back as
    // spaces. An ampersand that already looks like an entity is escaped again and returns
    // unchanged.
    const struct
    {
        String text;
        String readBack;
    } cases[] = {
        {u"]]>", u"]]>"},
        {u"a]]>b]]]>", u"a]]>b]]]>"},
        {u"\"quotes\" 'and' &amp; <tags>", u"\"quotes\" 'and' &amp; <tags>"},
        {u"caf\u00e9 \u20ac \u00fc", u"caf\u00e9 \u20ac \u00fc"},
        {u"\U00010437 \U0001F600", u"\U00010437 \U0001F600"},
        {u"tab\tline\ncr\rcrlf\r\n", u"tab\tline\ncr\rcrlf\r\n"},
        {String(u"a") + char16_t(0x01) + u"b" + char16_t(0x1F) + char16_t(0x0B) + char16_t(0x0C),
         String(u"a") + replaced + u"b" + replaced + replaced + replaced},
        {String(u"x") + char16_t(0xD800) + u"y" + char16_t(0xDC00), String(u"x") + replaced + u"y" + replaced},
        {String(1, char16_t(0xFFFE)) + char16_t(0xFFFF), replaced + replaced},
        {String(1, char16_t(0xDBFF)), replaced},
        {u" leading and trailing  ", u" leading and trailing  "},
    };
    for (const auto& c : cases) {
        RecordsRoot root;
        // Each text takes four routes: an attribute and an element text not marked unsafe, and one
        // of each that is. The version and the sale also satisfy the root's required parts.
        root.setAttribute(u"version", c.text);
        root.setAttribute(u"unsafe", c.text);
        root.markAttributeUnsafe(u"unsafe");
        root.addSubElement(TextLeaf::create(), u"Name")->setValue(c.text);
        XMLElement* sale = root.addSubElement(SaleRecord::create(), u"Sales");
        sale->addSubElement(TextLeaf::create(), u"Note")->setValue(c.text);

        const std::string document = encoded(root);
        EXPECT_TRUE(xmllintAccepts(document)) << document;
        RecordsRoot copy;
        copy.decodeBuffer(document.c_str());
        EXPECT_EQ(copy.attribute(u"version"), c.readBack);
        EXPECT_EQ(copy.attribute(u"unsafe"), c.readBack);
        EXPECT_EQ(textOf(copy, u"Name"), c.readBack);
        EXPECT_EQ(textOf(*copy.subElement(u"Sales", 0), u"Note"), c.readBack);
    }
}

TEST(XMLElementRoundTrip, DifferentTreesReadAndWriteOnDifferentThreadsAtOnce)
{
    // Sized before the threads start and never resized, so each thread can assign its own string
    // without a lock.
    std::vector<std::string> results(4);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < results.size(); ++t) {
        // The index is captured by value, because the loop changes t while the threads run.
        threads.emplace_back([t, &results] {
            const std::string document = "<SplitAdjustment><Date>" + std::to_string(t) +
                                         "/3/2007</Date><Constant>2</Constant></SplitAdjustment>";
            for (int i = 0; i < 50; ++i) {
                SplitRecord split;
                split.decodeBuffer(document.c_str());
                // Each round builds a new tree and overwrites the result, so the text compared is
                // that of the last round. The 50 rounds make it likely that the reads and writes
                // of different threads overlap.
                results[t] = written(split);
            }
        });
    }
    // The results may be read only after every thread has been joined.
    for (auto& thread : threads) thread.join();
    for (size_t t = 0; t < results.size(); ++t)
        EXPECT_EQ(results[t], "<SplitAdjustment><Date>" + std::to_string(t) +
                                  "/3/2007</Date><Constant>2</Constant></SplitAdjustment>");
}
