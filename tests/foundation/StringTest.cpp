#include "foundation/String.h"

#include "support/Precondition.h"
#include "support/ScopedLocale.h"

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

using Korvel::String;
using Korvel::XMLCh;

namespace {

// Switches the process into a decimal-comma locale for the length of a test,
// the way FOX does when it sets the user's locale.
class DecimalCommaLocale : public Korvel::Test::ScopedLocale
{
public:
    DecimalCommaLocale() : ScopedLocale(LC_ALL, "de_DE.UTF-8") {}
};

} // namespace

TEST(StringConstruction, NullPointersGiveEmptyStrings)
{
    EXPECT_TRUE(String(static_cast<const XMLCh*>(nullptr)).empty());
    EXPECT_TRUE(String(static_cast<const char*>(nullptr)).empty());
    EXPECT_EQ(String(u"ab") + static_cast<const XMLCh*>(nullptr), String(u"ab"));
    EXPECT_EQ(String(u"ab") + String(u"cd") + u'e', String(u"abcde"));
}

TEST(StringConstruction, DecodesUTF8AndFallsBackToLatin1)
{
    const String cafe(u"caf\u00e9");
    EXPECT_EQ(String("caf\xC3\xA9"), cafe);
    EXPECT_EQ(String("caf\xE9"), cafe); // a lone lead byte at the very end
    EXPECT_EQ(String("\xE9t\xE9"), String(u"\u00e9t\u00e9"));
    EXPECT_EQ(String("ab\xE2\x82"), String(u"ab\u00e2\u0082")); // a sequence cut short
    EXPECT_EQ(String("\xC0\xAF"), String(u"\u00c0\u00af"));     // overlong form
    EXPECT_EQ(String("\xED\xA0\x80"), String(u"\u00ed\u00a0\u0080")); // encoded surrogate
    EXPECT_EQ(String("\xE2\x82\xAC"), String(u"\u20ac"));
}

TEST(StringConversion, UTF8RoundTripsOutsideTheBasicPlane)
{
    const String text(u"A\u00e9\u20ac\U0001F600\U0010FFFFz");
    const std::string bytes = text.toUTF8();
    EXPECT_EQ(bytes, "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBFz");
    EXPECT_EQ(String(bytes), text);
    EXPECT_EQ(String(u"caf\u00e9").toUTF8().size(), 5u);
    EXPECT_EQ(String().toUTF8(), "");
    // An unpaired surrogate cannot be represented and becomes the replacement character.
    EXPECT_EQ(String(std::u16string(1, char16_t(0xD800))).toUTF8(), "\xEF\xBF\xBD");
}

// Appended after what the text holds already, byte for byte as toUTF8 gives it.
TEST(StringConversion, AppendsUTF8AfterWhatIsThere)
{
    for (const String& text : {String(), String(u"ABC-12.50"), String(u"caf\u00e9"), String(u"A\U0001F600z")}) {
        std::string out = "cell:";
        text.appendUTF8(out);
        EXPECT_EQ(out, "cell:" + text.toUTF8());
    }
}

TEST(StringConversion, NarrowsToOneBytePerUnit)
{
    EXPECT_EQ(String(u"a\u20acb").toNarrow(), "a?b");
    EXPECT_EQ(String(u"\u00e9").toNarrow(), "\xE9");
}

TEST(StringNumbers, ReadsLongs)
{
    const struct { const char16_t* text; long expected; } cases[] = {
        {u"1,234", 1234}, {u"12.7", 12}, {u" -5x", -5}, {u"abc", 0}, {u"", 0},
        {u"99999999999", 2147483647L}, {u"-99999999999", -2147483648L}, {u"+7", 7},
        {u"\t42", 42}, {u"-", 0}, {u"0x10", 0},
        // Commas count for nothing wherever they stand.
        {u",1,2,3", 123}, {u"-,5", -5}, {u" ,7", 7}, {u"1,,2", 12}, {u",", 0}, {u"1 ,000", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(String(c.text).toLong(), c.expected) << String(c.text).toUTF8();
}

TEST(StringNumbers, ReadsDoublesPercentsAndLenientNumbers)
{
    DecimalCommaLocale locale; // reading must not depend on the process locale
    const struct { const char16_t* text; double expected; } doubles[] = {
        {u"1,234.5", 1234.5}, {u"", 0.0}, {u"1e3", 1000.0}, {u"12%", 12.0}, {u"1.5", 1.5},
        {u" -0.25abc", -0.25}, {u".5", 0.5}, {u"5.", 5.0}, {u"1e", 1.0}, {u"1e+", 1.0},
        {u"2E-2", 0.02}, {u"0x1A", 0.0}, {u"inf", 0.0}, {u"nan", 0.0}, {u"-", 0.0}, {u".", 0.0},
    };
    for (const auto& c : doubles) EXPECT_DOUBLE_EQ(String(c.text).toDouble(), c.expected) << String(c.text).toUTF8();
    EXPECT_TRUE(std::isinf(String(u"1e999").toDouble()));
    EXPECT_EQ(String(u"1e-999").toDouble(), 0.0);

    EXPECT_DOUBLE_EQ(String(u"12.5%").toPercent(), 12.5);
    EXPECT_DOUBLE_EQ(String(u"%").toPercent(), 0.0);
    EXPECT_DOUBLE_EQ(String(u"").toPercent(), 0.0);

    EXPECT_DOUBLE_EQ(String(u"$1,234.50").toNumberLenient(), 1234.5);
    EXPECT_DOUBLE_EQ(String(u"(12)").toNumberLenient(), 12.0);
    EXPECT_DOUBLE_EQ(String(u"abc").toNumberLenient(), 0.0);
    EXPECT_DOUBLE_EQ(String(u"1.2.3").toNumberLenient(), 1.2);
}

// Plain decimals take a shorter road than other numbers; both must give the
// double nearest to the text, as from_chars does.
TEST(StringNumbers, ReadsPlainDecimalsToTheNearestDouble)
{
    std::mt19937_64 random(20060103);
    for (int n = 0; n < 20000; ++n) {
        const int digits = 1 + int(random() % 21);
        std::string text = random() % 2 ? "-" : "";
        for (int d = 0; d < digits; ++d) text += char('0' + random() % 10);
        const int point = int(random() % size_t(digits + 1));
        if (point < digits) text.insert(text.size() - size_t(point), ".");
        double expected = 0;
        std::from_chars(text.data() + (text[0] == '-'), text.data() + text.size(), expected);
        if (text[0] == '-') expected = -expected;
        ASSERT_EQ(String(text).toDouble(), expected) << text;
    }
}

TEST(StringNumbers, WritesDecimalsHalfUpFromSeventeenDigits)
{
    DecimalCommaLocale locale;
    const struct { double value; int decimals; const char* expected; } cases[] = {
        {0.125, 2, "0.13"}, {2.675, 2, "2.67"}, {0, 4, "0.0000"}, {0.006, 2, "0.01"},
        {0.001234, 2, "0.00"}, {9.999, 2, "10.00"}, {1234567.891, 2, "1234567.89"},
        {2.5, 0, "3"}, {0.4, 0, "0"}, {-1.5, 0, "-2"}, {-0.001, 2, "-0.00"}, {-0.0, 2, "-0.00"},
        {1.5, 6, "1.500000"}, {999.995, 2, "1000.00"}, {1e20, 2, "100000000000000000000.00"},
        {0.5, 0, "1"}, {123456789012.345678, 4, "123456789012.3457"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(String::fromDouble(c.value, c.decimals).toUTF8(), c.expected)
            << c.value << " at " << c.decimals;
    }
    EXPECT_EQ(String::fromLong(0), String(u"0"));
    EXPECT_EQ(String::fromLong(-42), String(u"-42"));
    EXPECT_EQ(String::fromPercent(12.5), String(u"12.50%"));
    EXPECT_EQ(String::appendPercent(String(u"7")), String(u"7%"));
    String commas(u"1,234,567");
    commas.removeCommas();
    EXPECT_EQ(commas, String(u"1234567"));
}

namespace {

// An independent reading of the rule: take glibc's 17 significant digits as one
// integer, then round half up with integer arithmetic at the requested place.
std::string oracleFromDouble(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.16e", std::fabs(value));
    unsigned __int128 digits = 0;
    for (const char* p = text; *p != 'e'; ++p) {
        if (*p != '.') digits = digits * 10 + unsigned(*p - '0');
    }
    int exponent = std::atoi(std::strchr(text, 'e') + 1);
    int shift = exponent - 16 + decimals; // digits x 10^shift is the value scaled by 10^decimals
    unsigned __int128 scaled;
    if (shift >= 0) {
        scaled = digits;
        for (int i = 0; i < shift; ++i) scaled *= 10;
    } else if (shift < -38) {
        scaled = 0;
    } else {
        unsigned __int128 divisor = 1;
        for (int i = 0; i < -shift; ++i) divisor *= 10;
        scaled = (digits + divisor / 2) / divisor;
    }
    std::string body;
    do {
        body.insert(body.begin(), char('0' + int(scaled % 10)));
        scaled /= 10;
    } while (scaled != 0);
    if (int(body.size()) <= decimals) body.insert(0, std::string(size_t(decimals) + 1 - body.size(), '0'));
    if (decimals > 0) body.insert(body.size() - size_t(decimals), ".");
    return (std::signbit(value) ? "-" : "") + body;
}

} // namespace

TEST(StringNumbers, FromDoubleAgreesWithExactDecimalArithmetic)
{
    std::mt19937_64 random(20261214);
    std::uniform_real_distribution<double> magnitude(-6.0, 9.0);
    std::uniform_int_distribution<int> cents(-10000000, 10000000);
    for (int decimals : {0, 1, 2, 4, 6}) {
        for (int i = 0; i < 3000; ++i) {
            double value = (i % 2 == 0) ? std::pow(10.0, magnitude(random)) * ((i % 4 == 0) ? -1 : 1)
                                        : cents(random) / 1000.0 + 0.0005 * (i % 3);
            ASSERT_EQ(String::fromDouble(value, decimals).toUTF8(), oracleFromDouble(value, decimals))
                << std::hexfloat << value << " at " << decimals;
        }
    }
}

TEST(StringNumbers, WrittenAmountsReadBackUnderADecimalCommaLocale)
{
    DecimalCommaLocale locale;
    REQUIRE_PRECONDITION(locale.active()) << "the de_DE.UTF-8 locale is not installed";
    EXPECT_DOUBLE_EQ(String(u"1.5").toDouble(), 1.5);
    EXPECT_EQ(String::fromDouble(1234.5, 2), String(u"1234.50"));
    EXPECT_DOUBLE_EQ(String::fromDouble(-0.1, 4).toDouble(), -0.1);
}

TEST(StringBasics, OrdersByUnitValues)
{
    EXPECT_LT(String(u"ab"), String(u"abc"));
    EXPECT_LT(String(u"B"), String(u"a"));
    EXPECT_EQ(String(u"abc").substr(1), String(u"bc"));
}

// The digits are made in place, in room for the decimals every table shows;
// the largest numbers with many decimals take more room and must lose none.
TEST(StringNumbers, WritesTheLargestNumbersWithManyDecimalsWhole)
{
    const std::string largest = "17976931348623157" + std::string(292, '0'); // DBL_MAX to 17 digits
    EXPECT_EQ(String::fromDouble(1.7976931348623157e308, 2).toUTF8(), largest + ".00");
    EXPECT_EQ(String::fromDouble(-1.7976931348623157e308, 60).toUTF8(), "-" + largest + "." + std::string(60, '0'));
    EXPECT_EQ(String::fromDouble(1e-300, 45).toUTF8(), "0." + std::string(45, '0'));
    EXPECT_EQ(String::fromDouble(0.5, -3).toUTF8(), "1"); // negative decimals count as none
}
