#pragma once

#include "foundation/String.h"

namespace Korvel {

// A tag or reference name of an XML element, held once for the whole process.
// Every element registers the same few names, hundreds of thousands of times in
// a large file, so each element keeps only a pointer to the one shared copy.
// Two names are equal exactly when they point to the same copy.
class ElementName
{
public:
    ElementName();
    ElementName(const String& text);
    ElementName(const char16_t* text) : ElementName(String(text)) {}

    const String& text() const { return *m_text; }
    operator const String&() const { return *m_text; }
    bool empty() const { return m_text->empty(); }

    bool operator==(const ElementName& other) const { return m_text == other.m_text; }
    bool operator!=(const ElementName& other) const { return m_text != other.m_text; }
    // A name passed on as its text is that same shared copy: found without
    // reading it.
    bool operator==(const String& other) const { return m_text == &other || *m_text == other; }
    bool operator!=(const String& other) const { return !(*this == other); }

private:
    const String* m_text;
};

} // namespace Korvel
