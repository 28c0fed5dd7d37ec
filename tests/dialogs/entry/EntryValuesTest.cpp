/*
 * Pins down how typed amounts are counted, refused and shown. Amounts are compared as whole
 * ten-thousandths, and the refusals follow that precision, so a value that rounds to zero is
 * treated as zero. The display text keeps finer decimals: 0.00004 counts as 0 but is still shown
 * in full.
 */
#include "dialogs/entry/EntryChecks.h"
#include "dialogs/entry/NumberTarget.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

using namespace Korvel;

TEST(EntryValues, TenThousandthsRoundToNearestAndHoldAtTheEndsOf64Bits)
{
    const double infinity = std::numeric_limits<double>::infinity();
    // 400.00004 is 4000000.4 ten-thousandths and rounds down to 4000000. Values beyond the range
    // of long long stop at its ends, because converting them directly would be undefined.
    const std::pair<double, long long> cases[] = {
        {0.00004, 0},          {-0.00004, 0},         {0.00005, 1},          {0.0001, 1},
        {1000000, 10000000000}, {400.00004, 4000000}, {1e300, LLONG_MAX},    {-infinity, LLONG_MIN},
        {std::nan(""), 0},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(tenThousandths(value), expected) << value;
}

TEST(EntryValues, ARefusalNamesWhatIsWrongWithTheValue)
{
    const String price(u"The share price");
    EXPECT_EQ(valueRefusal(12.5, price), String());
    EXPECT_EQ(valueRefusal(-0.00004, price), String()) << "zero at four decimals is not negative";
    EXPECT_EQ(valueRefusal(-0.0001, price), String(u"The share price can't be negative."));
    EXPECT_EQ(valueRefusal(-5, price, true), String());
    EXPECT_EQ(valueRefusal(largestEntry, price), String());
    EXPECT_EQ(valueRefusal(-2e12, price, true), String(u"The share price is too large."));
    // NaN counts as 0 ten-thousandths, so it has to be caught apart from that count.
    EXPECT_EQ(valueRefusal(std::nan(""), price), String(u"The share price is too large."));
}

TEST(EntryValues, NumbersShowWithUpToSixDecimalsAndNoExponent)
{
    const std::pair<double, const char*> cases[] = {
        {1234.5678, "1234.5678"}, {-42.5, "-42.5"},      {1500000, "1500000"},         {0, "0"},
        {-0.0, "0"},              {0.00004, "0.00004"}, {250.0 * 3 / 7, "107.142857"}, {1e12, "1000000000000"},
    };
    for (const auto& [value, shown] : cases) EXPECT_EQ(NumberTarget::text(value), shown) << value;
}
