/*
 * Replaces character references such as "&lt;" or "&#65;" in a text with the characters they stand
 * for. decodeCharacterReferences goes from left to right and hands what stands between an
 * ampersand and the next semicolon to one of two readers, for numbers or for names. What neither
 * can read stays as written. Decoded characters are not read again, so "&amp;lt;" gives "&lt;".
 */
#include "internet/html/CharacterReferences.h"

#include <algorithm>
#include <optional>

namespace Korvel {

namespace {

const char32_t replacementCodePoint = 0xFFFD;

std::optional<char32_t> namedCharacter(const String& name)
{
    static const struct { const char16_t* name; char32_t character; } names[] = {
        {u"amp", u'&'}, {u"lt", u'<'}, {u"gt", u'>'}, {u"quot", u'"'}, {u"apos", u'\''}, {u"nbsp", 0xA0},
    };
    // Case counts: "&LT;" is no name here and stays in the text.
    for (const auto& entry : names)
        if (name == entry.name) return entry.character;
    return std::nullopt;
}

int digitValueInBase(char16_t unit, int base)
{
    int value = -1;
    if (unit >= u'0' && unit <= u'9') value = unit - u'0';
    else if (unit >= u'a' && unit <= u'f') value = unit - u'a' + 10;
    else if (unit >= u'A' && unit <= u'F') value = unit - u'A' + 10;
    // The letter 'a' is 10 in base 16 but no digit in base 10.
    return value < base ? value : -1;
}

// The number of "#123" or "#x7B"; nullopt when it is none.
std::optional<char32_t> numberedCharacter(const String& body)
{
    const bool hexadecimal = body.size() > 1 && (body[1] == u'x' || body[1] == u'X');
    const int base = hexadecimal ? 16 : 10;
    const size_t first = hexadecimal ? 2 : 1;
    // "#" and "#x" alone have no digits.
    if (body.size() <= first) return std::nullopt;
    unsigned long value = 0;
    for (size_t i = first; i < body.size(); ++i) {
        const int digit = digitValueInBase(body[i], base);
        if (digit < 0) return std::nullopt;
        // Past the last character the exact value no longer matters.
        value = std::min<unsigned long>(value * base + unsigned(digit), 0x110000);
    }
    // Zero, surrogates and values past 0x10FFFF still count as read, so the whole reference gives
    // one U+FFFD.
    if (value == 0 || value >= 0x110000 || (value >= 0xD800 && value <= 0xDFFF)) return replacementCodePoint;
    return char32_t(value);
}

} // namespace

String decodeCharacterReferences(const String& text)
{
    String decoded;
    decoded.reserve(text.size());
    size_t position = 0;
    while (position < text.size()) {
        const size_t ampersand = text.find(u'&', position);
        const size_t semicolon = ampersand == String::npos ? String::npos : text.find(u';', ampersand + 1);
        // Without a later semicolon no reference can follow; the rest is copied after the loop.
        if (semicolon == String::npos) break;
        decoded.append(text, position, ampersand - position);
        const String body = text.substr(ampersand + 1, semicolon - ampersand - 1);
        const std::optional<char32_t> character =
            !body.empty() && body[0] == u'#' ? numberedCharacter(body) : namedCharacter(body);
        if (character) {
            decoded.appendCodePoint(*character);
            position = semicolon + 1;
        } else {
            // Only the ampersand is passed over, so in "a & b &lt; c" the failed body " b &lt" is
            // searched again and "&lt;" is found.
            decoded.push_back(u'&');
            position = ampersand + 1;
        }
    }
    decoded.append(text, position, String::npos);
    return decoded;
}

} // namespace Korvel
