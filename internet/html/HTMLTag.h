#pragma once

#include "foundation/String.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace Korvel {

class HTMLTag;

// The children of a tag in document order; each child is owned by the list.
typedef std::vector<std::unique_ptr<HTMLTag>> HTMLTagList;

// One element of a parsed page. The locators read name, text, subTags and parent
// directly; the tree below a tag belongs to it.
class HTMLTag
{
public:
    explicit HTMLTag(const String& tagName);
    // Tears the subtree down without recursion, so no page is deep enough to
    // exhaust the stack here.
    ~HTMLTag();
    HTMLTag(const HTMLTag&) = delete;
    HTMLTag& operator=(const HTMLTag&) = delete;

    // Reads the attributes of a start tag, from the character after its name up
    // to and past the '>' (or "/>", which also closes the tag).
    void parseAttributes(const String& html, unsigned& pos);

    // The first value given for a name stays.
    void setAttribute(const String& attrName, const String& value);
    // Takes the children over (dropping any held before) and becomes their parent.
    void setSubTags(std::unique_ptr<HTMLTagList> list);

    bool hasAttr(const String& attrName) const;
    String attrVal(const String& attrName) const;
    std::pair<String, String> attribute(size_t index) const;
    size_t subTagCount() const;
    HTMLTag* subTag(const String& tagName) const;
    // This tag and every tag below it.
    size_t tagCount() const;

    static void appendChar(String& target, XMLCh character);

    String name;
    String text;
    std::map<String, String> attributes;
    // Absent until an end tag closes the tag; a tag closed by "/>" or never
    // closed has none.
    std::unique_ptr<HTMLTagList> subTags;
    HTMLTag* parent = nullptr;
    bool closed = false;
};

} // namespace Korvel
