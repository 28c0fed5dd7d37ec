#pragma once

#include "foundation/String.h"

#include <string>
#include <vector>

namespace Korvel {

// A short date picture ("dd/MM/yyyy": the letters d, dd, M, MM, yy and yyyy
// between texts of any other units) split into its fields and the texts
// between them once. A table writes thousands of dates by one picture, and
// reading the picture again for each of them cost more than the digits.
//
// The picture is read from the left, the longest field first ("ddd" is the
// day with two digits, then the day as it is); a lone "y" is text.
class DatePicture
{
public:
    explicit DatePicture(const String& picture);

    const String& text() const { return m_text; }

    // The date's fields by the picture; the year as given (a showable one has four digits).
    void write(int year, int month, int day, String& out) const;
    // The same text appended as UTF-8.
    void appendUtf8(int year, int month, int day, std::string& utf8) const;
    // The fields of a text written by the picture. Each field's number is read
    // from its place to the end of the text, and the text is then stepped by
    // the field's width (or by the digits the number took); the texts between
    // are stepped over unread. Nothing is checked: a caller writes the date
    // back and compares.
    void read(const String& text, long& year, long& month, long& day) const;

private:
    enum class Field : unsigned char { Text, Day, Month, Year, YearOfCentury };
    struct Part
    {
        Field field;
        // Digits written at least, zeros in front; 0 for a field written as it is.
        unsigned char width;
        String text;
        std::string utf8;
    };

    void addField(Field field, unsigned char width);
    void addTextUnit(char16_t unit);
    static int valueOf(Field field, int year, int month, int day);

    String m_text;
    std::vector<Part> m_parts;
    // Bytes enough for any date's UTF-8 text by the picture.
    size_t m_utf8Room = 0;
};

} // namespace Korvel
