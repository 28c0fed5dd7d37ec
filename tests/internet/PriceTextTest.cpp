/*
 * Runs a table of texts through PriceText::read and compares each result with the expected
 * optional. Currency marks on either side, outer blanks and commas between groups of three digits
 * are accepted; signs, exponents, hex and misplaced separators give nullopt.
 */
#include "internet/interpreters/PriceText.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Korvel;

TEST(PriceText, ReadsOnlyAPlainDecimalNumberAsAPrice)
{
    struct Case
    {
        const char16_t* text;
        std::optional<double> price;
    };
    // 1e308 would fit in a double, so it is the exponent form itself that is refused.
    for (const Case& c : std::initializer_list<Case>{
             {u"12.34", 12.34},
             {u"0.455", 0.455},
             {u" 12 ", 12.0},
             {u"$12.50", 12.5},
             {u"A$ 1,234.5", 1234.5},
             {u"12.50 \u20AC", 12.5},
             {u"\u00A312", 12.0},
             {u"1,234,567", 1234567.0},
             {u".5", 0.5},
             {u"1e308", std::nullopt},
             {u"1E5", std::nullopt},
             {u"N/A", std::nullopt},
             {u"", std::nullopt},
             {u"$", std::nullopt},
             {u"-5", std::nullopt},
             {u"+5", std::nullopt},
             {u"12.3.4", std::nullopt},
             {u"1,23", std::nullopt},
             {u"12,34.5", std::nullopt},
             {u"1.234,5", std::nullopt},
             {u"0x1A", std::nullopt},
             {u"inf", std::nullopt},
             {u"12 34", std::nullopt},
             {u"USDX$5", std::nullopt},
         }) {
        SCOPED_TRACE(String(c.text).toUTF8());
        EXPECT_EQ(PriceText::read(String(c.text)), c.price);
    }
    // Plain digits alone are not enough: 400 nines exceed the largest double, about 1.8e308.
    EXPECT_EQ(PriceText::read(String(std::string(400, '9'))), std::nullopt) << "no share costs 10^400";
}
