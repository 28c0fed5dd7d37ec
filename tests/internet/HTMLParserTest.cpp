#include "foundation/Exception.h"
#include "internet/html/HTMLParser.h"
#include "internet/http/RequestCancellation.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

using namespace Korvel;

namespace {

// A tree as one line: name, (attributes in map order), {text}, [children]; a
// closed tag without a child list ends in "/".
std::string show(const HTMLTag& tag)
{
    std::string out = tag.name.toUTF8();
    if (!tag.attributes.empty()) {
        out += "(";
        bool first = true;
        for (const auto& attribute : tag.attributes) {
            out += (first ? "" : ",") + attribute.first.toUTF8() + "=" + attribute.second.toUTF8();
            first = false;
        }
        out += ")";
    }
    if (!tag.text.empty()) out += "{" + tag.text.toUTF8() + "}";
    if (tag.subTags) {
        out += "[";
        for (size_t i = 0; i < tag.subTags->size(); ++i) out += (i ? " " : "") + show(*(*tag.subTags)[i]);
        out += "]";
    } else if (tag.closed) {
        out += "/";
    }
    return out;
}

// The tree of the page, or "error: " and the message of the HTMLException.
std::string parse(const std::string& page)
{
    try {
        return show(*HTMLParser::Parse(String(page)));
    } catch (const HTMLException& e) {
        return "error: " + e.message.toUTF8();
    }
}

void checkParents(const HTMLTag& tag)
{
    if (!tag.subTags) return;
    for (const auto& child : *tag.subTags) {
        EXPECT_EQ(child->parent, &tag);
        checkParents(*child);
    }
}

} // namespace

TEST(HTMLParser, BuildsTheTreesOfTheTable)
{
    const struct { std::string page; const char* tree; } cases[] = {
        {"<html><body><p>x</p></body></html>", "html[body[p{x}[]]]"},
        {"", "error: HTMLParser::Parse - no tags found"},
        {"just text", "error: HTMLParser::Parse - no tags found"},
        {"<body><p>x</p></body>", "error: HTMLParser::Parse - no html tag found"},
        // Without its end tag the html tag adopts nothing.
        {"<html><body>x</body>", "html"},
        {"<!DOCTYPE html>\n<html></html>", "html[]"},
        {"<HTML><TD ClassName=\"Price\">1</TD></HTML>", "html[td(ClassName=Price){1}[]]"},
        {"<html\n><p\tclass = \"c\" >x</p\n></html>", "html[p(class=c){x}[]]"},
        // No '=': empty value; double quotes keep blanks and '>'; single quotes are ordinary.
        {"<html><a href x=\"a b>c\" y='p q' z=v>t</a></html>", "html[a(href=,q'=,x=a b>c,y='p,z=v){t}[]]"},
        {"<html><a x=1 X=3 x=2></a></html>", "html[a(X=3,x=1)[]]"},
        {std::string("<html><a x\0y=\"1\0" "2\"></a></html>", sizeof("<html><a x\0y=\"1\0" "2\"></a></html>") - 1),
         "html[a(xy=12)[]]"},
        // "/>" closes without a child list, and a later end tag does not close it again.
        {"<html><p><br/>after</p><br /></br></html>", "html[p[br{after}/] br/]"},
        {"<html></x><p>a</p></html>", "html[p{a}[]]"},
        // Overlapping tags: b adopts i, whose own end tag then finds nothing open.
        {"<html><b><i>t</b></i></html>", "html[b[i{t}]]"},
        {"<html><div><div>in</div></div></html>", "html[div[div{in}[]]]"},
        // Text goes to the last tag only while it has neither children nor text, and only
        // when an end tag follows it.
        {"<html><td><b>9.50</b></td></html>", "html[td[b{9.50}[]]]"},
        {"<html><p>a<b>bold</b>tail</p></html>", "html[p[b{bold}[]]]"},
        {"<html><td><img src=a>y</td></html>", "html[td[img(src=a){y}]]"},
        {"<html>x<p></p>tail</html>", "html[p{tail}[]]"},
        {"<html><p> a &amp;\n b </p></html>", "html[p{ a &amp;\n b }[]]"},
        // Comments join the text around them; "<!-->" and "<!--->" are whole comments.
        {"<html><p>a<!-- <b>c</b> -->b</p></html>", "html[p{ab}[]]"},
        {"<html><p>a<!-->b<!--->c</p></html>", "html[p{abc}[]]"},
        {"<html><p>a<!-- rest</p></html>", "html"},
        // Script content is never markup.
        {"<html><script>if (a<b) w('<p>x</p>');</script><p>y</p></html>", "html[script[] p{y}[]]"},
        {"<html><SCRIPT>a</b></SCRIPT><p>y</p></html>", "html[script[] p{y}[]]"},
        {"<html><script src=\"x\"/><p>lost</p></SCRIPT></html>", "html[script(src=x)/]"},
        {"<html><script>x</html>", "error: HTMLParser::FindScriptEnd - failed to find script end!"},
        // An end tag with a blank before its '>' skips only the blank.
        {"<html><p><i></i >x</p></html>", "html[p[i{>x}[]]]"},
        // Cut off inside a tag: what was read so far stays.
        {"<html><a href=\"x", "html"},
        {"<html><p>x</p></html>trailing <b", "html[p{x}[]]"},
    };
    for (const auto& c : cases) EXPECT_EQ(parse(c.page), c.tree) << "page: " << c.page;
}

TEST(HTMLParser, LinksEveryChildToItsParent)
{
    std::unique_ptr<HTMLTag> root = HTMLParser::Parse(
        String("<!doctype html><html><head><title>t</title></head><body><table><tr><td>1</td><td>2</td></tr>"
               "</table><b><i>x</b></i></body></html><p>after</p>"));
    EXPECT_EQ(root->parent, nullptr);
    checkParents(*root);
    EXPECT_EQ(root->tagCount(), 10u);
}

TEST(HTMLParser, FindsIndexedChildrenAndSiblings)
{
    std::unique_ptr<HTMLTag> root =
        HTMLParser::Parse(String("<html><tr><td>a</td><th>h</th><td>b</td><td>c</td></tr><br></html>"));
    HTMLTag* row = HTMLParser::FindIndexedSubTag(root.get(), u"tr", 0);
    ASSERT_NE(row, nullptr);
    HTMLTag* first = HTMLParser::FindIndexedSubTag(row, u"td", 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text, u"a");
    EXPECT_EQ(HTMLParser::FindIndexedSubTag(row, u"td", 2)->text, u"c");
    EXPECT_EQ(HTMLParser::FindIndexedSubTag(row, u"td", 3), nullptr);
    EXPECT_EQ(HTMLParser::FindIndexedSubTag(row, u"TD", 0), nullptr); // lookups compare exactly
    EXPECT_EQ(HTMLParser::FindIndexedSiblingTag(first, u"td", 0)->text, u"b");
    EXPECT_EQ(HTMLParser::FindIndexedSiblingTag(first, u"td", 1)->text, u"c");
    EXPECT_EQ(HTMLParser::FindIndexedSiblingTag(first, u"td", 2), nullptr);
    EXPECT_EQ(HTMLParser::FindIndexedSiblingTag(root.get(), u"td", 0), nullptr);
    HTMLTag* lineBreak = HTMLParser::FindIndexedSubTag(root.get(), u"br", 0);
    ASSERT_NE(lineBreak, nullptr);
    EXPECT_EQ(HTMLParser::FindIndexedSubTag(lineBreak, u"x", 0), nullptr); // no child list

    for (auto find : {&HTMLParser::FindIndexedSubTag, &HTMLParser::FindIndexedSiblingTag}) {
        try {
            find(nullptr, u"td", 0);
            FAIL() << "a null tag was accepted";
        } catch (const HTMLException& e) {
            EXPECT_EQ(e.message, u"HTMLParser::FindTag - bad param");
        }
        EXPECT_THROW(find(row, String(), 0), HTMLException);
    }
}

TEST(HTMLTag, AnswersForItsAttributesAndChildren)
{
    std::unique_ptr<HTMLTag> root = HTMLParser::Parse(String("<html><a b=2 a=1><i>x</i></a><br/></html>"));
    HTMLTag* link = root->subTag(u"a");
    EXPECT_TRUE(link->hasAttr(u"a"));
    EXPECT_FALSE(link->hasAttr(u"A"));
    EXPECT_EQ(link->attrVal(u"b"), u"2");
    EXPECT_EQ(link->attribute(0), std::make_pair(String(u"a"), String(u"1")));
    EXPECT_EQ(link->attribute(1), std::make_pair(String(u"b"), String(u"2")));
    EXPECT_EQ(link->subTagCount(), 1u);
    EXPECT_EQ(root->subTag(u"br")->subTagCount(), 0u);

    const struct { std::function<void()> call; const char16_t* message; } failures[] = {
        {[&] { link->attrVal(u"c"); }, u"HTMLTag::attrVal - not found attr: c"},
        {[&] { link->attribute(2); }, u"HTMLTag::attribute - bad index"},
        {[&] { root->subTag(u"br")->subTag(u"x"); }, u"HTMLTag::subTag - no sub tags"},
        {[&] { root->subTag(u"p"); }, u"HTMLTag::subTag - sub tag not found : p"},
    };
    for (const auto& f : failures) {
        try {
            f.call();
            ADD_FAILURE() << "no exception for " << String(f.message).toUTF8();
        } catch (const HTMLException& e) {
            EXPECT_EQ(e.message, String(f.message));
        }
    }
}

TEST(HTMLTag, ReplacingChildrenAdoptsTheNewOnes)
{
    HTMLTag parent(u"p");
    auto first = std::make_unique<HTMLTagList>();
    first->push_back(std::make_unique<HTMLTag>(u"a"));
    parent.setSubTags(std::move(first));
    auto second = std::make_unique<HTMLTagList>();
    second->push_back(std::make_unique<HTMLTag>(u"b"));
    second->push_back(std::make_unique<HTMLTag>(u"c"));
    parent.setSubTags(std::move(second));
    EXPECT_EQ(parent.subTagCount(), 2u);
    EXPECT_EQ(parent.subTag(u"c")->parent, &parent);
    EXPECT_EQ(parent.tagCount(), 3u);
}

TEST(HTMLParser, RefusesHostileNestingCleanly)
{
    const int depth = 100000;
    std::string deep = "<html>";
    for (int i = 0; i < depth; ++i) deep += "<div>";
    for (int i = 0; i < depth; ++i) deep += "</div>";
    deep += "</html>";
    EXPECT_EQ(parse(deep), "error: HTMLParser::Parse - tags nested too deeply");

    // Unclosed tags stay flat, however many there are.
    std::string flat = "<html>";
    for (int i = 0; i < depth; ++i) flat += "<div>";
    flat += "</html>";
    EXPECT_EQ(HTMLParser::Parse(String(flat))->tagCount(), size_t(depth) + 1);
}

TEST(HTMLParser, AcceptsNestingUpToTheLimit)
{
    const unsigned inner = HTMLParser::MaxNestingDepth - 1; // the html tag is the last level
    std::string page = "<html>";
    for (unsigned i = 0; i < inner; ++i) page += "<div>";
    page += "x";
    for (unsigned i = 0; i < inner; ++i) page += "</div>";
    page += "</html>";
    std::unique_ptr<HTMLTag> root = HTMLParser::Parse(String(page));
    EXPECT_EQ(root->tagCount(), size_t(inner) + 1);
    EXPECT_EQ(parse("<html><div>" + page.substr(6, page.size() - 13) + "</div></html>"),
              "error: HTMLParser::Parse - tags nested too deeply");
}

TEST(HTMLTag, DestroysADeepTreeWithoutRecursion)
{
    // Built by hand past the parser's limit: only the destructor and the walk see it.
    auto root = std::make_unique<HTMLTag>(u"html");
    HTMLTag* tip = root.get();
    for (int i = 0; i < 200000; ++i) {
        auto list = std::make_unique<HTMLTagList>();
        list->push_back(std::make_unique<HTMLTag>(u"div"));
        HTMLTag* child = list->front().get();
        tip->setSubTags(std::move(list));
        tip = child;
    }
    EXPECT_EQ(root->tagCount(), 200001u);
    root.reset();
}

// A page of many megabytes takes seconds to read; a request to end need not
// wait for it.
TEST(HTMLParser, ACancellationOfTheThreadsRequestsEndsALongParse)
{
    std::string page = "<html><table>";
    for (int row = 0; row < 100000; ++row) page += "<tr><td>13-Dec-06</td><td>12.34</td></tr>";
    page += "</table></html>";
    const String html(page.c_str());
    int looks = 0;
    const RequestCancellation cancellation([&looks] { return ++looks > 3; });
    try {
        HTMLParser::Parse(html);
        ADD_FAILURE() << "read to its end";
    } catch (const HTTPException& e) {
        EXPECT_EQ(e.code, 0);
        EXPECT_EQ(e.message, u"HTMLParser::Parse - request cancelled");
    }
    EXPECT_EQ(looks, 4) << "looked at the cancellation now and then, not at every tag";
}
