#include "foundation/DecimalText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace Korvel {

namespace {

using Wide = unsigned __int128;

constexpr Wide widePowerOfTen(int exponent)
{
    Wide power = 1;
    while (exponent-- > 0) power *= 10;
    return power;
}

// 10^0 to 10^21, the scales the integer reading below takes.
struct PowersOfTen
{
    Wide of[22];
    constexpr PowersOfTen() : of()
    {
        for (int exponent = 0; exponent < 22; ++exponent) of[exponent] = widePowerOfTen(exponent);
    }
};
constexpr PowersOfTen powers;

// The first 17 significant digits of the magnitude, correctly rounded (ties
// to even), and the decimal exponent of the first: as the library's
// "%.16e" gives them.
void librarySignificantDigits(double magnitude, char (&significant)[17], int& exponent)
{
    char scientific[40]; // d.dddddddddddddddde±X
    const auto written =
        std::to_chars(scientific, scientific + sizeof scientific, magnitude, std::chars_format::scientific, 16);
    const char* exponentMark = static_cast<const char*>(std::memchr(scientific, 'e', size_t(written.ptr - scientific)));
    const char* exponentText = exponentMark + 1;
    if (*exponentText == '+') ++exponentText; // from_chars takes no plus sign
    std::from_chars(exponentText, written.ptr, exponent);
    significant[0] = scientific[0];
    std::memcpy(significant + 1, scientific + 2, 16);
}

// The same digits by integer arithmetic, for the magnitudes every table and
// file holds (2^-16 up to 2^63, and zero), at a fraction of the library's
// cost; false for any other. The magnitude is mantissa x 2^shift exactly, so
// mantissa x 2^shift x 10^(16 - exponent), rounded, are the digits.
bool exactSignificantDigits(double magnitude, char (&significant)[17], int& exponent)
{
    constexpr std::uint64_t lowest = std::uint64_t(widePowerOfTen(16));
    constexpr std::uint64_t beyond = std::uint64_t(widePowerOfTen(17));
    if (magnitude == 0) {
        std::memset(significant, '0', sizeof significant);
        exponent = 0;
        return true;
    }
    // magnitude = (2^52 + stored fraction) x 2^(stored exponent - 1075) for a normal number.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const int binaryExponent = int(bits >> 52) - 1022; // magnitude in [2^(binaryExponent-1), 2^binaryExponent)
    if (binaryExponent < -15 || binaryExponent > 63) return false;
    const std::uint64_t mantissa = (bits & ((std::uint64_t(1) << 52) - 1)) | (std::uint64_t(1) << 52);
    const int shift = binaryExponent - 53;
    // floor(log10(2^(binaryExponent - 1))): the exponent or one below it.
    for (exponent = ((binaryExponent - 1) * 78913) >> 18;; ++exponent) {
        const int scale = 16 - exponent;
        std::uint64_t digits = 0;
        if (scale >= 0) {
            const Wide scaled = Wide(mantissa) * powers.of[scale]; // below 2^123
            if (shift >= 0) {
                digits = std::uint64_t(scaled << shift);
            } else {
                const int dropped = -shift;
                digits = std::uint64_t(scaled >> dropped);
                const Wide rest = scaled & ((Wide(1) << dropped) - 1);
                const Wide half = Wide(1) << (dropped - 1);
                if (rest > half || (rest == half && (digits & 1))) ++digits;
            }
        } else {
            const std::uint64_t whole = mantissa << shift; // at least 2^53 here, so shift >= 0
            const std::uint64_t divisor = std::uint64_t(powers.of[-scale]);
            digits = whole / divisor;
            const std::uint64_t rest = whole % divisor;
            if (2 * rest > divisor || (2 * rest == divisor && (digits & 1))) ++digits;
        }
        if (digits >= beyond) continue;
        if (digits < lowest) return false;
        for (int k = 16; k >= 0; --k, digits /= 10) significant[k] = char('0' + digits % 10);
        return true;
    }
}

} // namespace

DecimalText::DecimalText(double value, int decimals)
{
    write(value, decimals < 0 ? 0 : decimals);
}

char* DecimalText::room(size_t length)
{
    if (length <= inlineCapacity) return m_inline;
    m_spill.resize(length);
    return m_spill.data();
}

void DecimalText::write(double value, int decimals)
{
    if (std::isnan(value) || std::isinf(value)) {
        m_data = std::isnan(value) ? "nan" : value < 0 ? "-inf" : "inf";
        m_size = std::strlen(m_data);
        return;
    }
    char significant[17];
    int exponent = 0;
    if (!exactSignificantDigits(std::fabs(value), significant, exponent))
        librarySignificantDigits(std::fabs(value), significant, exponent);

    // Digit k of the significant digits has decimal position exponent - k
    // (0 = units). The text is laid out as sign, one spare digit for a carry,
    // the integer digits, the point and the decimals; positions below -decimals
    // only decide the rounding, half up on the first of them.
    const int integerDigits = exponent >= 0 ? exponent + 1 : 1;
    const size_t length = 1 + 1 + size_t(integerDigits) + 1 + size_t(decimals);
    char* const out = room(length);
    char* const carry = out + 1;
    const auto digitAt = [&](int position) {
        const int k = exponent - position;
        return (k >= 0 && k < 17) ? significant[k] : '0';
    };
    *carry = '0';
    char* cursor = carry + 1;
    for (int position = integerDigits - 1; position >= 0; --position) *cursor++ = digitAt(position);
    char* const point = cursor++;
    for (int position = -1; position >= -decimals; --position) *cursor++ = digitAt(position);
    char* const end = cursor;
    if (digitAt(-decimals - 1) >= '5') {
        char* digit = end - 1;
        for (;; --digit) {
            if (digit == point) continue;
            if (*digit != '9') break;
            *digit = '0';
        }
        ++*digit;
    }

    // Leading zeros go, down to the units digit; the sign sits just before.
    char* first = carry;
    while (first + 1 < point && *first == '0') ++first;
    if (std::signbit(value)) *--first = '-';
    if (decimals > 0) *point = '.';
    m_data = first;
    m_size = size_t((decimals > 0 ? end : point) - first);
}

double DecimalText::value() const
{
    double number = 0;
    std::from_chars(m_data, m_data + m_size, number);
    return number;
}

String DecimalText::toString(std::u16string_view suffix) const
{
    String text;
    text.reserve(m_size + suffix.size());
    text.append(m_data, m_data + m_size);
    text.append(suffix);
    return text;
}

} // namespace Korvel
