#include "internet/html/HTMLParser.h"

#include "foundation/Exception.h"
#include "internet/html/HTMLBlank.h"
#include "internet/http/RequestCancellation.h"

#include <algorithm>
#include <cwctype>

namespace Korvel {

namespace {

// How many tags and texts are read between two looks at the cancellation.
constexpr unsigned cancellationCheckSteps = 4096;

inline XMLCh lowerCase(XMLCh c)
{
    if (c >= u'A' && c <= u'Z') return XMLCh(c + (u'a' - u'A'));
    if (c < 0x80 || (c >= 0xD800 && c <= 0xDFFF)) return c; // halves of a pair stay as they are
    return XMLCh(std::towlower(wint_t(c)));
}

// Appends the characters of html in [begin, end), leaving out NUL characters.
void appendRange(String& target, const String& html, size_t begin, size_t end)
{
    const XMLCh* first = html.data() + begin;
    const XMLCh* last = html.data() + end;
    if (std::find(first, last, XMLCh(0)) == last) {
        target.append(first, last);
        return;
    }
    for (const XMLCh* c = first; c != last; ++c) HTMLTag::appendChar(target, *c);
}

} // namespace

HTMLParser::HTMLParser(const String& html) : text(html) {}

std::unique_ptr<HTMLTag> HTMLParser::Parse(const String& html)
{
    HTMLParser parser(html);
    std::unique_ptr<HTMLTagList> topLevel = parser.ParseTags();
    if (topLevel->empty()) throw HTMLException(String(u"HTMLParser::Parse - no tags found"));
    for (std::unique_ptr<HTMLTag>& tag : *topLevel)
        if (tag->name == u"html") return std::move(tag);
    throw HTMLException(String(u"HTMLParser::Parse - no html tag found"));
}

std::unique_ptr<HTMLTagList> HTMLParser::ParseTags()
{
    String collected;
    for (unsigned step = 1; pos < text.size(); ++step) {
        if (step % cancellationCheckSteps == 0 && RequestCancellation::requested())
            throw HTTPException(String(u"HTMLParser::Parse - request cancelled"), 0);
        if (m_lastStartName == u"script") {
            // Script content may hold anything, '<' included; none of it is markup.
            FindScriptEnd();
            ReadEndTag(String());
            continue;
        }
        collected.clear();
        if (ReadText(collected)) ReadStartTag();
        else if (m_atEnd) break; // text after the last tag is dropped
        else ReadEndTag(collected);
    }
    auto topLevel = std::make_unique<HTMLTagList>();
    topLevel->reserve(m_flat.size());
    for (OpenEntry& entry : m_flat) topLevel->push_back(std::move(entry.tag));
    m_flat.clear();
    return topLevel;
}

void HTMLParser::ReadStartTag()
{
    String name = ReadTagName();
    auto tag = std::make_unique<HTMLTag>(name);
    tag->parseAttributes(text, pos);
    if (!tag->closed) m_openByName[name].push_back(m_flat.size());
    m_flat.push_back(OpenEntry{std::move(tag), 1});
    m_lastStartName = std::move(name);
}

void HTMLParser::ReadEndTag(const String& collected)
{
    KeepText(collected);
    String name = ReadTagName();
    if (pos < text.size()) ++pos; // the '>' of a well-formed end tag
    m_lastStartName.clear();
    auto open = m_openByName.find(name);
    if (open == m_openByName.end() || open->second.empty()) return; // a stray end tag
    CloseTag(open->second.back());
}

// Text before an end tag goes to the last tag of the flat list, only while that
// tag holds neither children nor text of its own.
void HTMLParser::KeepText(const String& collected)
{
    if (collected.empty() || m_flat.empty()) return;
    HTMLTag& last = *m_flat.back().tag;
    if (last.subTagCount() == 0 && last.text.empty()) last.text = collected;
}

// Every tag after index in the flat list becomes a child of the tag at index.
void HTMLParser::CloseTag(size_t index)
{
    for (size_t i = m_flat.size() - 1; i > index; --i) {
        const HTMLTag& leaving = *m_flat[i].tag;
        if (!leaving.closed) m_openByName[leaving.name].pop_back();
    }
    HTMLTag& owner = *m_flat[index].tag;
    m_openByName[owner.name].pop_back();

    auto children = std::make_unique<HTMLTagList>();
    children->reserve(m_flat.size() - index - 1);
    unsigned height = 0;
    for (size_t i = index + 1; i < m_flat.size(); ++i) {
        height = std::max(height, m_flat[i].height);
        children->push_back(std::move(m_flat[i].tag));
    }
    m_flat.resize(index + 1);
    owner.setSubTags(std::move(children));
    owner.closed = true;
    m_flat[index].height = height + 1;
    if (m_flat[index].height > MaxNestingDepth)
        throw HTMLException(String(u"HTMLParser::Parse - tags nested too deeply"));
}

bool HTMLParser::ReadText(String& collected)
{
    m_atEnd = false;
    for (;;) {
        size_t open = text.find(u'<', pos);
        if (open == String::npos) {
            appendRange(collected, text, pos, text.size());
            pos = unsigned(text.size());
            m_atEnd = true;
            return false;
        }
        appendRange(collected, text, pos, open);
        pos = unsigned(open + 1);
        if (text.compare(pos, 3, u"!--") == 0) {
            SkipComment(); // the text on either side of a comment joins up
            continue;
        }
        if (pos < text.size() && text[pos] == u'/') {
            ++pos;
            return false;
        }
        return true;
    }
}

String HTMLParser::ReadTagName()
{
    String name;
    while (pos < text.size()) {
        XMLCh c = text[pos];
        if (isHTMLBlank(c) || c == u'/' || c == u'>') break;
        HTMLTag::appendChar(name, lowerCase(c));
        ++pos;
    }
    return name;
}

void HTMLParser::SkipComment()
{
    // The search starts at the '!', so "<!-->" and "<!--->" are whole comments.
    size_t end = text.find(u"-->", pos);
    pos = unsigned(end == String::npos ? text.size() : end + 3);
}

void HTMLParser::FindScriptEnd()
{
    size_t lower = FindNextOf(u"</script>", m_nextLowerScriptEnd, m_lowerScriptEndSearched);
    size_t upper = FindNextOf(u"</SCRIPT>", m_nextUpperScriptEnd, m_upperScriptEndSearched);
    size_t end = std::min(lower, upper);
    if (end == String::npos)
        throw HTMLException(String(u"HTMLParser::FindScriptEnd - failed to find script end!"));
    pos = unsigned(end + 2); // on the name, for the end tag to read
}

// The next occurrence of pattern at or after pos. The answer of an earlier search
// is kept while it still lies ahead, so a page of many scripts is not searched to
// its end once per script for a form it never uses.
size_t HTMLParser::FindNextOf(const char16_t* pattern, size_t& cached, bool& searched) const
{
    if (!searched || (cached != String::npos && cached < pos)) {
        cached = text.find(pattern, pos);
        searched = true;
    }
    return cached;
}

void HTMLParser::SkipWhitespace()
{
    pos = SkipWhitespaceAt(text, pos);
}

unsigned HTMLParser::SkipWhitespaceAt(const String& html, unsigned pos)
{
    while (pos < html.size() && isHTMLBlank(html[pos])) ++pos;
    return pos;
}

HTMLTag* HTMLParser::FindIndexedSubTag(const HTMLTag* tag, const String& name, unsigned index)
{
    if (!tag || name.empty()) throw HTMLException(String(u"HTMLParser::FindTag - bad param"));
    if (!tag->subTags) return nullptr;
    for (const std::unique_ptr<HTMLTag>& child : *tag->subTags)
        if (child->name == name && index-- == 0) return child.get();
    return nullptr;
}

HTMLTag* HTMLParser::FindIndexedSiblingTag(const HTMLTag* tag, const String& name, unsigned index)
{
    if (!tag || name.empty()) throw HTMLException(String(u"HTMLParser::FindTag - bad param"));
    if (!tag->parent || !tag->parent->subTags) return nullptr;
    const HTMLTagList& siblings = *tag->parent->subTags;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [tag](const std::unique_ptr<HTMLTag>& sibling) { return sibling.get() == tag; });
    if (it == siblings.end()) return nullptr;
    for (++it; it != siblings.end(); ++it)
        if ((*it)->name == name && index-- == 0) return it->get();
    return nullptr;
}

} // namespace Korvel
