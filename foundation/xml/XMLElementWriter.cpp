// Writing an element tree as a compact UTF-8 document that always reads back.
#include "foundation/xml/XMLElement.h"

#include "foundation/PercentEncoding.h"

namespace Korvel {

namespace {

const char16_t replacementCharacter = 0xFFFD;

// Characters XML 1.0 does not allow in a document at all, except the
// surrogates, which are handled as pairs.
inline bool isForbiddenInXML(char16_t unit)
{
    return (unit < 0x20 && unit != u'\t' && unit != u'\n' && unit != u'\r') || unit == 0xFFFE || unit == 0xFFFF;
}

void appendUTF8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

// The entity of a markup character, or nullptr for any other unit.
inline const char* markupEntity(char16_t unit)
{
    switch (unit) {
    case u'&': return "&amp;";
    case u'"': return "&quot;";
    case u'\'': return "&apos;";
    case u'<': return "&lt;";
    case u'>': return "&gt;";
    default: return nullptr;
    }
}

enum class Context { Text, Attribute };

// Appends a text as UTF-8, with its markup characters escaped when asked.
// Whatever the escaping, the result reads back as the text it came from:
// characters XML 1.0 forbids, unpaired surrogates included, become U+FFFD; a
// carriage return (and in an attribute value a tab or line feed, which the
// reader would otherwise turn into blanks) is written as a character reference.
void appendText(std::string& out, const String& text, bool escapeMarkup, Context context)
{
    const size_t count = text.size();
    for (size_t i = 0; i < count; ++i) {
        const char16_t unit = text[i];
        if (unit < 0x80) {
            const char* entity = escapeMarkup ? markupEntity(unit) : nullptr;
            if (entity) out += entity;
            else if (unit == u'\r') out += "&#13;";
            else if (context == Context::Attribute && unit == u'\t') out += "&#9;";
            else if (context == Context::Attribute && unit == u'\n') out += "&#10;";
            else if (isForbiddenInXML(unit)) appendUTF8(out, replacementCharacter);
            else out += char(unit);
        } else if (isHighSurrogate(unit) && i + 1 < count && isLowSurrogate(text[i + 1])) {
            appendUTF8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
            ++i;
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit) || isForbiddenInXML(unit)) {
            appendUTF8(out, replacementCharacter);
        } else {
            appendUTF8(out, unit);
        }
    }
}

bool holdsAny(const String& text, const char16_t* units)
{
    return text.find_first_of(units) != String::npos;
}

// A text is written as it stands only when nothing in it could be taken for
// markup: no "&", no "<", and no "]]>", which may not appear in character data.
bool textNeedsEscaping(const String& text, bool safe)
{
    return !safe || holdsAny(text, u"&<") || text.find(u"]]>") != String::npos;
}

bool attributeNeedsEscaping(const String& value, bool safe)
{
    return !safe || holdsAny(value, u"&<\"");
}

void putBytes(std::ostream& out, const std::string& bytes)
{
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

void appendName(std::string& out, const String& name)
{
    appendText(out, name, false, Context::Text);
}

} // namespace

String XMLElement::escape(const String& text)
{
    String escaped;
    escaped.reserve(text.size());
    for (char16_t unit : text) {
        const char* entity = markupEntity(unit);
        if (entity) escaped += String(entity);
        else escaped += unit;
    }
    return escaped;
}

void XMLElement::encode(const String& dtdName, std::ostream& out)
{
    std::string header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE ";
    appendName(header, m_name);
    header += " SYSTEM \"";
    appendText(header, dtdName, false, Context::Text);
    header += "\">\n";
    putBytes(out, header);
    writeElement(out);
}

void XMLElement::encodeWithStylesheet(const String& stylesheetPath, std::ostream& out)
{
    std::string header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?xml-stylesheet type='text/xsl' href='";
    header += fileURL(stylesheetPath.toUTF8());
    header += "'?>\n";
    putBytes(out, header);
    writeElement(out);
}

void XMLElement::writeElement(std::ostream& out)
{
    std::string bytes = "<";
    appendName(bytes, m_name);
    putBytes(out, bytes);
    checkAttributes();
    checkSubElements();

    bytes.clear();
    writeAttributes(bytes);
    if (m_registeredSubElements.empty()) {
        if (m_value.empty()) {
            bytes += "/>";
        } else {
            bytes += '>';
            appendText(bytes, m_value, textNeedsEscaping(m_value, m_contentSafe), Context::Text);
            bytes += "</";
            appendName(bytes, m_name);
            bytes += '>';
        }
        putBytes(out, bytes);
        return;
    }
    // A record's own text (white space read between its children) is never written.
    bytes += '>';
    putBytes(out, bytes);
    writeChildren(out);
    bytes = "</";
    appendName(bytes, m_name);
    bytes += '>';
    putBytes(out, bytes);
}

void XMLElement::writeAttributes(std::string& out) const
{
    for (const auto& [name, value] : attributes()) {
        out += ' ';
        appendName(out, name);
        out += "=\"";
        appendText(out, value, attributeNeedsEscaping(value, isAttributeSafe(name)), Context::Attribute);
        out += '"';
    }
}

// An unsafe element, or an unsafe slot, makes every child below it unsafe.
void XMLElement::writeChildren(std::ostream& out)
{
    for (auto& slot : m_registeredSubElements) {
        for (XMLElement* child : slot.instances) {
            if (!m_contentSafe || !slot.contentSafe) child->setContentUnsafe();
            child->writeElement(out);
        }
    }
}

} // namespace Korvel
