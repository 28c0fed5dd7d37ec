#pragma once

#include "tables/indicators/PriceHistory.h"

#include <optional>

namespace Korvel {

// The market indicators of a code, computed from its daily price history.
// Each is absent where the history is too short to give it.
namespace Indicators {

// Closes of the last 26 weeks make the regression line; it needs 8 at least.
constexpr int regressionWeeks = 26;
constexpr int minimumRegressionWeeks = 8;
// The average true range is taken over 10 weeks, the volatility's over 2.
constexpr int trueRangeWeeks = 10;
constexpr int volatilityWeeks = 2;
// The automatic band lies this many average true ranges around the LR value.
constexpr double bandMultiple = 2.0;
// The share of capital a sale at the band's minimum may lose.
constexpr double riskPercent = 2.0;
// Days of history before today that cover every indicator.
constexpr int historyDays = 7 * (regressionWeeks + 2);

// One week, Monday to Sunday: its last close, highest high and lowest low.
struct WeeklyBar
{
    Date lastDay;
    double close;
    double high;
    double low;
};

struct PriceBand
{
    double minimum;
    double maximum;
};

// The days grouped into Monday-to-Sunday weeks, in date order. A week's close
// is the close of its last trading day, its high the highest high of its
// days and its low the lowest low.
std::vector<WeeklyBar> weeklyBars(const PriceHistory& days);

// The least-squares line through the closes of the last 26 weeks (fewer
// when fewer exist, at least 8), with the weeks numbered 0 .. n-1: its value
// at the last week.
std::optional<double> lrValue(const std::vector<WeeklyBar>& weeks);

// The growth of that line over the 26 weeks up to the last one, annualised
// by compounding: with L the line's value at the last week and L0 its value
// 26 weeks earlier (L minus 26 weekly slopes), ((L / L0)^2 - 1) x 100, in
// percent per year. Absent where either value is not above 0.
std::optional<double> lrRate(const std::vector<WeeklyBar>& weeks);

// The mean true range of the last `count` weeks, where a week's true range is
// the larger of its high and the previous week's close, less the smaller of
// its low and that close. Needs count + 1 weeks.
std::optional<double> averageTrueRange(const std::vector<WeeklyBar>& weeks, int count);

// The LR value less and plus twice the ten-week average true range; the
// minimum is not below 0.
std::optional<PriceBand> autoBand(const std::vector<WeeklyBar>& weeks);

// The largest share of capital, in percent, to put into the code so that a
// sale at the band's minimum loses 2% of capital: 2% x price / (price -
// minimum), with the last close as the price, at most 100%. Absent where the
// price is not above the minimum.
std::optional<double> maxPortfolioPercent(const std::vector<WeeklyBar>& weeks);

// The two-week average true range as a percentage of the LR value.
std::optional<double> volatilityPercent(const std::vector<WeeklyBar>& weeks);

} // namespace Indicators

} // namespace Korvel
