#include "foundation/String.h"

#include "foundation/DecimalText.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace Korvel {

namespace {

// Decodes well-formed UTF-8 (no overlong forms, no encoded surrogates, nothing
// above U+10FFFF, no sequence cut short). Returns false at the first fault so
// the caller can read the bytes as ISO-8859-1 instead.
bool decodeStrictUTF8(const unsigned char* bytes, size_t count, std::u16string& out)
{
    out.resize(count);
    char16_t* dest = &out[0];
    size_t i = 0;
    while (i < count) {
        unsigned char lead = bytes[i];
        if (lead < 0x80) {
            *dest++ = lead;
            ++i;
            continue;
        }
        unsigned extra;
        char32_t code;
        char32_t minimum;
        if (lead >= 0xC2 && lead <= 0xDF) { extra = 1; code = lead & 0x1F; minimum = 0x80; }
        else if (lead >= 0xE0 && lead <= 0xEF) { extra = 2; code = lead & 0x0F; minimum = 0x800; }
        else if (lead >= 0xF0 && lead <= 0xF4) { extra = 3; code = lead & 0x07; minimum = 0x10000; }
        else return false;
        if (count - i <= extra) return false;
        for (unsigned k = 1; k <= extra; ++k) {
            unsigned char next = bytes[i + k];
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        if (code >= 0x10000) {
            code -= 0x10000;
            *dest++ = char16_t(0xD800 + (code >> 10));
            *dest++ = char16_t(0xDC00 + (code & 0x3FF));
        } else {
            *dest++ = char16_t(code);
        }
        i += extra + 1;
    }
    out.resize(size_t(dest - out.data()));
    return true;
}

void decodeLatin1(const unsigned char* bytes, size_t count, std::u16string& out)
{
    out.resize(count);
    for (size_t i = 0; i < count; ++i) out[i] = bytes[i];
}

void decodeBytes(const char* bytes, size_t count, std::u16string& out)
{
    const unsigned char* data = reinterpret_cast<const unsigned char*>(bytes);
    if (!decodeStrictUTF8(data, count, out)) decodeLatin1(data, count, out);
}

// The units "0"-"9" as their value, anything else as -1.
inline int digitValue(char16_t unit)
{
    return (unit >= u'0' && unit <= u'9') ? int(unit - u'0') : -1;
}

inline bool isWideSpace(char16_t unit)
{
    if (unit > u' ' && unit < 0x85) return false; // the printable ASCII of every number
    return unit == u' ' || (unit >= u'\t' && unit <= u'\r') || unit == 0x85 || unit == 0xA0 ||
           unit == 0x1680 || (unit >= 0x2000 && unit <= 0x200A) || unit == 0x2028 ||
           unit == 0x2029 || unit == 0x202F || unit == 0x205F || unit == 0x3000;
}

// Reads the longest decimal number at the start of the text (after white space),
// in the "C" locale's manner: sign, digits with at most one ".", and an exponent
// only when digits follow it. No hexadecimal, no "inf", no "nan". The end,
// when asked for, is where the number stops; 0 when the text holds none.
double readDecimalPrefix(const char16_t* text, size_t length, size_t* end = nullptr)
{
    if (end) *end = 0;
    size_t i = 0;
    while (i < length && isWideSpace(text[i])) ++i;
    bool negative = false;
    if (i < length && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    const size_t numberStart = i;
    size_t digits = 0;
    size_t fractionDigits = 0;
    std::uint64_t mantissa = 0; // the digits as a whole number, while there are at most 19
    auto takeDigit = [&]() {
        if (++digits <= 19) mantissa = mantissa * 10 + std::uint64_t(text[i] - u'0');
        ++i;
    };
    while (i < length && digitValue(text[i]) >= 0) takeDigit();
    if (i < length && text[i] == u'.') {
        ++i;
        for (; i < length && digitValue(text[i]) >= 0; ++fractionDigits) takeDigit();
    }
    if (digits == 0) return 0.0;
    bool hasExponent = false;
    if (i < length && (text[i] == u'e' || text[i] == u'E')) {
        size_t j = i + 1;
        if (j < length && (text[j] == u'+' || text[j] == u'-')) ++j;
        if (j < length && digitValue(text[j]) >= 0) {
            hasExponent = true;
            while (j < length && digitValue(text[j]) >= 0) ++j;
            i = j;
        }
    }
    if (end) *end = i;
    // The texts of the files ("12.3400"): up to 2^53 the digits and a power of
    // ten up to 10^22 are exact doubles, so one division rounds correctly, to
    // the very value from_chars gives, at a fraction of its cost.
    static const double powersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    double value = 0.0;
    if (!hasExponent && digits <= 19 && mantissa <= (std::uint64_t(1) << 53) && fractionDigits <= 22) {
        value = double(mantissa) / powersOfTen[fractionDigits];
    } else {
        // The number is ASCII: digits, ".", "e" and a sign.
        const std::string number(text + numberStart, text + i);
        auto result = std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::general);
        if (result.ec == std::errc::result_out_of_range) {
            // Let the C library decide between overflow and underflow, in the "C" locale.
            static locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
            value = strtod_l(number.c_str(), nullptr, cLocale);
        }
    }
    return negative ? -value : value;
}

} // namespace

String::String(const XMLCh* text)
{
    if (text) assign(text);
}

String::String(const char* utf8)
{
    if (utf8) decodeBytes(utf8, std::strlen(utf8), *this);
}

String::String(const char* bytes, size_t count)
{
    if (bytes) decodeBytes(bytes, count, *this);
}

String::String(const std::string& utf8)
{
    decodeBytes(utf8.data(), utf8.size(), *this);
}

String String::operator+(const String& other) const
{
    String result;
    result.reserve(size() + other.size());
    result.append(*this).append(other);
    return result;
}

String String::operator+(const XMLCh* other) const
{
    String result(*this);
    if (other) result.append(other);
    return result;
}

String String::operator+(XMLCh unit) const
{
    String result(*this);
    result.push_back(unit);
    return result;
}

String operator+(const char* utf8, const String& text)
{
    return String(utf8) + text;
}

void String::appendCodePoint(char32_t code)
{
    if (code < 0x10000) {
        push_back(char16_t(code));
        return;
    }
    code -= 0x10000;
    push_back(char16_t(0xD800 + (code >> 10)));
    push_back(char16_t(0xDC00 + (code & 0x3FF)));
}

void String::appendUTF8(std::string& out) const
{
    const size_t start = out.size();
    for (const char16_t unit : *this) {
        if (unit >= 0x80) {
            out.resize(start);
            out += toUTF8();
            return;
        }
        out += char(unit);
    }
}

// The length is counted first, so a short text (most cells and names) takes
// no heap memory beyond the string's own.
std::string String::toUTF8() const
{
    const size_t count = size();
    const char16_t* units = data();
    const auto isPairAt = [&](size_t i) {
        return isHighSurrogate(units[i]) && i + 1 < count && isLowSurrogate(units[i + 1]);
    };
    size_t length = 0;
    for (size_t i = 0; i < count; ++i) {
        const char16_t unit = units[i];
        if (unit < 0x80) length += 1;
        else if (unit < 0x800) length += 2;
        else if (isPairAt(i)) length += 4, ++i;
        else length += 3; // an unpaired surrogate becomes U+FFFD
    }
    std::string out(length, '\0');
    char* dest = out.data();
    for (size_t i = 0; i < count; ++i) {
        char32_t code = units[i];
        if (code < 0x80) {
            *dest++ = char(code);
            continue;
        }
        if (isPairAt(i)) {
            code = 0x10000 + ((code - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = 0xFFFD; // an unpaired surrogate cannot be represented
        }
        if (code < 0x800) {
            *dest++ = char(0xC0 | (code >> 6));
            *dest++ = char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            *dest++ = char(0xE0 | (code >> 12));
            *dest++ = char(0x80 | ((code >> 6) & 0x3F));
            *dest++ = char(0x80 | (code & 0x3F));
        } else {
            *dest++ = char(0xF0 | (code >> 18));
            *dest++ = char(0x80 | ((code >> 12) & 0x3F));
            *dest++ = char(0x80 | ((code >> 6) & 0x3F));
            *dest++ = char(0x80 | (code & 0x3F));
        }
    }
    return out;
}

std::string String::toNarrow() const
{
    std::string out(size(), '?');
    for (size_t i = 0; i < size(); ++i) {
        if ((*this)[i] <= 0xFF) out[i] = char((*this)[i]);
    }
    return out;
}

void String::removeCommas()
{
    size_t kept = 0;
    for (size_t i = 0; i < size(); ++i) {
        if ((*this)[i] != u',') (*this)[kept++] = (*this)[i];
    }
    resize(kept);
}

long String::toLong() const
{
    // Commas count for nothing wherever they stand, as if removed first; read
    // in place, as every number of a loaded file comes through here.
    const String& text = *this;
    size_t i = 0;
    auto skipCommas = [&]() {
        while (i < text.size() && text[i] == u',') ++i;
    };
    auto next = [&]() {
        ++i;
        skipCommas();
    };
    skipCommas();
    while (i < text.size() && isWideSpace(text[i])) next();
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        next();
    }
    // Values are limited to the 32-bit range the records were written with.
    const long long limit = negative ? -(long long)(INT32_MIN) : (long long)(INT32_MAX);
    long long value = 0;
    for (int digit; i < text.size() && (digit = digitValue(text[i])) >= 0; next()) {
        value = value * 10 + digit;
        if (value > limit) value = limit + 1; // saturate, keep reading the digits
    }
    if (value > limit) value = limit;
    return long(negative ? -value : value);
}

namespace {

// Reads the text as the number readers take it, commas counting for nothing:
// read(units, length). Most texts hold no comma and are read in place.
template <typename Read>
auto readWithoutCommas(const String& text, Read read)
{
    if (text.find(u',') == String::npos) return read(text.data(), text.size());
    String stripped(text);
    stripped.removeCommas();
    return read(stripped.data(), stripped.size());
}

} // namespace

double String::toDouble() const
{
    return readWithoutCommas(*this, [](const char16_t* text, size_t length) {
        return readDecimalPrefix(text, length);
    });
}

std::optional<double> String::wholeDouble() const
{
    return readWithoutCommas(*this, [](const char16_t* text, size_t length) -> std::optional<double> {
        size_t end = 0;
        const double value = readDecimalPrefix(text, length, &end);
        if (end == 0) return std::nullopt;
        while (end < length && isWideSpace(text[end])) ++end;
        if (end != length) return std::nullopt;
        return value;
    });
}

double String::toPercent() const
{
    if (empty()) return 0.0;
    if (back() == u'%') return substr(0, size() - 1).toDouble();
    return toDouble();
}

double String::toNumberLenient() const
{
    String kept;
    kept.reserve(size());
    for (char16_t unit : *this) {
        if (digitValue(unit) >= 0 || unit == u'-' || unit == u'.' || unit == u'+') kept.push_back(unit);
    }
    return kept.toDouble();
}

String String::fromLong(long value)
{
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    return String(std::u16string(buffer, written.ptr)); // ASCII: each byte is its unit
}

String String::fromDouble(double value, int decimals)
{
    return DecimalText(value, decimals).toString();
}

String String::fromPercent(double value)
{
    return DecimalText(value, 2).toString(u"%");
}

String String::appendPercent(const String& text)
{
    return text + u'%';
}

} // namespace Korvel
