#include "records/Decimal.h"

#include "foundation/Exception.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace Korvel {

namespace {

constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();

std::int64_t powerOfTen(int exponent)
{
    std::int64_t power = 1;
    while (exponent-- > 0) power *= 10;
    return power;
}

[[noreturn]] void tooLarge(const char* operation)
{
    throw Exception(String("Decimal::") + operation + " - the result is too large to hold exactly");
}

void checkDecimals(int decimals, const char* operation)
{
    if (decimals >= 0 && decimals <= Decimal::maxDecimals) return;
    throw Exception(String("Decimal::") + operation + " - decimals must be from 0 to 18, not " +
                    String::fromLong(decimals));
}

std::int64_t times(std::int64_t a, std::int64_t b, const char* operation)
{
    std::int64_t product = 0;
    if (__builtin_mul_overflow(a, b, &product)) tooLarge(operation);
    return product;
}

std::int64_t plus(std::int64_t a, std::int64_t b, const char* operation)
{
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) tooLarge(operation);
    return sum;
}

// The units at a scale that many decimals finer; false when they do not fit.
bool scaledUp(std::int64_t units, int moreDecimals, std::int64_t& result)
{
    return !__builtin_mul_overflow(units, powerOfTen(moreDecimals), &result);
}

std::int64_t scaledUp(std::int64_t units, int moreDecimals, const char* operation)
{
    std::int64_t result = 0;
    if (!scaledUp(units, moreDecimals, result)) tooLarge(operation);
    return result;
}

std::uint64_t magnitude(std::int64_t value)
{
    return value < 0 ? std::uint64_t(0) - std::uint64_t(value) : std::uint64_t(value);
}

// numerator / denominator rounded half away from zero.
std::int64_t roundedQuotient(std::int64_t numerator, std::int64_t denominator, const char* operation)
{
    const std::uint64_t top = magnitude(numerator);
    const std::uint64_t bottom = magnitude(denominator);
    std::uint64_t quotient = top / bottom;
    const std::uint64_t remainder = top % bottom;
    if (remainder >= bottom - remainder) ++quotient;
    if (quotient > std::uint64_t(largest)) tooLarge(operation);
    const bool negative = (numerator < 0) != (denominator < 0);
    return negative ? -std::int64_t(quotient) : std::int64_t(quotient);
}

// 10^decimals for every number of decimals a Decimal can have.
const double powersOfTen[Decimal::maxDecimals + 1] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                                                      1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};

// Scaled values below this lie well inside the 64-bit range of the units.
constexpr double wellInsideTheRange = 1e17;

// The units of a value that lies, scaled, close to a whole number: the value
// of every number a file holds with no more decimals than it is read at. Up to
// 10^12 units the product and the value's 17 significant digits, which the
// text is made of, stray by less than 2 x 10^-4 of a unit from the exact
// value, so within 10^-3 of a whole number the text rounds to that number.
// Other values, near a half or large, are left to the text.
std::optional<std::int64_t> nearWholeUnits(double value, int decimals)
{
    const double scaled = value * powersOfTen[decimals];
    if (!(std::fabs(scaled) < 1e12)) return std::nullopt; // NaN too
    const double whole = std::round(scaled);
    if (std::fabs(scaled - whole) >= 1e-3) return std::nullopt;
    return std::int64_t(whole);
}

std::optional<std::int64_t> unitsOf(double value, int decimals)
{
    if (const std::optional<std::int64_t> whole = nearWholeUnits(value, decimals)) return whole;
    // The text the records would hold, read back digit by digit: no second
    // rounding. "nan", "inf" and too many digits read as no number.
    if (const std::optional<Decimal> read = Decimal::read(String::fromDouble(value, decimals))) return read->units();
    return std::nullopt;
}

} // namespace

Decimal::Decimal(std::int64_t units, int decimals) : m_units(units), m_decimals(decimals)
{
    checkDecimals(decimals, "Decimal");
}

Decimal Decimal::of(double value, int decimals)
{
    checkDecimals(decimals, "of");
    if (const std::optional<std::int64_t> units = unitsOf(value, decimals)) return Decimal(*units, decimals);
    throw Exception(String("Decimal::of - no number that can be held with ") + String::fromLong(decimals) +
                    " decimals: " + String::fromDouble(value, decimals));
}

bool Decimal::canHold(double value, int decimals)
{
    if (decimals < 0 || decimals > maxDecimals) return false;
    // All that real records hold lies well inside: no text is written for it.
    if (std::fabs(value) * powersOfTen[decimals] < wellInsideTheRange) return true;
    return unitsOf(value, decimals).has_value();
}

std::optional<Decimal> Decimal::read(const String& text)
{
    const bool negative = !text.empty() && text[0] == u'-';
    std::int64_t units = 0;
    int decimals = 0;
    bool point = false;
    bool digits = false;
    for (size_t i = negative ? 1 : 0; i < text.size(); ++i) {
        if (text[i] == u'.' && !point) {
            point = true;
            continue;
        }
        const int digit = int(text[i]) - int(u'0');
        if (digit < 0 || digit > 9 || __builtin_mul_overflow(units, 10, &units) ||
            __builtin_add_overflow(units, digit, &units) || (point && ++decimals > maxDecimals))
            return std::nullopt;
        digits = true;
    }
    if (!digits) return std::nullopt;
    return Decimal(negative ? -units : units, decimals);
}

Decimal Decimal::roundedTo(int decimals) const
{
    checkDecimals(decimals, "roundedTo");
    if (decimals >= m_decimals) return Decimal(scaledUp(m_units, decimals - m_decimals, "roundedTo"), decimals);
    return Decimal(roundedQuotient(m_units, powerOfTen(m_decimals - decimals), "roundedTo"), decimals);
}

Decimal Decimal::dividedBy(const Decimal& divisor, int decimals) const
{
    checkDecimals(decimals, "dividedBy");
    if (divisor.isZero()) throw Exception(String("Decimal::dividedBy - division by 0"));
    // (u / 10^a) / (m / 10^c) in units of 10^-d is u x 10^(c + d - a) / m.
    const int shift = divisor.m_decimals + decimals - m_decimals;
    std::int64_t numerator = m_units;
    std::int64_t denominator = divisor.m_units;
    if (shift >= 0) numerator = scaledUp(numerator, shift, "dividedBy");
    else denominator = scaledUp(denominator, -shift, "dividedBy");
    return Decimal(roundedQuotient(numerator, denominator, "dividedBy"), decimals);
}

Decimal Decimal::operator+(const Decimal& other) const
{
    const int decimals = std::max(m_decimals, other.m_decimals);
    return Decimal(plus(scaledUp(m_units, decimals - m_decimals, "operator+"),
                        scaledUp(other.m_units, decimals - other.m_decimals, "operator+"), "operator+"),
                   decimals);
}

Decimal Decimal::operator-(const Decimal& other) const
{
    return *this + Decimal(times(other.m_units, -1, "operator-"), other.m_decimals);
}

Decimal Decimal::operator*(const Decimal& other) const
{
    const int decimals = m_decimals + other.m_decimals;
    if (decimals > maxDecimals) tooLarge("operator*");
    return Decimal(times(m_units, other.m_units, "operator*"), decimals);
}

int Decimal::compare(const Decimal& other) const
{
    const int decimals = std::max(m_decimals, other.m_decimals);
    std::int64_t mine = 0;
    std::int64_t theirs = 0;
    // A value that does not fit at the finer scale is the larger in magnitude.
    if (!scaledUp(m_units, decimals - m_decimals, mine)) return sign();
    if (!scaledUp(other.m_units, decimals - other.m_decimals, theirs)) return -other.sign();
    return (mine > theirs) - (mine < theirs);
}

double Decimal::toDouble() const
{
    // Both are exact doubles up to 2^53 units, and one division rounds once.
    return double(m_units) / double(powerOfTen(m_decimals));
}

String Decimal::text() const
{
    char buffer[24];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, magnitude(m_units));
    std::string digits(buffer, written.ptr);
    if (digits.size() <= size_t(m_decimals)) digits.insert(0, size_t(m_decimals) + 1 - digits.size(), '0');
    if (m_decimals > 0) digits.insert(digits.size() - size_t(m_decimals), 1, '.');
    if (m_units < 0) digits.insert(0, 1, '-');
    return String(digits.c_str());
}

} // namespace Korvel
