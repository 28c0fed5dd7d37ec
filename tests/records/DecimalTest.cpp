// Exact decimals: a value is the number its text in the records says, and
// arithmetic on it rounds only where it is told to.
#include "foundation/Exception.h"
#include "records/Decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <string>

using namespace Korvel;

namespace {

std::string decimalText(const Decimal& value)
{
    return value.text().toUTF8();
}

// The text the records would hold for the value; a number that rounds to 0
// holds no sign.
std::string storedText(double value, int decimals)
{
    std::string written = String::fromDouble(value, decimals).toUTF8();
    if (written[0] == '-' && written.find_first_not_of("-0.") == std::string::npos) written.erase(0, 1);
    return written;
}

} // namespace

TEST(Decimal, IsTheNumberTheRecordsWriteForADouble)
{
    struct Case { double value; int decimals; const char* expected; std::int64_t units; };
    const Case cases[] = {
        {0.1, 2, "0.10", 10},
        {19.999, 2, "20.00", 2000},
        {1.996, 2, "2.00", 200},
        {2.12351, 4, "2.1235", 21235},
        {-0.8, 2, "-0.80", -80},
        {0.125, 2, "0.13", 13},     // an exact half goes away from zero
        {-0.125, 2, "-0.13", -13},
        {1.005, 2, "1.00", 100},    // the double lies just below 1.005, and is written 1.00
        {-0.001, 2, "0.00", 0},
        {1234567.5, 0, "1234568", 1234568},
        {0.05, 6, "0.050000", 50000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const Decimal value = Decimal::of(c.value, c.decimals);
        EXPECT_EQ(decimalText(value), c.expected);
        EXPECT_EQ(value.units(), c.units);
        EXPECT_EQ(value.decimals(), c.decimals);
    }

    std::mt19937_64 random(15);
    std::uniform_real_distribution<double> magnitude(-5.0, 10.0);
    for (int decimals : {0, 2, 4, 6}) {
        for (int i = 0; i < 2000; ++i) {
            const double value = std::pow(10.0, magnitude(random)) * (i % 2 ? -1 : 1);
            ASSERT_EQ(decimalText(Decimal::of(value, decimals)), storedText(value, decimals))
                << std::hexfloat << value << " at " << decimals;
        }
    }
}

// The numbers files hold: a few digits with up to eight decimals, read at
// fewer, as many, or more decimals than they have, and the same a hair off.
TEST(Decimal, IsTheNumberTheRecordsWriteForTheNumbersFilesHold)
{
    std::mt19937_64 random(16);
    std::uniform_int_distribution<std::int64_t> digits(-99999999999, 99999999999);
    const double hairs[] = {0.0, 1e-4, -1e-4, 9e-4, -9e-4, 1.1e-3, 0.4999, 0.5, -0.5};
    for (int written = 0; written <= 8; ++written) {
        for (int i = 0; i < 1500; ++i) {
            const double number = double(digits(random) >> (i % 20)) / std::pow(10.0, written);
            for (int decimals : {0, 2, 4, 6}) {
                const double value = number + hairs[i % 9] / std::pow(10.0, decimals);
                ASSERT_EQ(decimalText(Decimal::of(value, decimals)), storedText(value, decimals))
                    << std::hexfloat << value << " at " << decimals;
            }
        }
    }
}

// A text of the records read as it stands, with the decimals it was written
// with: what a file holds, whatever the number of decimals it was written at.
TEST(Decimal, ReadsAPlainDecimalTextDigitForDigit)
{
    struct Case { const char* text; std::int64_t units; int decimals; };
    const Case numbers[] = {
        {"1.25", 125, 2}, {"1.2500", 12500, 4}, {"-0.80", -80, 2}, {"3", 3, 0}, {"007.50", 750, 2},
        {"5.", 5, 0}, {".5", 5, 1}, {"-0", 0, 0}, {"0.000000000000000001", 1, 18},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max(), 0},
    };
    for (const Case& c : numbers) {
        SCOPED_TRACE(c.text);
        const std::optional<Decimal> read = Decimal::read(String(c.text));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->units(), c.units);
        EXPECT_EQ(read->decimals(), c.decimals);
    }
    EXPECT_EQ(*Decimal::read(String(u"1.25")), *Decimal::read(String(u"1.2500")));
    for (const char* other : {"", "-", ".", "-.", "1.2.3", "1,25", " 1.25", "1.25 ", "+1.25", "1e3", "nan", "inf",
                              "12a", "0.0000000000000000001", "9223372036854775808"})
        EXPECT_FALSE(Decimal::read(String(other))) << "\"" << other << "\"";
}

TEST(Decimal, ReckonsExactlyAndRoundsOnlyWhenTold)
{
    const Decimal tenth = Decimal::of(0.1, 2), fifth = Decimal::of(0.2, 2), threeTenths = Decimal::of(0.3, 2);
    EXPECT_LT(0.3 - 0.1, 0.2); // what doubles make of it
    EXPECT_EQ(threeTenths - tenth, fifth);
    EXPECT_EQ(tenth + fifth, threeTenths);

    const Decimal proceeds = Decimal(1000, 2) * Decimal(10003, 4); // 10.00 x 1.0003
    EXPECT_EQ(decimalText(proceeds), "10.003000");
    EXPECT_EQ(decimalText(proceeds - Decimal(200, 2)), "8.003000");
    EXPECT_EQ(decimalText((proceeds - Decimal(200, 2)).roundedTo(2)), "8.00");
    EXPECT_EQ(decimalText(Decimal(5, 1).roundedTo(3)), "0.500");

    struct Rounding { std::int64_t units; int decimals; int to; const char* expected; };
    const Rounding roundings[] = {
        {125, 3, 2, "0.13"}, {-125, 3, 2, "-0.13"}, {124999, 6, 2, "0.12"}, {-5, 3, 2, "-0.01"},
        {-4, 3, 2, "0.00"},  {995, 3, 2, "1.00"},   {999999, 4, 0, "100"},
    };
    for (const Rounding& r : roundings) EXPECT_EQ(decimalText(Decimal(r.units, r.decimals).roundedTo(r.to)), r.expected);

    struct Division { Decimal dividend, divisor; int decimals; const char* expected; };
    const Division divisions[] = {
        {Decimal(100, 2) * Decimal(1, 2), Decimal(300, 2), 2, "0.00"},  // 1.00 x 0.01 / 3.00 = 0.0033
        {Decimal(10000, 2) * Decimal(23333, 2), Decimal(33333, 2), 2, "70.00"}, // 69.9997
        {Decimal(1, 0), Decimal(3, 0), 4, "0.3333"},
        {Decimal(-2, 0), Decimal(3, 0), 2, "-0.67"},
        {Decimal(2, 0), Decimal(-3, 0), 2, "-0.67"},
        {Decimal(5, 0), Decimal(20000, 4), 1, "2.5"},                   // 5 / 2.0000
        {Decimal(123456, 2), Decimal(1, 2), 0, "123456"},
    };
    for (const Division& d : divisions) EXPECT_EQ(decimalText(d.dividend.dividedBy(d.divisor, d.decimals)), d.expected);
}

TEST(Decimal, ComparesValuesWhateverTheirDecimals)
{
    EXPECT_EQ(Decimal(30, 2), Decimal(3000, 4));
    EXPECT_NE(Decimal(30, 2), Decimal(3001, 4));
    EXPECT_LT(Decimal(30, 2), Decimal(3001, 4));
    EXPECT_GT(Decimal(-29, 2), Decimal(-3000, 4));
    EXPECT_LE(Decimal(), Decimal(0, 6));
    EXPECT_GE(Decimal(1, 0), Decimal(999999, 6));
    // Too large for the finer scale, and so the larger in magnitude.
    const Decimal huge(std::numeric_limits<std::int64_t>::max() / 10, 0);
    EXPECT_GT(huge, Decimal(1, 4));
    EXPECT_LT(Decimal(-huge.units(), 0), Decimal(-1, 4));
    EXPECT_EQ(Decimal(-80, 2).sign(), -1);
    EXPECT_TRUE(Decimal(0, 2).isZero());
    EXPECT_EQ(Decimal(10, 2).toDouble(), 0.1);
    EXPECT_EQ(Decimal(-123456789, 4).toDouble(), -12345.6789);
}

TEST(Decimal, WhatCannotBeHeldThrows)
{
    const Decimal large(std::numeric_limits<std::int64_t>::max() / 2 + 2, 2); // twice is beyond the range
    struct Case { const char* name; std::function<Decimal()> operation; const char* message; };
    const Case cases[] = {
        {"not a number", [] { return Decimal::of(std::nan(""), 2); },
         "Decimal::of - no number that can be held with 2 decimals: nan"},
        {"infinity", [] { return Decimal::of(-INFINITY, 2); },
         "Decimal::of - no number that can be held with 2 decimals: -inf"},
        {"too large", [] { return Decimal::of(1e17, 2); },
         "Decimal::of - no number that can be held with 2 decimals: 100000000000000000.00"},
        {"decimals", [] { return Decimal(1, 19); }, "Decimal::Decimal - decimals must be from 0 to 18, not 19"},
        {"sum", [&] { return large + large; }, "Decimal::operator+ - the result is too large to hold exactly"},
        {"difference", [&] { return Decimal() - large - large; },
         "Decimal::operator+ - the result is too large to hold exactly"},
        {"product", [&] { return large * Decimal(2, 0); },
         "Decimal::operator* - the result is too large to hold exactly"},
        {"product decimals", [] { return Decimal(1, 10) * Decimal(1, 9); },
         "Decimal::operator* - the result is too large to hold exactly"},
        {"rounding up", [&] { return large.roundedTo(4); },
         "Decimal::roundedTo - the result is too large to hold exactly"},
        {"division by 0", [] { return Decimal(1, 2).dividedBy(Decimal(0, 4), 2); },
         "Decimal::dividedBy - division by 0"},
        {"quotient", [&] { return large.dividedBy(Decimal(1, 4), 2); },
         "Decimal::dividedBy - the result is too large to hold exactly"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.operation();
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.message.toUTF8(), c.message);
        }
    }
}

// What a Decimal can hold is what it reads without throwing, at the edges of
// its range too: 2^63 - 1 units is some 92 billion at 8 decimals.
TEST(Decimal, CanHoldWhatItReadsAndNothingElse)
{
    struct Case { double value; int decimals; bool held; };
    const Case cases[] = {
        {0.0, 18, true},
        {123.4567, 4, true},
        {-9.2e10, 8, true},       // 9.2e18 units
        {9.3e10, 8, false},       // 9.3e18 units, beyond 2^63 - 1
        {9.2e18, 0, true},
        {-9.3e18, 0, false},
        {0.09, 18, true},         // 9e16 units, well inside
        {9.3, 18, false},
        {1e17, 2, false},
        {std::nan(""), 2, false},
        {INFINITY, 0, false},
        {-INFINITY, 4, false},
        {1.0, 19, false},         // no such number of decimals
        {1.0, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " at " << c.decimals);
        EXPECT_EQ(Decimal::canHold(c.value, c.decimals), c.held);
    }

    // Across the range's edge at every number of decimals, the answer is
    // whether reading the number throws.
    for (int decimals = 0; decimals <= Decimal::maxDecimals; ++decimals) {
        const double edge = 9.223372036854775807e18 / std::pow(10.0, decimals);
        for (double factor : {0.001, 0.01, 0.5, 0.999, 0.99999999, 1.0, 1.00000001, 1.001, 2.0}) {
            const double value = edge * factor;
            bool read = true;
            try {
                Decimal::of(value, decimals);
            } catch (const Exception&) {
                read = false;
            }
            EXPECT_EQ(Decimal::canHold(value, decimals), read) << value << " at " << decimals;
        }
    }
}
