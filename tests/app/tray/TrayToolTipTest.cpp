/*
 * Checks two text functions as tables of cases, with no window or tray. The first turns the day's
 * figures of the portfolios and a format text into the tool tip, either for the one portfolio the
 * format names or for the total. The second cuts a text to a limit in UTF-16 units without
 * splitting a character. Each table row names its test through NamedCase.
 */
#include "app/tray/TrayText.h"
#include "app/tray/TrayToolTip.h"
#include "support/NamedCase.h"

#include <gtest/gtest.h>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

// A portfolio is given as its name, its capital, its change in percent and the index's change,
// which is the figure in brackets. An empty optional means not known and reads as n/a.
struct ToolTipCase : NamedCase
{
    std::vector<TrayPortfolioDay> portfolios;
    // Picks the form: a portfolio's name gives that portfolio's line, while a text that matches
    // none, such as "Gone", gives the total.
    const char16_t* trayFormat;
    const char16_t* expected;
};

class TrayToolTipCases : public ::testing::TestWithParam<ToolTipCase>
{
};

const String total(u"Total Capital");

} // namespace

TEST_P(TrayToolTipCases, ReadsAsTheUserExpects)
{
    const ToolTipCase& row = GetParam();
    EXPECT_EQ(trayToolTip(row.portfolios, String(row.trayFormat)), String(row.expected));
}

// Zero counts as rising in a named line, so 0 and -0.0 both read +0.00%. The total divides by the
// summed capital; where that sum is zero or below, as with no portfolios or a capital of -500, it
// reads 0.00%.
INSTANTIATE_TEST_SUITE_P(
    Figures, TrayToolTipCases,
    ::testing::Values(
        // (1000 x 2 + 3000 x -1) / 4000 = -0.25
        ToolTipCase{{"TotalWeightedByCapital"}, {{u"Growth", 1000, 2, 0.4}, {u"Income", 3000, -1, 0.4}},
                    u"Total Capital", u"Total Capital today: -0.25%"},
        // (1000 x 2 + 1000 x 1) / 2000 = 1.5, shown without a plus
        ToolTipCase{{"TotalRisingHasNoPlus"}, {{u"Growth", 1000, 2, 0}, {u"Income", 1000, 1, 0}}, u"Total Capital",
                    u"Total Capital today: 1.50%"},
        ToolTipCase{{"NamedPortfolio"}, {{u"Growth", 1000, 1.25, 0.4}, {u"Income", 3000, -1, 0.4}}, u"Growth",
                    u"Growth : +1.25% (0.40%)"},
        ToolTipCase{{"NamedPortfolioUnchanged"}, {{u"Growth", 1000, 0, 0}}, u"Growth", u"Growth : +0.00% (0.00%)"},
        ToolTipCase{{"NamedPortfolioNegativeZero"}, {{u"Growth", 1000, -0.0, -0.0}}, u"Growth",
                    u"Growth : +0.00% (0.00%)"},
        ToolTipCase{{"NamedPortfolioFalling"}, {{u"Growth", 1000, -1.5, -0.2}}, u"Growth", u"Growth : -1.50% (-0.20%)"},
        ToolTipCase{{"IndexChangeNotKnown"}, {{u"Growth", 1000, 1.25, std::nullopt}}, u"Growth",
                    u"Growth : +1.25% (n/a)"},
        // A portfolio whose day waits on closes: no figure of it, nor a total
        // made of the others as if they were all.
        ToolTipCase{{"CapitalNotKnownLeavesTheTotalNotKnown"},
                    {{u"Growth", 1000, 2, 0.4}, {u"Income", std::nullopt, 0, 0.4}}, u"Total Capital",
                    u"Total Capital today: n/a"},
        ToolTipCase{{"NamedPortfolioNotKnown"}, {{u"Growth", std::nullopt, 0, std::nullopt}}, u"Growth",
                    u"Growth : n/a (n/a)"},
        ToolTipCase{{"NamedPortfolioBesideOneNotKnown"},
                    {{u"Growth", 1000, 1.25, 0.4}, {u"Income", std::nullopt, 0, 0.4}}, u"Growth",
                    u"Growth : +1.25% (0.40%)"},
        ToolTipCase{{"FormatNamesNoPortfolio"}, {{u"Growth", 1000, 2, 0}}, u"Gone", u"Total Capital today: 2.00%"},
        ToolTipCase{{"NoPortfolios"}, {}, u"Total Capital", u"Total Capital today: 0.00%"},
        ToolTipCase{{"NoCapital"}, {{u"Empty", 0, 3, 0}}, u"Total Capital", u"Total Capital today: 0.00%"},
        ToolTipCase{{"CapitalBelowZero"}, {{u"Owing", -500, 3, 0}}, u"Total Capital", u"Total Capital today: 0.00%"}),
    CaseName());

namespace {

struct CutCase : NamedCase
{
    String text;
    // Counted in UTF-16 units, so a character outside the basic plane takes two of them.
    size_t maxUnits;
    String expected;
};

class TrayTextCuts : public ::testing::TestWithParam<CutCase>
{
};

String repeated(size_t count)
{
    return String(count, u'x');
}

const String chart(u"\U0001F4C8"); // two units

} // namespace

TEST_P(TrayTextCuts, KeepWholeCharacters)
{
    const CutCase& row = GetParam();
    EXPECT_EQ(cutText(row.text, row.maxUnits), row.expected);
}

// A pair after 63 units would end at 65, past the limit of 64, so the whole pair goes and 63 units
// stay. After 62 units it ends exactly at 64 and is kept, and just the "y" is dropped. The rows
// also fix the limits at 64, 255 and 63.
INSTANTIATE_TEST_SUITE_P(
    Lengths, TrayTextCuts,
    ::testing::Values(CutCase{{"ToolTipOf70"}, repeated(70), maxToolTipUnits, repeated(64)},
                      CutCase{{"ToolTipOf64"}, repeated(64), maxToolTipUnits, repeated(64)},
                      CutCase{{"Short"}, String(u"Korvel"), maxToolTipUnits, String(u"Korvel")},
                      CutCase{{"PairAcrossTheCut"}, repeated(63) + chart, maxToolTipUnits, repeated(63)},
                      CutCase{{"PairEndingAtTheCut"}, repeated(62) + chart + u"y", maxToolTipUnits,
                              repeated(62) + chart},
                      CutCase{{"BalloonOf300"}, repeated(300), maxBalloonTextUnits, repeated(255)},
                      CutCase{{"TitleOf80"}, repeated(80), maxBalloonTitleUnits, repeated(63)}),
    CaseName());
