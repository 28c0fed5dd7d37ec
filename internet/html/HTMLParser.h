#pragma once

#include "foundation/String.h"
#include "internet/html/HTMLTag.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace Korvel {

// Turns page text into a tree of HTMLTag. Small and tolerant: it knows no element
// types and no entities, never fails on badly nested markup, and keeps only the
// text the locators need. A parse keeps no state outside its own object, so
// several threads may parse at once.
class HTMLParser
{
public:
    // Trees deeper than this are refused, so no later walk over a tree from a
    // hostile page can run out of stack. Real pages nest a few dozen levels.
    static const unsigned MaxNestingDepth = 1000;

    // The top-level "html" tag with everything below it; throws HTMLException.
    // A large page takes a while: a cancellation of the thread's requests
    // (RequestCancellation) ends its parse too, with HTTPException (code 0).
    static std::unique_ptr<HTMLTag> Parse(const String& html);

    // The child of tag at index among the children named name; null when none.
    static HTMLTag* FindIndexedSubTag(const HTMLTag* tag, const String& name, unsigned index);
    // Among the siblings after tag, the one at index among those named name.
    static HTMLTag* FindIndexedSiblingTag(const HTMLTag* tag, const String& name, unsigned index);

    // The first position at or after pos that is not a blank, TAB, CR or LF.
    static unsigned SkipWhitespaceAt(const String& html, unsigned pos);

private:
    explicit HTMLParser(const String& html);

    // A tag of the flat list with the height of the subtree it holds.
    struct OpenEntry
    {
        std::unique_ptr<HTMLTag> tag;
        unsigned height;
    };
    struct NameHash
    {
        size_t operator()(const String& name) const { return std::hash<std::u16string>()(name); }
    };

    std::unique_ptr<HTMLTagList> ParseTags();
    bool ReadText(String& collected);
    String ReadTagName();
    void SkipComment();
    void FindScriptEnd();
    void SkipWhitespace();

    void ReadStartTag();
    void ReadEndTag(const String& collected);
    void KeepText(const String& collected);
    void CloseTag(size_t index);
    size_t FindNextOf(const char16_t* pattern, size_t& cached, bool& searched) const;

    const String& text;
    unsigned pos = 0;
    // True once ReadText ran off the end of the text instead of meeting a tag.
    bool m_atEnd = false;
    String m_lastStartName;
    std::vector<OpenEntry> m_flat;
    // Positions in m_flat of the tags not yet closed, per name, in increasing
    // order: an end tag finds its partner without walking the flat list.
    std::unordered_map<String, std::vector<size_t>, NameHash> m_openByName;
    size_t m_nextLowerScriptEnd = 0;
    size_t m_nextUpperScriptEnd = 0;
    bool m_lowerScriptEndSearched = false;
    bool m_upperScriptEndSearched = false;
};

} // namespace Korvel
