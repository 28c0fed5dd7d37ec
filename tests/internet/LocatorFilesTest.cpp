// The locator element classes: reading the files, the order and TagFind rules,
// the keywords and the choice of the active entries.
#include "foundation/Constants.h"
#include "foundation/Exception.h"
#include "internet/locators/ActiveLocators.h"
#include "internet/locators/LocatorKeywords.h"
#include "internet/locators/XMLCodeSearch.h"
#include "internet/locators/XMLCodeSearchDetail.h"
#include "internet/locators/XMLCodeSearchLocators.h"
#include "internet/locators/XMLCurrentPrice.h"
#include "internet/locators/XMLCurrentPriceLocators.h"
#include "internet/locators/XMLHistoricalPrices.h"
#include "internet/locators/XMLHistoricalPricesLocators.h"
#include "internet/locators/XMLTableLocator.h"
#include "internet/locators/XMLTagFind.h"
#include "internet/locators/XMLTagLocator.h"
#include "internet/locators/XMLTagMove.h"
#include "internet/locators/XMLTagSearch.h"
#include "internet/locators/XMLURLLocator.h"
#include "internet/locators/XMLURLPart.h"

#include "support/FailureText.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

using namespace Korvel;
using Korvel::Test::messageOf;

namespace {


// The directory is fixed at build time by the macro; callers turn the UTF-8 result back into a
// String for decodeFile().
std::string shipped(const String& name)
{
    return std::string(KORVEL_SOURCE_DATA_DIR) + "/" + name.toUTF8();
}

std::string currentPriceFile(const std::string& entries, const std::string& active = "quotes")
{
    return "<CurrentPriceLocators active=\"" + active + "\">" + entries + "</CurrentPriceLocators>";
}

// URLLocator has to stand before TagLocator, or the loading fails. The host goes into the first,
// literal URL part, so a test can tell two entries of the same domain apart by part(0).
std::string priceEntry(const std::string& domain, const std::string& host)
{
    return "<CurrentPrice domain=\"" + domain + "\"><URLLocator><URLPart>http://" + host +
           "/q?s=</URLPart><URLPart type=\"Code\"/></URLLocator><TagLocator format=\"Float\"><TagFind>"
           "<TagSearch tagname=\"td\" val=\"Last Trade:\"/></TagFind></TagLocator></CurrentPrice>";
}

// ActiveLocators hands out pointers into these trees, not copies, so a Roots object has to outlive
// the ActiveLocators made from it. Declaring it first gives that order of destruction.
struct Roots
{
    XMLCurrentPriceLocators prices;
    XMLCodeSearchLocators searches;
    XMLHistoricalPricesLocators histories;
};

void loadShipped(Roots& roots)
{
    roots.prices.decodeFile(String(shipped(currentPriceLocatorsFileName)));
    roots.searches.decodeFile(String(shipped(codeSearchLocatorsFileName)));
    roots.histories.decodeFile(String(shipped(historicalPricesLocatorsFileName)));
}

} // namespace

TEST(LocatorFiles, ShippedFilesLoadAndDescribeTheQuoteSite)
{
    Roots roots;
    loadShipped(roots);
    // The constructor throws if an active domain has no entry, so getting past this line already
    // proves that each shipped file names a domain it contains.
    ActiveLocators active(roots.prices, roots.searches, roots.histories);

    const XMLURLLocator* url = active.currentPrice->urlLocator();
    ASSERT_EQ(url->partCount(), 2u);
    EXPECT_EQ(url->part(0)->variableType(), URLVariableLiteral);
    EXPECT_EQ(url->part(0)->value(), u"http://quotes.brindlemoor.com/q?s=");
    EXPECT_EQ(url->part(1)->variableType(), URLVariableCode);
    EXPECT_EQ(active.currentPrice->tagLocator()->columnFormat(), FormatFloat);
    EXPECT_EQ(active.currentPrice->tagLocator()->tagFindCount(), 3u);

    EXPECT_EQ(active.historicalPrices->maxEntries().toLong(), 66);
    EXPECT_EQ(active.historicalPrices->domain(), u"quotes");
    const XMLTableLocator* history = active.historicalPrices->tableLocator();
    ASSERT_EQ(history->columnCount(), 7u);
    EXPECT_EQ(history->column(0)->columnType(), ColumnDate);
    EXPECT_EQ(history->column(4)->columnType(), ColumnClose);
    EXPECT_EQ(history->column(5)->columnType(), ColumnVolume);
    // Compares addresses: the active entry is the first one of the loaded tree itself.
    EXPECT_EQ(roots.histories.histPrices(0), active.historicalPrices);

    ASSERT_EQ(active.codeSearch->detailCount(), 1u);
    const XMLTableLocator* search = active.codeSearch->detail(0)->tableLocator();
    ASSERT_EQ(search->columnCount(), 3u);
    EXPECT_EQ(search->column(0)->columnType(), ColumnCode);
    EXPECT_EQ(search->column(1)->columnType(), ColumnStockName);
    EXPECT_EQ(search->column(2)->columnType(), ColumnMarketName);
    EXPECT_EQ(roots.prices.attribute(u"version"), u"1");
}

TEST(LocatorFiles, TheFirstEntryOfTheActiveDomainIsUsed)
{
    Roots roots;
    loadShipped(roots);
    // The index 1 expected below counts from the start of the buffer, so no shipped entry may be
    // left in front.
    roots.prices.reset();
    // Entry 0 is in another domain, while entries 1 and 2 are both in the active domain quotes.
    // The choice must skip 0 and stop at 1, which gives the URL with first.example.
    roots.prices.decodeBuffer(currentPriceFile(priceEntry("old", "old.example") + priceEntry("quotes", "first.example") +
                                               priceEntry("quotes", "second.example"))
                                  .c_str());
    ActiveLocators active(roots.prices, roots.searches, roots.histories);
    EXPECT_EQ(active.currentPrice, roots.prices.entry(1));
    EXPECT_EQ(active.currentPrice->urlLocator()->part(0)->value(), u"http://first.example/q?s=");
}

// The checks run in the order code search, price, historical prices, and the first failure decides
// the message. With all three missing the code search is named; with only the search present the
// price is named, although the history is missing too.
TEST(LocatorFiles, MissingActiveEntriesAreReportedCodeSearchFirst)
{
    const String prefix = u"KorvelInternet::KorvelInternet - failed to find a ";
    struct Case
    {
        bool price, search, history;
        const char16_t* expected;
    } cases[] = {
        {false, false, false, u"code search locator"},
        {false, true, false, u"price locator"},
        {true, true, false, u"historical prices locator"},
        {true, false, true, u"code search locator"},
    };
    for (const Case& c : cases) {
        // The cases change attributes in place, so each one needs freshly loaded roots.
        Roots roots;
        loadShipped(roots);
        if (!c.price) roots.prices.setAttribute(u"active", u"Quotes"); // the case differs: no match
        if (!c.search) roots.searches.setAttribute(u"active", u"elsewhere");
        // The trailing blank shows that the domain is compared as it stands, without trimming.
        if (!c.history) roots.histories.setAttribute(u"active", u"quotes ");
        EXPECT_EQ(messageOf<HTMLException>([&] { ActiveLocators(roots.prices, roots.searches, roots.histories); }),
                  prefix + c.expected);
    }
}

// An absent attribute is a different failure from one that matches nothing. It surfaces as an
// XMLException that names the attribute and its element, not as the HTMLException about a locator
// that was not found.
TEST(LocatorFiles, MissingActiveOrDomainFailsWithTheElementModelsError)
{
    Roots roots;
    loadShipped(roots);
    roots.searches.removeAttribute(u"active");
    EXPECT_EQ(messageOf<XMLException>([&] { ActiveLocators(roots.prices, roots.searches, roots.histories); }),
              u"XMLElement::attribute :active in CodeSearchLocators");

    Roots noDomain;
    loadShipped(noDomain);
    // entry() gives a pointer to const, hence the cast. Entry 0 is looked at first, so its missing
    // domain is hit whichever domain is active.
    const_cast<XMLCurrentPrice*>(noDomain.prices.entry(0))->removeAttribute(u"domain");
    EXPECT_EQ(
        messageOf<XMLException>([&] { ActiveLocators(noDomain.prices, noDomain.searches, noDomain.histories); }),
        u"XMLElement::attribute :domain in CurrentPrice");
}

// TagLocator without a URLLocator is accepted, as the next test shows, so it is the URLLocator
// after it that is refused. The message names the parent element, not the child that came too
// late.
TEST(LocatorFiles, ChildrenOutOfOrderFailTheLoading)
{
    XMLCurrentPriceLocators root;
    const std::string swapped = "<CurrentPrice domain=\"quotes\"><TagLocator/><URLLocator/></CurrentPrice>";
    EXPECT_EQ(messageOf<XMLException>([&] { root.decodeBuffer(currentPriceFile(swapped).c_str()); }),
              u"XMLElement::startElement - pFoundSubElementRego == NULL in CurrentPrice");
}

// Leaving a child out is allowed where swapping two is not. urlLocator() still returns an object,
// but one without parts.
TEST(LocatorFiles, MissingURLLocatorKeepsTheEmptyDefault)
{
    XMLCurrentPriceLocators root;
    root.decodeBuffer(currentPriceFile("<CurrentPrice domain=\"quotes\"><TagLocator/></CurrentPrice>").c_str());
    ASSERT_EQ(root.entryCount(), 1u);
    EXPECT_EQ(root.entry(0)->urlLocator()->partCount(), 0u);
}

// Position alone decides the role of a TagLocator: the first is the table root, the second the
// row, the rest are columns. Five locators give one root, one row and 5 - 2 = 3 columns; with
// fewer than three, the roles not reached stay empty.
TEST(LocatorFiles, TableLocatorChildrenAreRootRowThenColumns)
{
    struct Case
    {
        int locators;
        unsigned rootSteps, rowSteps, columns;
    } cases[] = {{1, 1, 0, 0}, {2, 1, 1, 0}, {3, 1, 1, 1}, {5, 1, 1, 3}};
    for (const Case& c : cases) {
        std::string text = "<TableLocator>";
        // Each locator gets one step with its own name, t0, t1 and so on. A step count of 0 or 1
        // then shows whether a role was filled, and the name shows by which locator.
        for (int i = 0; i < c.locators; ++i)
            text += "<TagLocator><TagFind><TagMove move=\"In\" name=\"t" + std::to_string(i) + "\"/></TagFind></TagLocator>";
        text += "</TableLocator>";
        XMLTableLocator table;
        table.decodeBuffer(text.c_str());
        EXPECT_EQ(table.tableRoot()->tagFindCount(), c.rootSteps);
        EXPECT_EQ(table.row()->tagFindCount(), c.rowSteps) << c.locators;
        ASSERT_EQ(table.columnCount(), c.columns);
        if (c.columns > 0) {
            // The last column comes from the last locator: with five of them, column(2) holds the
            // step named t4.
            EXPECT_EQ(table.column(c.columns - 1)->tagFind(0)->move()->attribute(u"name"),
                      String("t" + std::to_string(c.locators - 1)));
        }
    }
}

// Two checks together give the rule. The children form a sequence of an optional search and then
// an optional move, so a repeated or reversed child is refused as soon as it starts. A search
// followed by a move fits that sequence, and so does no child at all; these two are caught only
// when the element ends.
TEST(LocatorFiles, TagFindHoldsExactlyOneSearchOrMove)
{
    const std::string search = "<TagSearch tagname=\"td\" val=\"x\"/>";
    const std::string move = "<TagMove move=\"In\" name=\"b\"/>";
    struct Case
    {
        std::string children;
        const char16_t* expected; // null: loads
    } cases[] = {
        {search, nullptr},
        {move, nullptr},
        {search + move, u"XMLTagFind::endElement - both are present"},
        {"", u"XMLTagFind::endElement - neither are present"},
        {move + search, u"XMLElement::startElement - pFoundSubElementRego == NULL in TagFind"},
        {search + search, u"XMLElement::startElement - pFoundSubElementRego == NULL in TagFind"},
        {move + move, u"XMLElement::startElement - pFoundSubElementRego == NULL in TagFind"},
    };
    for (const Case& c : cases) {
        XMLTagLocator locator;
        const std::string text = "<TagLocator><TagFind>" + c.children + "</TagFind></TagLocator>";
        if (!c.expected) {
            EXPECT_NO_THROW(locator.decodeBuffer(text.c_str())) << c.children;
            continue;
        }
        EXPECT_EQ(messageOf<XMLException>([&] { locator.decodeBuffer(text.c_str()); }), c.expected) << c.children;
    }
}

// The rule is checked on the way out too, so an empty TagFind built in code cannot be written. The
// failed encode() leaves the element in place, and it can still be filled and checked again.
TEST(LocatorFiles, TagFindRuleHoldsWhenWritten)
{
    XMLTagLocator locator;
    XMLTagFind* empty = locator.addTagFind();
    std::ostringstream out;
    EXPECT_EQ(messageOf<XMLException>([&] { locator.encode(htmlLocatorsDtdName, out); }),
              u"XMLTagFind::endElement - neither are present");
    empty->addSubElement(XMLTagSearch::create(), u"TagSearch");
    empty->addSubElement(XMLTagMove::create(), u"TagMove");
    EXPECT_EQ(messageOf<XMLException>([&] { empty->checkSubElements(); }),
              u"XMLTagFind::endElement - both are present");
}

// A keyword's position in its list, counted from 1, is the number of its enum value; 0 stands for
// no keyword. The arrays below therefore depend on the order of the enums: urlKeywords[8] is DMY,
// value 9.
TEST(LocatorFiles, KeywordsAreExactAndCaseSensitive)
{
    const char* urlKeywords[] = {"Code",     "MarketCode", "StartDay", "StartMonth", "StartYear",   "EndDay",
                                 "EndMonth", "EndYear",    "DMY",      "Country",    "IndexOrShare"};
    for (int value = 1; value <= 11; ++value) {
        XMLURLPart part;
        part.setAttribute(u"type", String(urlKeywords[value - 1]));
        EXPECT_EQ(part.variableType(), value);
    }
    const char* typeKeywords[] = {"Code", "StockName", "MarketName", "Date",   "Open",
                                  "High", "Low",       "Close",      "Volume", "AdjClose"};
    const char* formatKeywords[] = {"UTF8", "MidDate1", "Long", "Float", "CommaLong"};
    for (int value = 1; value <= 10; ++value) {
        XMLTagLocator locator;
        locator.setAttribute(u"type", String(typeKeywords[value - 1]));
        EXPECT_EQ(locator.columnType(), value);
        if (value <= 5) {
            locator.setAttribute(u"format", String(formatKeywords[value - 1]));
            EXPECT_EQ(locator.columnFormat(), value);
        }
    }
    // Absent, other case, outer blanks, empty: all 0.
    XMLURLPart part;
    EXPECT_EQ(part.variableType(), URLVariableLiteral);
    XMLTagLocator locator;
    EXPECT_EQ(locator.columnType(), ColumnUnknown);
    EXPECT_EQ(locator.columnFormat(), FormatUnknown);
    // An unknown keyword raises no error. The part counts as literal, so a misspelt type changes
    // the URL without a failure at loading.
    for (const char* text : {"code", "CODE", " Code", "", "Code "}) {
        part.setAttribute(u"type", String(text));
        EXPECT_EQ(part.variableType(), URLVariableLiteral) << text;
    }
    for (const char* text : {"float", "FLOAT", "Float ", "Double"}) {
        locator.setAttribute(u"format", String(text));
        EXPECT_EQ(locator.columnFormat(), FormatUnknown) << text;
    }
}

// A writer has three outcomes: a number with a keyword sets the attribute, 0 removes it, and a
// number past the list leaves what was there. The numbers tried are the first past each list: 11
// for types, 6 for formats, 12 for URL variables.
TEST(LocatorFiles, KeywordWritersSetRemoveOrLeaveTheAttribute)
{
    XMLTagLocator locator;
    locator.setColumnType(ColumnClose);
    locator.setColumnFormat(FormatCommaLong);
    EXPECT_EQ(locator.attribute(u"type"), u"Close");
    EXPECT_EQ(locator.attribute(u"format"), u"CommaLong");
    locator.setColumnType(ColumnType(11));
    locator.setColumnFormat(ColumnFormat(6));
    EXPECT_EQ(locator.attribute(u"type"), u"Close");
    EXPECT_EQ(locator.attribute(u"format"), u"CommaLong");
    locator.setColumnType(ColumnUnknown);
    locator.setColumnFormat(FormatUnknown);
    EXPECT_FALSE(locator.hasAttribute(u"type"));
    EXPECT_FALSE(locator.hasAttribute(u"format"));

    XMLURLPart part;
    part.setVariableType(URLVariableIndexOrShare);
    EXPECT_EQ(part.attribute(u"type"), u"IndexOrShare");
    part.setVariableType(URLVariableType(12));
    EXPECT_EQ(part.variableType(), URLVariableIndexOrShare);
    part.setVariableType(URLVariableLiteral);
    EXPECT_FALSE(part.hasAttribute(u"type"));

    EXPECT_EQ(parseCommaLong(String(u"1,234,567")), 1234567);
}

// In memory the text holds a plain ampersand; only the XML form has the entity. Written unescaped,
// the ampersand before b=2 would read as the start of an entity reference, so the value must
// survive a write and a second read.
TEST(LocatorFiles, URLPartTextIsWrittenEscapedAndReadBack)
{
    XMLURLLocator locator;
    locator.decodeBuffer("<URLLocator><URLPart>http://h/q?a=1&amp;b=2</URLPart><URLPart type=\"Code\"/></URLLocator>");
    EXPECT_EQ(locator.part(0)->value(), u"http://h/q?a=1&b=2");
    std::ostringstream out;
    locator.encode(htmlLocatorsDtdName, out);
    XMLURLLocator again;
    again.decodeBuffer(out.str().c_str());
    EXPECT_EQ(again.part(0)->value(), u"http://h/q?a=1&b=2");
    EXPECT_EQ(again.part(1)->variableType(), URLVariableCode);
}
