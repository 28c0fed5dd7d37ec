/*
 * Turns a price shown on a page into a double in three stages. Blanks and one currency mark are
 * cut from the ends, the rest is checked character by character and copied without its commas, and
 * that copy goes to strtod. The check has to come first, because strtod alone would accept "1e308"
 * or "-5" and would read "12.3.4" as 12.3. A text that fails the check gives no value rather than
 * zero.
 */
#include "internet/interpreters/PriceText.h"

#include <cmath>
#include <cstdlib>

namespace Korvel {

namespace {

constexpr size_t longestCurrencyPrefix = 3;
constexpr size_t thousandsGroup = 3;
// A price text longer than this is no price of any share.
constexpr size_t longestPriceText = 64;

} // namespace

std::optional<double> PriceText::read(const String& text)
{
    // The length is tested before trimming, so blanks and the currency mark count towards the 64.
    if (text.size() > longestPriceText) return std::nullopt;
    const std::optional<std::string> digits = plainDigits(withoutSignAndBlanks(text));
    if (!digits) return std::nullopt;
    const double value = std::strtod(digits->c_str(), nullptr);
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

bool PriceText::isBlank(char16_t unit)
{
    return unit == u' ' || unit == u'\t' || unit == u'\r' || unit == u'\n' || unit == u'\u00A0';
}

bool PriceText::isCurrencySymbol(char16_t unit)
{
    return unit == u'$' || unit == u'\u20AC' || unit == u'\u00A3' || unit == u'\u00A5';
}

bool PriceText::isDigit(char16_t unit)
{
    return unit >= u'0' && unit <= u'9';
}

String PriceText::trimmed(const String& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isBlank(text[begin])) ++begin;
    while (end > begin && isBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

String PriceText::withoutSignAndBlanks(const String& text)
{
    const String number = trimmed(text);
    // A trailing mark is tried first and ends the work, so "$5€" keeps its "$" and plainDigits
    // refuses it.
    if (!number.empty() && isCurrencySymbol(number.back())) return trimmed(number.substr(0, number.size() - 1));
    size_t capitals = 0;
    // The count may run to 4, which tells a fourth capital from the allowed three: "ABCD$5" stops
    // at 4, stays whole and is then refused.
    while (capitals < number.size() && capitals <= longestCurrencyPrefix && number[capitals] >= u'A' &&
           number[capitals] <= u'Z')
        ++capitals;
    if (capitals <= longestCurrencyPrefix && capitals < number.size() && isCurrencySymbol(number[capitals]))
        return trimmed(number.substr(capitals + 1));
    return number;
}

// Thousands separators stand only between whole groups of three digits
// before the point; a point may end the number or start it.
std::optional<std::string> PriceText::plainDigits(const String& number)
{
    std::string digits;
    size_t groupLength = 0;
    // Holds from a comma to the point; meanwhile the next comma, the point or the end must follow
    // exactly three digits. "1,234.5" gives "1234.5", while "12,34" ends on a group of two and
    // gives none.
    bool grouped = false;
    bool afterPoint = false;
    bool anyDigit = false;
    for (char16_t unit : number) {
        if (isDigit(unit)) {
            digits += char(unit);
            anyDigit = true;
            ++groupLength;
        } else if (unit == u',' && !afterPoint && groupLength > 0 && (grouped ? groupLength == thousandsGroup
                                                                              : groupLength <= thousandsGroup)) {
            grouped = true;
            groupLength = 0;
        } else if (unit == u'.' && !afterPoint && (!grouped || groupLength == thousandsGroup)) {
            digits += '.';
            afterPoint = true;
            // Without this the final test would demand three decimals after a grouped number.
            grouped = false;
        } else {
            return std::nullopt;
        }
    }
    if (!anyDigit || (grouped && groupLength != thousandsGroup)) return std::nullopt;
    return digits;
}

} // namespace Korvel
