#pragma once

#include "foundation/String.h"

#include <cstdint>
#include <optional>

namespace Korvel {

// A number held exactly as a whole count of units of 10^-decimals: 12.34 at 2
// decimals is 1234 hundredths. The records keep share numbers and money with 2
// decimals and prices with 4; the bookkeeping brings each value to the decimals
// it is stored with and then adds, multiplies and compares exactly, so that it
// computes what the records say to the last digit. In binary doubles
// 0.3 - 0.1 is 0.19999999999999998, less than 0.2; here 0.30 - 0.10 == 0.20.
//
// Sums and differences keep the finer of the two scales, products the sum of
// both (10.00 x 1.0003 = 10.003000 at 6 decimals), so nothing is rounded until
// roundedTo or dividedBy says where: 10.003000 - 2.00 rounded to 2 is 8.00.
// Rounding is half away from zero, as String::fromDouble writes numbers.
// A result that cannot be held (more than 18 decimals, or beyond the 64-bit
// range: some 92 billion at 8 decimals) throws an Exception.
class Decimal
{
public:
    static constexpr int maxDecimals = 18;

    // 0 with no decimals.
    Decimal() = default;
    // units x 10^-decimals.
    Decimal(std::int64_t units, int decimals);
    // The number that String::fromDouble(value, decimals) writes, so that a
    // Decimal is always what its text in the records says. Throws for NaN,
    // infinity and values too large to hold.
    static Decimal of(double value, int decimals);
    // Whether of(value, decimals) gives a number rather than throwing: false
    // for NaN, infinity, values beyond the range at those decimals and
    // decimals outside 0 to 18.
    static bool canHold(double value, int decimals);
    // The number a plain decimal text says, digit for digit, with as many
    // decimals as the text has: "1.25" is 125 hundredths, "-3" is -3. None for
    // any other text (empty, a sign or point alone, blanks, an exponent) and
    // for one that cannot be held.
    static std::optional<Decimal> read(const String& text);

    std::int64_t units() const { return m_units; }
    int decimals() const { return m_decimals; }
    int sign() const { return (m_units > 0) - (m_units < 0); }
    bool isZero() const { return m_units == 0; }

    // Rounded, half away from zero, or padded with zeros to the decimals.
    Decimal roundedTo(int decimals) const;
    // The quotient rounded to the decimals, half away from zero; throws for a divisor of 0.
    Decimal dividedBy(const Decimal& divisor, int decimals) const;

    Decimal operator+(const Decimal& other) const;
    Decimal operator-(const Decimal& other) const;
    Decimal operator*(const Decimal& other) const;

    // Values compare whatever their decimals: 0.30 == 0.3000.
    bool operator==(const Decimal& other) const { return compare(other) == 0; }
    bool operator!=(const Decimal& other) const { return compare(other) != 0; }
    bool operator<(const Decimal& other) const { return compare(other) < 0; }
    bool operator<=(const Decimal& other) const { return compare(other) <= 0; }
    bool operator>(const Decimal& other) const { return compare(other) > 0; }
    bool operator>=(const Decimal& other) const { return compare(other) >= 0; }

    // The nearest double.
    double toDouble() const;
    // With exactly its decimals, as String::fromDouble writes it: "-0.80", "2.5000".
    String text() const;

private:
    int compare(const Decimal& other) const;

    std::int64_t m_units = 0;
    int m_decimals = 0;
};

} // namespace Korvel
