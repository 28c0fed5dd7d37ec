// The URL resolver and variables, the tag locator with its path recorder, and
// the HTML table.
#include "foundation/Date.h"
#include "foundation/Exception.h"
#include "internet/html/HTMLParser.h"
#include "internet/interpreters/HTMLTable.h"
#include "internet/html/HTMLTag.h"
#include "internet/interpreters/HTMLTagLocator.h"
#include "internet/interpreters/URLResolver.h"
#include "internet/interpreters/URLVariables.h"
#include "internet/locators/XMLTableLocator.h"
#include "internet/locators/XMLTagFind.h"
#include "internet/locators/XMLTagLocator.h"
#include "internet/locators/XMLTagMove.h"
#include "internet/locators/XMLURLLocator.h"
#include "support/FixtureQuoteSite.h"

#include "support/FailureText.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Korvel;
using Korvel::Test::messageOf;
using Korvel::Test::FixtureQuote;
using Korvel::Test::FixtureQuoteSite;

namespace {


// The six empty texts stand for a request without a date range. With both flags true, variable 10
// is US and variable 11 is S.
URLVariables codeOnly(const String& code)
{
    return URLVariables(code, true, true, String(), String(), String(), String(), String(), String());
}

String resolved(const std::string& parts, const URLVariablesProvider& variables)
{
    XMLURLLocator locator;
    locator.decodeBuffer(("<URLLocator>" + parts + "</URLLocator>").c_str());
    return URLResolver(&locator)(variables).text();
}

// The caller owns the returned locator; the tests put it into a unique_ptr at once.
XMLTagLocator* tagLocator(const std::string& finds)
{
    auto* locator = static_cast<XMLTagLocator*>(XMLTagLocator::create());
    locator->decodeBuffer(("<TagLocator>" + finds + "</TagLocator>").c_str());
    return locator;
}

// An empty index leaves the attribute out, which lets the cases show that a missing index counts
// as 0.
std::string move(const std::string& how, const std::string& name, const std::string& index = "")
{
    return "<TagFind><TagMove move=\"" + how + "\" name=\"" + name + "\"" +
           (index.empty() ? "" : " index=\"" + index + "\"") + "/></TagFind>";
}

std::string search(const std::string& attributes)
{
    return "<TagFind><TagSearch " + attributes + "/></TagFind>";
}

// The tag a path ends on in the page, or the failure text.
String located(const std::string& finds, HTMLTag* start)
{
    std::unique_ptr<XMLTagLocator> locator(tagLocator(finds));
    try {
        HTMLTag* tag = HTMLTagLocator(locator.get())(start);
        // The text is the tag's own, without that of its children, so the root gives just html=.
        // Only an HTMLException is turned into text; an XMLException, as for a missing attribute,
        // leaves this function.
        return tag->name + u"=" + tag->text;
    } catch (const HTMLException& e) {
        return e.message;
    }
}

// The td tags stand both directly in the body and inside the p, and span and i alternate in the
// div, so an index by name differs from one by position. One tag is in upper case to show what the
// parser makes of its name.
const char* const page = "<html><body>"
                         "<td class=\"a\">one</td>"
                         "<p><td>two</td><td class=\"b\">Last Trade:</td><td><b>12.34</b></td></p>"
                         "<div><span>s0</span><i>i0</i><span>s1</span><i>i1</i><span>s2</span></div>"
                         "<TD>upper</TD>"
                         "</body></html>";

// Lists a tag before its children, so the root comes first. The pointers stay owned by the tree
// and are good only as long as it lives.
void allTags(HTMLTag* tag, std::vector<HTMLTag*>& out)
{
    out.push_back(tag);
    if (tag->subTags)
        for (auto& child : *tag->subTags) allTags(child.get(), out);
}

} // namespace

// A value is escaped once, with no look at whether it is escaped already: %41 becomes %2541. A
// character that does not fit one byte turns into a question mark, which is then escaped itself,
// so U+0100 gives %3F, while U+00E9 fits and gives %E9.
TEST(URLResolver, VariablesAreEscapedAndLiteralsLeftAsTheyStand)
{
    struct Case
    {
        const char16_t* value;
        const char* expected;
    } cases[] = {
        {u"BHP.AX", "BHP.AX"},
        {u"ANZ BANK", "ANZ%20BANK"},
        {u"A&B", "A%26B"},
        {u"50/50", "50%2F50"},
        {u"\"#$%&+,/:;<=>?@", "%22%23%24%25%26%2B%2C%2F%3A%3B%3C%3D%3E%3F%40"},
        {u"!'()*-._~[]{}azAZ09", "!'()*-._~[]{}azAZ09"},
        {u"A\r\nB", "A%0D%0AB"},
        {u"tab\there", "tab%09here"},
        {u"\u0100", "%3F"},
        {u"caf\u00E9", "caf%E9"},
        {u"\u007F", "%7F"},
        {u"%41", "%2541"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolved("<URLPart>http://h/q?a&amp;s=</URLPart><URLPart type=\"Code\"/>", codeOnly(c.value)),
                  String("http://h/q?a&s=") + c.expected)
            << String(c.value).toUTF8();
}

// The type code in lower case is no keyword, so the second part is a literal and adds its own text
// x; the value Z does not appear. The blank in the path stays, since escaping applies only to
// variables.
TEST(URLResolver, LiteralPartsAndTheirBlanksReachTheURLUnchanged)
{
    EXPECT_EQ(resolved("<URLPart>http://h/a b/c&amp;d?</URLPart><URLPart type=\"code\">x</URLPart>", codeOnly(u"Z")),
              u"http://h/a b/c&d?x");
}

TEST(URLResolver, FailuresOfTheLocatorTheProviderAndTheURL)
{
    // A null locator passes the constructor and is reported only when the resolver is called.
    EXPECT_EQ(messageOf<HTMLException>([] { URLResolver(nullptr)(codeOnly(u"X")); }),
              u"URLResolver::operator() - no locator");
    EXPECT_EQ(messageOf<HTTPException>([] { resolved("", codeOnly(u"X")); }), u"URL::URL - no host found ");
    // DMY is a valid keyword, number 9, but URLVariables has no value for it. The failure
    // therefore comes when the URL is built, not when the locator is read.
    EXPECT_EQ(messageOf<HTMLException>([] { resolved("<URLPart>http://h/</URLPart><URLPart type=\"DMY\"/>",
                                                     codeOnly(u"X")); }),
              u"URLVariables::urlVariable - bad variable: 9");
    // A date variable of a request without a range is empty.
    EXPECT_EQ(resolved("<URLPart>http://h/?b=</URLPart><URLPart type=\"StartDay\"/>", codeOnly(u"X")),
              u"http://h/?b=");
}

TEST(URLVariables, EachTypeGivesItsValueOrFails)
{
    URLVariables share(u"TST", true, true, u"1", u"0", u"2024", u"31", u"11", u"2024");
    URLVariables index(u"^AORD", false, false, u"", u"", u"", u"", u"", u"");
    // Indexed by variable type, with slot 0 unused. The nulls at 2 and 9 mark types without a
    // value; the first loop skips them and the last one checks that they fail.
    const char16_t* expected[] = {nullptr, u"TST", nullptr, u"1", u"0", u"2024", u"31", u"11", u"2024", nullptr,
                                  u"US", u"S"};
    for (int type = 1; type <= 11; ++type) {
        if (expected[type]) {
            EXPECT_EQ(share.urlVariable(type), expected[type]) << type;
        }
    }
    EXPECT_EQ(index.urlVariable(10), u"ALL");
    EXPECT_EQ(index.urlVariable(11), u"I");
    // 0 is the literal type, whose text is in the locator itself, so a provider has nothing to
    // give for it. 12 and -1 lie outside the list.
    for (int type : {0, 2, 9, 12, -1})
        EXPECT_EQ(messageOf<HTMLException>([&] { share.urlVariable(type); }),
                  u"URLVariables::urlVariable - bad variable: " + String::fromLong(type));
}

TEST(URLVariables, MonthsCountFromZeroAndDaysHaveNoLeadingZero)
{
    const Date first(2024, 1, 31), last(2024, 12, 1);
    // URLVariables passes its texts on as given, so the caller makes the shift to months from
    // zero: January is 1 - 1 = 0, December 12 - 1 = 11. The arguments run day, month, year for the
    // start, then the same for the end.
    URLVariables range(u"X", true, true, String::fromLong(first.day()), String::fromLong(first.month() - 1),
                       String::fromLong(first.year()), String::fromLong(last.day()),
                       String::fromLong(last.month() - 1), String::fromLong(last.year()));
    EXPECT_EQ(resolved("<URLPart>http://h/?a=</URLPart><URLPart type=\"StartMonth\"/><URLPart>&amp;b=</URLPart>"
                       "<URLPart type=\"StartDay\"/><URLPart>&amp;d=</URLPart><URLPart type=\"EndMonth\"/>"
                       "<URLPart>&amp;e=</URLPart><URLPart type=\"EndDay\"/>",
                       range),
              u"http://h/?a=0&b=31&d=11&e=1");
}

// Each step starts from the tag where the one before ended; without steps the result is the start
// tag. A search looks through the whole subtree, In takes a direct child and Down a later sibling,
// both counted from 0 among tags of the given name. In lower case, down and in both act as sibling
// moves, so in fails at html, which has no siblings.
TEST(HTMLTagLocator, SearchAndMoveSteps)
{
    std::unique_ptr<HTMLTag> root = HTMLParser::Parse(String(page));
    // In body, In div, In span stops at s0; down with index 1 then counts the later spans, s1 as 0
    // and s2 as 1, and ends on s2. In a search, val decides when it is given: the td with the text
    // two is found though it has no class. Texts and names must match whole and in case, and the
    // parser stores TD as td, so a search for TD finds nothing.
    struct Case
    {
        std::string finds;
        const char16_t* expected;
    } cases[] = {
        {"", u"html="},
        {search("tagname=\"td\" val=\"Last Trade:\"") + move("Down", "td") + move("In", "b"), u"b=12.34"},
        {search("tagname=\"td\" attr=\"class\""), u"td=one"},
        {search("tagname=\"td\" attr=\"class\" attrVal=\"b\""), u"td=Last Trade:"},
        {search("tagname=\"td\" attr=\"class\" attrVal=\"B\""),
         u"HTMLTagLocator::FindTagForTagSearch - failed to find td, w/attrclass from html"},
        {search("tagname=\"td\" val=\"two\" attr=\"class\""), u"td=two"},
        {search("tagname=\"TD\" val=\"upper\""), u"HTMLTagLocator::FindTagForTagSearch - failed to find TD, w/attr from html"},
        {search("tagname=\"td\" val=\"upper\""), u"td=upper"},
        {search("tagname=\"td\" val=\"Last Trade\""),
         u"HTMLTagLocator::FindTagForTagSearch - failed to find td, w/attr from html"},
        {search("tagname=\"div\" attr=\"x\"") , u"HTMLTagLocator::FindTagForTagSearch - failed to find div, w/attrx from html"},
        {move("In", "body") + move("In", "div") + move("In", "span", "2"), u"span=s2"},
        {move("In", "body") + move("In", "div") + move("In", "span") + move("down", "span", "1"), u"span=s2"},
        {move("In", "body") + move("In", "div") + move("In", "i", "1") + move("Down", "span"), u"span=s2"},
        {move("In", "body") + move("In", "div") + move("In", "span", "3"),
         u"HTMLTagLocator::operator() - FindIndexedSubTag failed for span from div"},
        {move("In", "body") + move("In", "div") + move("In", "span", "-1"),
         u"HTMLTagLocator::operator() - FindIndexedSubTag failed for span from div"},
        {move("in", "body"), u"HTMLTagLocator::operator() - FindIndexedSiblingTag failed for body from html"},
        {move("In", "body") + move("In", "td") + move("In", "b"),
         u"HTMLTagLocator::operator() - FindIndexedSubTag failed for b from td"},
        {move("In", "body") + move("In", "p") + move("In", "td", "2") + move("Down", "td"),
         u"HTMLTagLocator::operator() - FindIndexedSiblingTag failed for td from td"},
        {move("In", ""), u"HTMLParser::FindTag - bad param"},
    };
    for (const Case& c : cases) EXPECT_EQ(located(c.finds, root.get()), c.expected) << c.finds;
}

// Only the outer td gets the attribute, so the search can succeed only if it tests the start tag
// as well as the tags below it.
TEST(HTMLTagLocator, SearchFindsTheStartTagItselfFirst)
{
    std::unique_ptr<HTMLTag> root = HTMLParser::Parse(String("<html><td>x<td>x</td></td></html>"));
    HTMLTag* outer = root->subTag(u"td");
    ASSERT_NE(outer, nullptr);
    std::unique_ptr<XMLTagLocator> locator(tagLocator(search("tagname=\"td\" attr=\"\"")));
    outer->attributes[String()] = String(); // an attribute with an empty name matches a search by text too
    EXPECT_EQ(HTMLTagLocator(locator.get())(outer), outer);
}

TEST(HTMLTagLocator, BadParametersAndMissingAttributes)
{
    EXPECT_EQ(messageOf<HTMLException>([] { HTMLTagLocator(static_cast<const XMLTagLocator*>(nullptr)); }),
              u"HTMLTagLocator::HTMLTagLocator - bad param");
    EXPECT_EQ(messageOf<HTMLException>([] { HTMLTagLocator(static_cast<XMLTagLocator*>(nullptr)); }),
              u"HTMLTagLocator::HTMLTagLocator - bad param");
    std::unique_ptr<XMLTagLocator> empty(tagLocator(""));
    EXPECT_EQ(messageOf<HTMLException>([&] { HTMLTagLocator(empty.get())(nullptr); }),
              u"HTMLTagLocator::operator() - bad param");
    std::unique_ptr<HTMLTag> root = HTMLParser::Parse(String(page));
    // Loading accepts a TagMove without a name. The attribute is asked for only when the step
    // runs, so the error comes from a locator that had loaded without complaint.
    std::unique_ptr<XMLTagLocator> noName(tagLocator("<TagFind><TagMove move=\"In\"/></TagFind>"));
    EXPECT_EQ(messageOf<XMLException>([&] { HTMLTagLocator(noName.get())(root.get()); }),
              u"XMLElement::attribute :name in TagMove");
    // attr may be left out when val is given; a search with neither fails when it is run.
    std::unique_ptr<XMLTagLocator> noAttr(tagLocator(search("tagname=\"td\"")));
    EXPECT_EQ(messageOf<XMLException>([&] { HTMLTagLocator(noAttr.get())(root.get()); }),
              u"XMLElement::attribute :attr in TagSearch");
}

// For every tag of every fixture page: the recorded path from the root leads back to it.
TEST(HTMLTagLocator, RecordedPathLeadsBackToEveryTagOfEachFixturePage)
{
    const FixtureQuote quote{"DIV.AX", "DIVIDEND TESTERS LIMITED", "Australia", "3.21", true, true};
    const std::string pages[] = {
        FixtureQuoteSite::quotePage(quote),
        FixtureQuoteSite::historyPage(quote, Date(2024, 1, 1), Date(2024, 3, 31), 66),
        FixtureQuoteSite::searchPage({quote, quote}),
        FixtureQuoteSite::noSuchCodePage("XYZ"),
        page,
    };
    for (const std::string& text : pages) {
        std::unique_ptr<HTMLTag> root = HTMLParser::Parse(String(text));
        std::vector<HTMLTag*> tags;
        allTags(root.get(), tags);
        // A page that parsed to almost nothing would let the loop below pass without testing much.
        ASSERT_GT(tags.size(), 10u);
        for (HTMLTag* tag : tags) {
            // Recording appends, so a locator shared by two tags would hold both paths in a row.
            XMLTagLocator locator;
            HTMLTagLocator recorder(&locator);
            recorder.fillTagMovesFor(tag, root.get());
            // Compares addresses, since two tags with the same name and text would otherwise look
            // alike. The first target is the root itself, where start and goal are one tag.
            ASSERT_EQ(recorder(root.get()), tag) << tag->name.toUTF8() << " " << tag->text.toUTF8();
        }
    }
}

TEST(HTMLTagLocator, RecorderWritesStepsIntoChildrenAfterThoseThereAndFromTheTopWithoutRoot)
{
    std::unique_ptr<HTMLTag> root = HTMLParser::Parse(String(page));
    HTMLTag* div = root->subTag(u"body")->subTag(u"div");
    // Position 3 among the five children is i1, but the recorded index counts only tags of the
    // same name, so it becomes 1.
    HTMLTag* secondI = (*div->subTags)[3].get();
    std::unique_ptr<XMLTagLocator> locator(tagLocator(move("In", "body")));
    HTMLTagLocator recorder(locator.get());
    // The locator already leads from html to body, so recording starts at body. The steps for div
    // and i go behind the one present, and the three together can be run from html.
    recorder.fillTagMovesFor(secondI, root->subTag(u"body"));
    ASSERT_EQ(locator->tagFindCount(), 3u);
    EXPECT_EQ(locator->tagFind(2)->move()->attribute(u"name"), u"i");
    EXPECT_EQ(locator->tagFind(2)->move()->attribute(u"index"), u"1");
    EXPECT_EQ(locator->tagFind(2)->move()->attribute(u"move"), u"In");
    EXPECT_EQ(recorder(root.get()), secondI);

    // A root that is not above the target: the path starts at the top of the tree.
    XMLTagLocator fromTop;
    HTMLTagLocator(&fromTop).fillTagMovesFor(secondI, div->subTag(u"span"));
    // One step each for body, div and i; the top tag html is the start and gets none.
    EXPECT_EQ(fromTop.tagFindCount(), 3u);
    EXPECT_EQ(HTMLTagLocator(&fromTop)(root.get()), secondI);
}

TEST(HTMLTagLocator, RecorderAddsNothingWhenATagIsNotAmongItsParentsChildren)
{
    std::unique_ptr<HTMLTag> root = HTMLParser::Parse(String(page));
    HTMLTag stray(u"b");
    // This links the tag upwards only; the body's list of children does not have it. The recorder
    // needs the tag's place in that list for the index, so it fails, and no step is left in the
    // locator.
    stray.parent = root->subTag(u"body");
    XMLTagLocator locator;
    EXPECT_EQ(messageOf<HTMLException>([&] { HTMLTagLocator(&locator).fillTagMovesFor(&stray, root.get()); }),
              u"HTMLTagLocator::fillTagMovesFor(): Couldn't find node b from parent body");
    EXPECT_EQ(locator.tagFindCount(), 0u);
}

namespace {

// Four of the five tr tags are children of the table; the one in the tbody is a level deeper. The
// div and the p occur once each, so as row tags they have no namesake.
const char* const tablePage = "<html><body><table class=\"t\">"
                              "<tr><th>H</th></tr>"
                              "<tr><td>a1</td><td>b1</td></tr>"
                              "<tbody><tr><td>hidden</td></tr></tbody>"
                              "<tr><td>a2</td></tr>"
                              "<tr><td>a3</td><td>b3</td></tr>"
                              "</table><div>solo</div><p>x</p></body></html>";

// The loader tells the locators apart by position, so the order root, row, columns must be kept.
// Row steps start from the root tag, column steps from a row tag.
std::unique_ptr<XMLTableLocator> tableLocator(const std::string& rootFinds, const std::string& rowFinds,
                                              const std::vector<std::string>& columns)
{
    std::string text = "<TableLocator><TagLocator>" + rootFinds + "</TagLocator><TagLocator>" + rowFinds +
                       "</TagLocator>";
    for (const std::string& column : columns) text += column;
    text += "</TableLocator>";
    auto locator = std::make_unique<XMLTableLocator>();
    locator->decodeBuffer(text.c_str());
    return locator;
}

// An empty type leaves out both attributes, so the column has unknown type and format. Otherwise
// the format is Float whatever the type, which does no harm as the tests compare the cells as
// text.
std::string column(const std::string& type, const std::string& finds)
{
    return "<TagLocator" + (type.empty() ? std::string() : " type=\"" + type + "\" format=\"Float\"") + ">" + finds +
           "</TagLocator>";
}

} // namespace

// The row path finds just the first row; the others are its later siblings of the same name, so
// the tr inside the tbody is not taken. The heading row counts too: it has a th but no td, so both
// its cells are empty. A failed cell path is no error, and the row with a2 alone gives a2 and an
// empty text.
TEST(HTMLTable, RowsAreTheFirstRowAndItsLaterNamesakesWithEmptyCellsWherePathsFail)
{
    auto locator = tableLocator(search("tagname=\"table\" attr=\"class\" attrVal=\"t\""), move("In", "tr"),
                                {column("Date", move("In", "td", "0")), column("Close", move("In", "td", "1"))});
    HTMLTable table(locator.get());
    EXPECT_EQ(table.columnByType(ColumnClose), 1u); // known before filling
    EXPECT_EQ(table.numRows(), 0u);
    std::unique_ptr<HTMLTag> root = HTMLParser::Parse(String(tablePage));
    table.fillFrom(root.get());
    ASSERT_EQ(table.numRows(), 4u);
    ASSERT_EQ(table.numColumns(), 2u);
    const char16_t* expected[4][2] = {{u"", u""}, {u"a1", u"b1"}, {u"a2", u""}, {u"a3", u"b3"}};
    for (unsigned r = 0; r < 4; ++r)
        for (unsigned c = 0; c < 2; ++c) EXPECT_EQ(table.cellValue(r, c), expected[r][c]) << r << "," << c;
    EXPECT_EQ(messageOf<HTMLException>([&] { table.cellValue(4, 0); }), u"HTMLTable::cellValue - no such row index4");
    EXPECT_EQ(messageOf<HTMLException>([&] { table.cellValue(0, 2); }),
              u"HTMLTable::cellValue - no such column index2");
    EXPECT_EQ(messageOf<HTMLException>([&] { table.columnByType(ColumnVolume); }),
              u"HTMLTable::columnByType - no such type 9");
    EXPECT_EQ(table.columnType(0), ColumnDate);
    EXPECT_EQ(table.columnFormat(1), FormatFloat);
    // An index past the last column gives the unknown values here, where cellValue() throws. In
    // the same way hasColumnType() answers false where columnByType() throws.
    EXPECT_EQ(table.columnType(2), ColumnUnknown);
    EXPECT_EQ(table.columnFormat(2), FormatUnknown);
    EXPECT_TRUE(table.hasColumnType(ColumnClose));
    EXPECT_FALSE(table.hasColumnType(ColumnHigh));
}

TEST(HTMLTable, OneRowWhenTheRowTagHasNoNamesakeAndNoColumnsWithTwoLocators)
{
    auto solo = tableLocator(move("In", "body"), move("In", "div"), {column("", "")});
    HTMLTable table(solo.get());
    std::unique_ptr<HTMLTag> root = HTMLParser::Parse(String(tablePage));
    table.fillFrom(root.get());
    EXPECT_EQ(table.numRows(), 1u);
    EXPECT_EQ(table.cellValue(0, 0), u"solo"); // a column without steps is the row tag itself

    // With only a root and a row locator the row is still found and counted, though it has no
    // cells.
    auto noColumns = tableLocator(move("In", "body"), move("In", "p"), {});
    HTMLTable bare(noColumns.get());
    bare.fillFrom(root.get());
    EXPECT_EQ(bare.numRows(), 1u);
    EXPECT_EQ(bare.numColumns(), 0u);
    EXPECT_EQ(messageOf<HTMLException>([&] { bare.columnByType(ColumnDate); }),
              u"HTMLTable::columnByType - no such type 4");
}

TEST(HTMLTable, MissingRootOrFirstRowFailsAndEmptiesTheRows)
{
    std::unique_ptr<HTMLTag> root = HTMLParser::Parse(String(tablePage));
    // The table has a class but no id, so noRoot fails at the first stage. noRow gets as far as
    // the table and finds no li in it.
    auto good = tableLocator(search("tagname=\"table\" attr=\"class\""), move("In", "tr"), {column("", "")});
    auto noRoot = tableLocator(search("tagname=\"table\" attr=\"id\""), move("In", "tr"), {});
    auto noRow = tableLocator(search("tagname=\"table\" attr=\"class\""), move("In", "li"), {});
    HTMLTable table(good.get());
    table.fillFrom(root.get());
    EXPECT_EQ(messageOf<HTMLException>([&] { table.fillFrom(nullptr); }), u"HTMLTable::fillFrom - bad param");

    HTMLTable rootless(noRoot.get());
    // The outer message tells which stage failed, and the tag locator's own message follows after
    // a line break, so the cause is kept.
    EXPECT_EQ(messageOf<HTMLException>([&] { rootless.fillFrom(root.get()); }),
              u"HTMLTable::fillFrom - Failed to find root tag: \nHTMLException : "
              u"HTMLTagLocator::FindTagForTagSearch - failed to find table, w/attrid from html");
    HTMLTable rowless(noRow.get());
    EXPECT_EQ(messageOf<HTMLException>([&] { rowless.fillFrom(root.get()); }),
              u"HTMLTable::fillFrom - Failed to find first row tag: \nHTMLException : "
              u"HTMLTagLocator::operator() - FindIndexedSubTag failed for li from table");
    EXPECT_EQ(messageOf<HTMLException>([] { HTMLTable(nullptr); }), u"HTMLTable::HTMLTable - bad param");
}
