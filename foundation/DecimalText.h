#pragma once

#include "foundation/String.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace Korvel {

// The ASCII text of a number with a fixed count of decimals, by the system's
// one rule: the first 17 significant digits, rounded half up at the last
// decimal kept ("0.125" at 2 is "0.13"; 2.675, stored as 2.67499999999999982,
// is "2.67"). A negative value, zero included, keeps its "-"; a value that is
// no number reads "nan", infinity "inf" or "-inf". Negative decimals count as 0.
//
// Tables write tens of thousands of these per rebuild, so the digits are made
// in place, with no heap memory for the decimals any table shows.
class DecimalText
{
public:
    DecimalText(double value, int decimals);
    DecimalText(const DecimalText&) = delete;
    DecimalText& operator=(const DecimalText&) = delete;

    const char* data() const { return m_data; }
    size_t size() const { return m_size; }
    std::string_view text() const { return std::string_view(m_data, m_size); }

    // The number the text reads: the value rounded to the decimals kept.
    double value() const;

    // The text followed by suffix, made with one allocation at most.
    String toString(std::u16string_view suffix = std::u16string_view()) const;

private:
    void write(double value, int decimals);
    char* room(size_t length);

    // A double's 309 integer digits, its sign, the point and 40 decimals.
    static constexpr size_t inlineCapacity = 352;
    char m_inline[inlineCapacity];
    std::string m_spill; // for more decimals than the inline room holds
    const char* m_data = m_inline;
    size_t m_size = 0;
};

} // namespace Korvel
