#pragma once

#include <optional>
#include <string>

namespace Korvel {

// The character unit of the XML library (Xerces-C 3 uses char16_t).
typedef char16_t XMLCh;

// The text type of the whole system: a standard string of UTF-16 units that also
// carries the system's one set of rules for numbers written into files and read
// back. Value type: copy, compare and use as a map key like the standard string.
class String : public std::u16string
{
public:
    String() = default;
    String(const std::u16string& text) : std::u16string(text) {}
    String(std::u16string&& text) : std::u16string(std::move(text)) {}
    String(const XMLCh* text);
    String(const XMLCh* text, size_type count) : std::u16string(text, count) {}
    String(size_type count, XMLCh unit) : std::u16string(count, unit) {}
    // Decodes UTF-8; bytes that are not complete, well-formed UTF-8 are read as
    // ISO-8859-1 instead, so 8-bit text of any origin arrives readable.
    String(const char* utf8);
    String(const char* bytes, size_t count);
    String(const std::string& utf8);

    String operator+(const String& other) const;
    String operator+(const XMLCh* other) const;
    String operator+(XMLCh unit) const;
    String operator+(const char* utf8) const { return *this + String(utf8); }

    // Appends a Unicode scalar value (not a surrogate, at most U+10FFFF) as
    // one unit, or as a surrogate pair beyond U+FFFF.
    void appendCodePoint(char32_t code);

    std::string toUTF8() const;
    // The same appended to out; ASCII goes over unit by unit, with no text of
    // its own on the way, as table cells, codes and most names are.
    void appendUTF8(std::string& out) const;
    // One byte per unit; units above 0xFF become "?".
    std::string toNarrow() const;

    long toLong() const;
    double toDouble() const;
    // The number toDouble reads, when it takes the whole text: white space
    // around it at most, commas counting for nothing. Else none.
    std::optional<double> wholeDouble() const;
    bool isWholeDouble() const { return wholeDouble().has_value(); }
    double toPercent() const;
    double toNumberLenient() const;
    void removeCommas();

    static String fromLong(long value);
    static String fromDouble(double value, int decimals);
    static String fromPercent(double value);
    static String appendPercent(const String& text);

    String substr(size_type pos = 0, size_type count = npos) const
    {
        return String(std::u16string::substr(pos, count));
    }
};

String operator+(const char* utf8, const String& text);

inline bool isHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

inline bool isLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Whether a byte of UTF-8 continues a character begun before it: a cut
// before it would split the character.
inline bool isUtf8ContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace Korvel
