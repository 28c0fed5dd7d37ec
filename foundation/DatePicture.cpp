/*
 * Splits a date picture once into an ordered list of parts, each a field or a run of text, and
 * then walks that list for every date. The constructor fills the list and makes the UTF-8 form and
 * size bound that appending relies on. Writing emits the parts in order as 16-bit text or UTF-8,
 * while reading steps through a written text by the same parts.
 */
#include "foundation/DatePicture.h"

#include "foundation/Date.h"

#include <algorithm>
#include <charconv>

namespace Korvel {

namespace {

bool startsWith(const String& text, size_t position, const char16_t* units)
{
    return text.compare(position, std::char_traits<char16_t>::length(units), units) == 0;
}

// Room for a field: an int's digits and sign, more than any width of the picture.
constexpr size_t fieldRoom = 12;

// The number's digits at out, with zeros in front up to width; returns their end.
char* writePadded(char* out, int value, size_t width)
{
    char digits[fieldRoom];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    const size_t count = size_t(written.ptr - digits);
    // Value 5 at width 2 gets one zero, "05"; a number already as long as the width, or width 0,
    // gets none.
    for (; width > count; --width) *out++ = '0';
    return std::copy(digits, written.ptr, out);
}

} // namespace

DatePicture::DatePicture(const String& picture) : m_text(picture)
{
    size_t p = 0;
    while (p < picture.size()) {
        // Longer runs must be tested first, or "dd" would become two unpadded days. "yyy" becomes
        // a two-digit year followed by the text "y".
        if (startsWith(picture, p, u"dd")) { addField(Field::Day, 2); p += 2; }
        else if (startsWith(picture, p, u"d")) { addField(Field::Day, 0); p += 1; }
        else if (startsWith(picture, p, u"MM")) { addField(Field::Month, 2); p += 2; }
        else if (startsWith(picture, p, u"M")) { addField(Field::Month, 0); p += 1; }
        else if (startsWith(picture, p, u"yyyy")) { addField(Field::Year, 4); p += 4; }
        else if (startsWith(picture, p, u"yy")) { addField(Field::YearOfCentury, 2); p += 2; }
        else addTextUnit(picture[p++]);
    }
    // Each text becomes UTF-8 whole, and the digits between texts are ASCII,
    // so a date's UTF-8 is byte for byte its 16-bit text's.
    for (Part& part : m_parts) {
        part.utf8 = part.text.toUTF8();
        // For "dd/MM/yyyy" this gives 12 + 1 + 12 + 1 + 12 = 38 bytes.
        m_utf8Room += part.field == Field::Text ? part.utf8.size() : fieldRoom;
    }
}

void DatePicture::addField(Field field, unsigned char width)
{
    m_parts.push_back(Part{field, width, String(), std::string()});
}

void DatePicture::addTextUnit(char16_t unit)
{
    // Neighbouring units share one part, so both halves of a surrogate pair are converted
    // together.
    if (m_parts.empty() || m_parts.back().field != Field::Text) m_parts.push_back(Part{Field::Text, 0, String(), std::string()});
    m_parts.back().text += unit;
}

int DatePicture::valueOf(Field field, int year, int month, int day)
{
    switch (field) {
    case Field::Day: return day;
    case Field::Month: return month;
    case Field::Year: return year;
    // Only the year of the century gets here, as callers handle text first: 2006 gives 6, which
    // width 2 writes as "06".
    default: return year % 100;
    }
}

void DatePicture::write(int year, int month, int day, String& out) const
{
    for (const Part& part : m_parts) {
        if (part.field == Field::Text) {
            out += part.text;
            continue;
        }
        char digits[fieldRoom];
        char* end = writePadded(digits, valueOf(part.field, year, month, day), part.width);
        out.append(digits, end);
    }
}

// Written in place in room made once, as the parts are short.
void DatePicture::appendUtf8(int year, int month, int day, std::string& utf8) const
{
    const size_t start = utf8.size();
    utf8.resize(start + m_utf8Room);
    // Taken after the resize, which may move the buffer.
    char* const first = &utf8[start];
    char* out = first;
    for (const Part& part : m_parts) {
        if (part.field == Field::Text) out = std::copy(part.utf8.begin(), part.utf8.end(), out);
        else out = writePadded(out, valueOf(part.field, year, month, day), part.width);
    }
    // Cuts off the room the date did not use.
    utf8.resize(start + size_t(out - first));
}

void DatePicture::read(const String& text, long& year, long& month, long& day) const
{
    size_t t = 0;
    for (const Part& part : m_parts) {
        if (part.field == Field::Text) {
            t += part.text.size();
            continue;
        }
        // A text that ends early gives 0 for its remaining fields. A field missing from the
        // picture leaves its argument untouched.
        const long number = t < text.size() ? text.substr(t).toLong() : 0;
        switch (part.field) {
        case Field::Day: day = number; break;
        case Field::Month: month = number; break;
        case Field::Year: year = number; break;
        default: year = Date::ShortYearToFullYear(int(number)); break;
        }
        // With "d/M/yyyy", "5/12/2024" is read at positions 0, 2 and 5.
        t += part.width ? part.width : String::fromLong(number).size();
    }
}

} // namespace Korvel
