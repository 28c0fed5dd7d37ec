/*
 * Holds one element of the page tree, from reading its attributes to answering lookups and freeing
 * what lies below it. The parser creates a tag, has its start tag read here, and later hands over
 * the finished child list, which sets the parent links. Teardown and counting use a work list
 * instead of recursion, so deep trees cost heap, not stack.
 */
#include "internet/html/HTMLTag.h"

#include "foundation/Exception.h"
#include "internet/html/HTMLBlank.h"
#include "internet/html/HTMLParser.h"

#include <iterator>

namespace Korvel {

namespace {

// Moves every child of tag to the end of pending and leaves tag without a list.
void detachChildren(HTMLTag& tag, HTMLTagList& pending)
{
    if (!tag.subTags) return;
    for (std::unique_ptr<HTMLTag>& child : *tag.subTags) pending.push_back(std::move(child));
    // By now the list holds only emptied pointers, so dropping it destroys no child.
    tag.subTags.reset();
}

} // namespace

HTMLTag::HTMLTag(const String& tagName) : name(tagName) {}

HTMLTag::~HTMLTag()
{
    // Each tag popped here has already lost its children to the work list, so
    // its own destructor returns at once: the depth of the tree never becomes
    // the depth of the call stack.
    HTMLTagList pending;
    detachChildren(*this, pending);
    while (!pending.empty()) {
        // Moved out before the children are appended, since growing pending may relocate its
        // elements.
        std::unique_ptr<HTMLTag> tag = std::move(pending.back());
        pending.pop_back();
        detachChildren(*tag, pending);
    }
}

void HTMLTag::parseAttributes(const String& html, unsigned& pos)
{
    const unsigned size = unsigned(html.size());
    while (pos < size) {
        if (html[pos] == u'>') {
            ++pos;
            return;
        }
        pos = HTMLParser::SkipWhitespaceAt(html, pos);
        if (pos >= size) return;
        if (html[pos] == u'/' && pos + 1 < size && html[pos + 1] == u'>') {
            pos += 2;
            closed = true;
            return;
        }
        if (html[pos] == u'>') {
            ++pos;
            return;
        }
        String attrName;
        // Neither a blank nor '>' stands here, so each round consumes a name character or an '='
        // and the loop advances. Names keep their case, unlike tag names: HREF and href are two
        // attributes.
        while (pos < size && !isHTMLBlank(html[pos]) && html[pos] != u'>' && html[pos] != u'=')
            appendChar(attrName, html[pos++]);
        pos = HTMLParser::SkipWhitespaceAt(html, pos);
        String value;
        if (pos < size && html[pos] == u'=') {
            pos = HTMLParser::SkipWhitespaceAt(html, pos + 1);
            if (pos < size && html[pos] == u'"') {
                // A quoted value may contain blanks and '>'; without a closing quote it runs to
                // the end of the page.
                ++pos;
                while (pos < size && html[pos] != u'"') appendChar(value, html[pos++]);
                if (pos < size) ++pos; // the closing quote
            } else {
                // A '/' belongs to an unquoted value: href=x/> gives "x/" and leaves the tag open.
                while (pos < size && !isHTMLBlank(html[pos]) && html[pos] != u'>')
                    appendChar(value, html[pos++]);
            }
        }
        setAttribute(attrName, value);
    }
}

void HTMLTag::setAttribute(const String& attrName, const String& value)
{
    attributes.emplace(attrName, value); // keeps the value already there
}

void HTMLTag::setSubTags(std::unique_ptr<HTMLTagList> list)
{
    subTags = std::move(list);
    if (!subTags) return;
    for (std::unique_ptr<HTMLTag>& child : *subTags) child->parent = this;
}

bool HTMLTag::hasAttr(const String& attrName) const
{
    return attributes.find(attrName) != attributes.end();
}

String HTMLTag::attrVal(const String& attrName) const
{
    auto found = attributes.find(attrName);
    if (found == attributes.end()) throw HTMLException(u"HTMLTag::attrVal - not found attr: " + attrName);
    return found->second;
}

// The index follows the map's name order, not the page's: for href=x class=y, index 0 is class.
std::pair<String, String> HTMLTag::attribute(size_t index) const
{
    if (index >= attributes.size()) throw HTMLException(String(u"HTMLTag::attribute - bad index"));
    auto it = attributes.begin();
    std::advance(it, index);
    return *it;
}

size_t HTMLTag::subTagCount() const
{
    return subTags ? subTags->size() : 0;
}

HTMLTag* HTMLTag::subTag(const String& tagName) const
{
    // A tag closed by an end tag but empty has an empty list, so it fails below instead.
    if (!subTags) throw HTMLException(String(u"HTMLTag::subTag - no sub tags"));
    for (const std::unique_ptr<HTMLTag>& child : *subTags)
        if (child->name == tagName) return child.get();
    throw HTMLException(u"HTMLTag::subTag - sub tag not found : " + tagName);
}

size_t HTMLTag::tagCount() const
{
    // For html holding head and body, with p in body, the visits run html, body, p, head: 4.
    size_t count = 0;
    std::vector<const HTMLTag*> pending{this};
    while (!pending.empty()) {
        const HTMLTag* tag = pending.back();
        pending.pop_back();
        ++count;
        if (tag->subTags)
            for (const std::unique_ptr<HTMLTag>& child : *tag->subTags) pending.push_back(child.get());
    }
    return count;
}

void HTMLTag::appendChar(String& target, XMLCh character)
{
    if (character != 0) target.push_back(character);
}

} // namespace Korvel
