#pragma once

#include "foundation/String.h"

#include <optional>

namespace Korvel {

// A price as a quote page writes it, read strictly: a plain decimal number
// (digits, at most one point, thousands separators between groups of three
// digits), perhaps with a currency sign before or after it ("$", "€", "£",
// "¥", or up to three capitals and one of them: "A$") and blanks around. Any
// other text ("N/A", "1e308", "-5", "12.3.4") is no price: a page that lies
// about its number must not become a close.
class PriceText
{
public:
    static std::optional<double> read(const String& text);

private:
    static bool isBlank(char16_t unit);
    static bool isCurrencySymbol(char16_t unit);
    static bool isDigit(char16_t unit);
    // The text without blanks around it and without a currency sign at one end.
    static String withoutSignAndBlanks(const String& text);
    static String trimmed(const String& text);
    // The digits and the point of a plain decimal number; none for any other text.
    static std::optional<std::string> plainDigits(const String& number);
};

} // namespace Korvel
