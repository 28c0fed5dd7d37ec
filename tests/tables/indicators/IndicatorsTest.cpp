// The indicator cells against an independent computation: the values below
// come from tests/fixtures/indicators/make_fixture.py (numpy) on the fixture
// history prices.csv, which that script writes.
#include "foundation/Exception.h"
#include "support/FailureText.h"
#include "support/TableTestSupport.h"
#include "support/TestEnvironment.h"
#include "gui/table/TableModel.h"
#include "tables/indicators/FixedPriceHistories.h"
#include "tables/indicators/IndicatorCells.h"
#include "tables/indicators/Indicators.h"

#include <gtest/gtest.h>

#include <fx.h>

#include <map>
#include <sstream>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

// "2023-01-02,3.9075,3.9131,3.8968" lines after a header line.
PriceHistory fixtureHistory()
{
    std::istringstream lines(readFile(std::string(KORVEL_TEST_FIXTURES) + "/indicators/prices.csv"));
    std::string line;
    // Reads the header line and drops it, so that the loop sees data only.
    std::getline(lines, line);
    PriceHistory days;
    while (std::getline(lines, line)) {
        int year = 0, month = 0, day = 0;
        double close = 0, high = 0, low = 0;
        // Only a line that yields all six fields becomes a day; a blank or cut-off line is skipped
        // without a message. The count of 195 days checked by the fixture test would show such a
        // loss. The file's order of close, high, low is also the order in which PriceDay is
        // filled.
        if (std::sscanf(line.c_str(), "%d-%d-%d,%lf,%lf,%lf", &year, &month, &day, &close, &high, &low) == 6)
            days.push_back(PriceDay{Date(year, month, day), close, high, low});
    }
    return days;
}

// Numpy's figures for the fixture.
const double lrValue = 4.2858914530;
const double lrRate = 57.3903700393;
const double averageTrueRange = 0.2726400000;
// The band lies two average true ranges either side of the LR Value: 4.2858914530 - 2 x 0.27264 =
// 3.7406114530, and + 2 x 0.27264 = 4.8311714530.
const double bandMin = 3.7406114530;
const double bandMax = 4.8311714530;
const double maxPortfolio = 17.4351138523;
// Rests on a shorter average than the one above: 5.0071 % of 4.28589 is about 0.2146, the range of
// the last two weeks, not 0.27264.
const double volatility = 5.0071263436;

// One week of five days at the given prices (close, high and low the same).
void addWeek(PriceHistory& days, const Date& monday, double close)
{
    // With close, high and low equal, a week has no range of its own, so its true range is just
    // the step from the week before. The five days stay within one bar only if the date passed in
    // is a Monday, Tuesday or Wednesday.
    for (int weekday = 0; weekday < 5; ++weekday) {
        Date day = monday;
        day.addDays(weekday);
        days.push_back(PriceDay{day, close, close, close});
    }
}

// Turns each number into one week, so the nth number is the close of the nth weekly bar. The
// start, 1 January 2024, is a Monday and moves on by seven days, which keeps the weeks adjacent
// and free of gaps.
PriceHistory weeksOfCloses(const std::vector<double>& closes)
{
    PriceHistory days;
    Date monday(2024, 1, 1);
    for (double close : closes) {
        addWeek(days, monday, close);
        monday.addDays(7);
    }
    return days;
}

} // namespace

TEST(Indicators, MatchAnIndependentComputationOnTheFixture)
{
    const PriceHistory days = fixtureHistory();
    ASSERT_EQ(days.size(), 195u);
    const std::vector<Indicators::WeeklyBar> weeks = Indicators::weeklyBars(days);
    // 195 days in 39 weeks, five to a week on average. The sizes are asserted first because the
    // figures below hold for the complete fixture only.
    ASSERT_EQ(weeks.size(), 39u);
    EXPECT_NEAR(*Indicators::lrValue(weeks), lrValue, 1e-9);
    // The percentages get a wider tolerance than the prices, as the expected figures are
    // themselves rounded to ten decimals.
    EXPECT_NEAR(*Indicators::lrRate(weeks), lrRate, 1e-8);
    EXPECT_NEAR(*Indicators::averageTrueRange(weeks, Indicators::trueRangeWeeks), averageTrueRange, 1e-9);
    EXPECT_NEAR(Indicators::autoBand(weeks)->minimum, bandMin, 1e-9);
    EXPECT_NEAR(Indicators::autoBand(weeks)->maximum, bandMax, 1e-9);
    EXPECT_NEAR(*Indicators::maxPortfolioPercent(weeks), maxPortfolio, 1e-8);
    EXPECT_NEAR(*Indicators::volatilityPercent(weeks), volatility, 1e-8);
}

// The Sunday still belongs to the week of the Thursday before it, while the Monday opens a new
// bar. A bar takes its close and date from its last day, but its high and low from whichever day
// had them: here the high of 12.0 is Sunday's and the low of 9.0 Friday's.
TEST(Indicators, WeeksRunMondayToSunday)
{
    // Thu 4 Jan, Fri 5 Jan, Sun 7 Jan, Mon 8 Jan 2024.
    const PriceHistory days = {{Date(2024, 1, 4), 10.0, 11.0, 9.5},
                               {Date(2024, 1, 5), 10.5, 10.8, 9.0},
                               {Date(2024, 1, 7), 10.2, 12.0, 10.1},
                               {Date(2024, 1, 8), 9.0, 9.1, 8.9}};
    const std::vector<Indicators::WeeklyBar> weeks = Indicators::weeklyBars(days);
    ASSERT_EQ(weeks.size(), 2u);
    EXPECT_EQ(weeks[0].lastDay, Date(2024, 1, 7));
    EXPECT_EQ(weeks[0].close, 10.2);
    EXPECT_EQ(weeks[0].high, 12.0);
    EXPECT_EQ(weeks[0].low, 9.0);
    EXPECT_EQ(weeks[1].close, 9.0);
    EXPECT_TRUE(Indicators::weeklyBars({}).empty());
}

// Hand-checked: closes 1, 2, ... lie on the line y = x + 1, whose value at the
// last of n weeks is n and 26 weeks earlier n - 26.
TEST(Indicators, HandCheckedLinesAndRanges)
{
    // An empty optional means that the indicator must give no result, which is not the same as a
    // result of 0: the flat closes do have a rate, and it is 0.
    struct Case
    {
        std::vector<double> closes;
        std::optional<double> value;
        std::optional<double> rate;
    };
    std::vector<double> thirty(30), eight(8), seven(7), falling(26), flat(12, 5.0);
    for (size_t i = 0; i < 30; ++i) thirty[i] = double(i + 1);
    for (size_t i = 0; i < 8; ++i) eight[i] = double(i + 1);
    for (size_t i = 0; i < 7; ++i) seven[i] = double(i + 1);
    for (size_t i = 0; i < 26; ++i) falling[i] = 26.0 - double(i);
    const Case cases[] = {
        // Last 26 closes 5 .. 30: value 30, 26 weeks before 4; (30/4)^2 - 1 = 55.25.
        {thirty, 30.0, 5525.0},
        // Eight weeks are enough: value 8, before -18, so no rate.
        {eight, 8.0, std::nullopt},
        {seven, std::nullopt, std::nullopt},
        // Falling from 26 to 1: value 1, before 27: (1/27)^2 - 1.
        {falling, 1.0, (1.0 / 729.0 - 1.0) * 100.0},
        {flat, 5.0, 0.0},
    };
    for (const Case& c : cases) {
        const auto weeks = Indicators::weeklyBars(weeksOfCloses(c.closes));
        const auto value = Indicators::lrValue(weeks);
        const auto rate = Indicators::lrRate(weeks);
        // Presence is compared before the numbers, so that neither optional is read while empty.
        // The number of closes in the message tells which case failed.
        ASSERT_EQ(value.has_value(), c.value.has_value()) << c.closes.size();
        if (value) {
            EXPECT_NEAR(*value, *c.value, 1e-9);
        }
        ASSERT_EQ(rate.has_value(), c.rate.has_value()) << c.closes.size();
        if (rate) {
            EXPECT_NEAR(*rate, *c.rate, 1e-9);
        }
    }

    // Flat prices have no range: band 5/5, and a price at the band's minimum
    // gives no portfolio limit.
    const auto flatWeeks = Indicators::weeklyBars(weeksOfCloses(flat));
    EXPECT_EQ(*Indicators::averageTrueRange(flatWeeks, 10), 0.0);
    EXPECT_EQ(Indicators::autoBand(flatWeeks)->minimum, 5.0);
    // The limit divides by the price less the band's minimum, here 5 - 5 = 0, so there is no
    // result. The volatility divides by the LR Value instead and is simply 0 / 5.
    EXPECT_FALSE(Indicators::maxPortfolioPercent(flatWeeks));
    EXPECT_EQ(*Indicators::volatilityPercent(flatWeeks), 0.0);
    // Ten ranges need eleven weeks.
    EXPECT_FALSE(Indicators::averageTrueRange(Indicators::weeklyBars(weeksOfCloses(std::vector<double>(10, 1.0))), 10));

    // Closes alternating 10 and 12 with one-cent days: every true range is 2,
    // so the band is LR -/+ 4; a wide range pushes the minimum to 0.
    std::vector<double> swinging;
    for (int i = 0; i < 26; ++i) swinging.push_back(i % 2 ? 12.0 : 10.0);
    const auto swingWeeks = Indicators::weeklyBars(weeksOfCloses(swinging));
    EXPECT_DOUBLE_EQ(*Indicators::averageTrueRange(swingWeeks, 10), 2.0);
    // The line's value is taken from the code, not written down, so the checks below test only how
    // the other figures follow from it. It comes to about 11.11, which gives a minimum of 7.11, a
    // portfolio limit of 24 / 4.89 = 4.91 % and a volatility of 18 %.
    const double line = *Indicators::lrValue(swingWeeks);
    EXPECT_NEAR(Indicators::autoBand(swingWeeks)->minimum, line - 4.0, 1e-12);
    // Price 12 against minimum line - 4: 2 x 12 / (12 - (line - 4)).
    EXPECT_NEAR(*Indicators::maxPortfolioPercent(swingWeeks), 24.0 / (16.0 - line), 1e-12);
    EXPECT_NEAR(*Indicators::volatilityPercent(swingWeeks), 200.0 / line, 1e-12);
    std::vector<double> wild;
    for (int i = 0; i < 26; ++i) wild.push_back(i % 2 ? 1.0 : 9.0);
    // Closes alternate between 9 and 1, so each true range is 8 and the line ends near 4.56. Two
    // ranges below that is 4.56 - 16 = -11.44, and the band stops at 0 because a price cannot be
    // negative.
    EXPECT_EQ(Indicators::autoBand(Indicators::weeklyBars(weeksOfCloses(wild)))->minimum, 0.0);
}

namespace {

// Runs the indicator cells through a real table model. The model has one column for each entry of
// IndicatorCells::descriptions and two rows: FIX, which has the fixture's history, and NEW, which
// has none. The cells find their prices through the installed source and the program's view date,
// so both are set before a cell is read and put back afterwards.
class IndicatorCellsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The cells ask for prices up to the view date, so an earlier date would cut off the
        // fixture's last days and the figures above would no longer apply.
        Date::setViewDate(Date(2023, 9, 29));
        source.histories[str("FIX")] = fixtureHistory();
        previous = PriceHistorySource::install(&source);
        for (const auto& description : IndicatorCells::descriptions)
            model.addColumn(IndicatorCells::column(description.function, SortKind::Number, true, Column::right));
        model.addRow(std::make_unique<Row>(str("FIX"), nullptr));
        model.addRow(std::make_unique<Row>(str("NEW"), nullptr));
    }
    void TearDown() override
    {
        // The installed source is a member of this fixture, so the former one must be back before
        // the member is destroyed.
        PriceHistorySource::install(previous);
        Date::resetViewDate();
    }
    // Calls each column on the code's row and returns the shown texts in column order, which is
    // the order of the lists in the tests.
    std::vector<std::string> texts(const char* code)
    {
        std::vector<std::string> shown;
        for (const auto& column : model.columns) shown.push_back((*column)(model.getRow(str(code))).toUTF8());
        return shown;
    }

    FixedPriceHistories source;
    PriceHistorySource* previous = nullptr;
    // Must stay declared before the model, whose constructor takes it: members are initialised in
    // the order of their declaration.
    FX::FXRegistry registry{"KorvelIndicatorTest", "Brindlemoor"};
    TableModel model{str("Indicators"), SortKind::Text, registry};
};

} // namespace

TEST_F(IndicatorCellsTest, ColumnsCarryTheirHeadersAndTooltips)
{
    // Listed in the order of IndicatorCells::descriptions, from which the columns were added.
    // Headers and tooltips are compared letter by letter, so any change of wording has to be made
    // here as well.
    const std::pair<const char*, const char*> expected[] = {
        {"LR Value", "Value now of the linear regression line of recent weekly values"},
        {"LR Rate", "Annualised percentage increase of the 'LR Value' now against six months ago."},
        {"Av. True Range", "Average of the recent weekly true range"},
        {"Auto Min/Max", "Min/Max calculated as a multple of the ATR above and below the LR Value"},
        {"Auto Max Portfolio",
         "Maximum portfolio to risk on buying this share. Selling at Auto Min Price would see loss of 2% of capital."},
        {"Auto Volatility", "Average True Range (last two weeks) percentage of LR value"},
    };
    ASSERT_EQ(model.columns.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(model.columns[i]->name, str(expected[i].first));
        EXPECT_EQ(model.columns[i]->tooltip, str(expected[i].second));
        EXPECT_FALSE(model.columns[i]->editable);
    }
    // A function that is not one of the indicator cells is refused with an exception instead of
    // giving a column without header or tooltip.
    EXPECT_EQ(messageOf([] { IndicatorCells::column(nullptr, SortKind::Text, true, Column::right); }),
              str("IndicatorCells::column - not an indicator cell"));
}

TEST_F(IndicatorCellsTest, CellsShowTheFixturesValuesAndNothingWithoutHistory)
{
    // 4.2858914530, 57.39037%, 0.27264, 3.7406114530/4.8311714530, 17.43511%, 5.00713%
    EXPECT_EQ(texts("FIX"),
              (std::vector<std::string>{"4.2859", "57.39%", "0.2726", "3.7406/4.8312", "17.44%", "5.01%"}));
    // The source has no entry for NEW and returns an empty list; the cells then stay blank and
    // show no error or zero.
    EXPECT_EQ(texts("NEW"), (std::vector<std::string>{"", "", "", "", "", ""}));
    Row* fix = model.getRow(str("FIX"));
    EXPECT_EQ(model.getCell(IndicatorCells::cellLRValue, fix).type, CellResultType::Price);
    EXPECT_NEAR(model.getCell(IndicatorCells::cellLRValue, fix).value, lrValue, 1e-9);
    EXPECT_NEAR(model.getCell(IndicatorCells::cellLRRate, fix).value, lrRate, 1e-8);
    // Without a value the cell is plain empty text, so it cannot be taken for a price of 0.
    EXPECT_EQ(model.getCell(IndicatorCells::cellLRValue, model.getRow(str("NEW"))).type, CellResultType::Text);
    // The band reads back leniently on either side of "/".
    const String band = model.getCell(IndicatorCells::cellAutoMinMax, fix).text;
    const size_t slash = band.find(u'/');
    ASSERT_NE(slash, String::npos);
    // The text carries four decimals, so reading it back can be off by half of the last one,
    // 0.00005: the minimum 3.7406114530 is shown as 3.7406.
    EXPECT_NEAR(band.substr(0, slash).toNumberLenient(), bandMin, 5e-5);
    EXPECT_NEAR(band.substr(slash + 1).toNumberLenient(), bandMax, 5e-5);

    // The history asked for ends at the view date.
    ASSERT_FALSE(source.asked.empty());
    // The first request was made for FIX, as its row was read first. It starts exactly historyDays
    // before the view date, and since both ends count, it spans one calendar day more than that.
    EXPECT_EQ(source.asked.front().code, str("FIX"));
    EXPECT_EQ(source.asked.front().last, Date(2023, 9, 29));
    EXPECT_EQ(source.asked.front().last.julianDay() - source.asked.front().first.julianDay(),
              FX::FXuint(Indicators::historyDays));

    // Months earlier the same code has a shorter history: fewer than eight weeks.
    Date::setViewDate(Date(2023, 2, 10));
    // The new date takes effect only once the cells are computed again; without clearing, values
    // held from the September date could still be shown.
    model.clearCellCaches();
    EXPECT_EQ(texts("FIX"), (std::vector<std::string>{"", "", "", "", "", ""}));

    PriceHistorySource::install(nullptr);
    // Back on the date for which FIX had all its values, so the blanks can come only from the
    // missing source. TearDown installs the former source whatever is installed at that point.
    Date::setViewDate(Date(2023, 9, 29));
    model.clearCellCaches();
    EXPECT_EQ(texts("FIX"), (std::vector<std::string>{"", "", "", "", "", ""})) << "no source, no values";
}
