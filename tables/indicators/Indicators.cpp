/*
 * Computes the indicators in layers on top of weekly bars. Both regression figures read one fitted
 * line, the band joins the line's value with the average true range, and the portfolio share
 * builds on the band. A result absent in a lower layer makes those above it absent too. No state
 * is kept, and recent weeks are counted from the end, so bars must come oldest first.
 */
#include "tables/indicators/Indicators.h"

#include <algorithm>
#include <cmath>

namespace Korvel {

namespace Indicators {

namespace {

// Julian day 0 was a Monday, so whole sevens of day numbers are
// Monday-to-Sunday weeks.
FX::FXuint weekOf(const Date& day)
{
    // Integer division drops the weekday: day numbers 7 to 13 all give week 1.
    return day.julianDay() / 7;
}

struct Line
{
    double valueAtLastWeek;
    double slopePerWeek;
};

std::optional<Line> regressionLine(const std::vector<WeeklyBar>& weeks)
{
    const size_t count = std::min(weeks.size(), size_t(regressionWeeks));
    // The minimum also keeps sumXX above 0 for the division below.
    if (count < size_t(minimumRegressionWeeks)) return std::nullopt;
    const size_t first = weeks.size() - count;
    const double meanX = double(count - 1) / 2.0;
    double meanY = 0.0;
    for (size_t i = 0; i < count; ++i) meanY += weeks[first + i].close;
    meanY /= double(count);
    double sumXX = 0.0, sumXY = 0.0;
    for (size_t i = 0; i < count; ++i) {
        const double dx = double(i) - meanX;
        sumXX += dx * dx;
        sumXY += dx * (weeks[first + i].close - meanY);
    }
    const double slope = sumXY / sumXX;
    // With 8 weeks meanX is 3.5 and the last x is 7, so the value is meanY plus 3.5 slopes.
    return Line{meanY + slope * (double(count - 1) - meanX), slope};
}

} // namespace

std::vector<WeeklyBar> weeklyBars(const PriceHistory& days)
{
    std::vector<WeeklyBar> weeks;
    for (const PriceDay& day : days) {
        // Only the newest bar is compared, hence the need for date order. A week without days gets
        // no bar, so later counts are of bars, not calendar weeks.
        if (weeks.empty() || weekOf(weeks.back().lastDay) != weekOf(day.date)) {
            weeks.push_back(WeeklyBar{day.date, day.close, day.high, day.low});
            continue;
        }
        WeeklyBar& week = weeks.back();
        week.lastDay = day.date;
        week.close = day.close;
        week.high = std::max(week.high, day.high);
        week.low = std::min(week.low, day.low);
    }
    return weeks;
}

std::optional<double> lrValue(const std::vector<WeeklyBar>& weeks)
{
    const std::optional<Line> line = regressionLine(weeks);
    if (!line) return std::nullopt;
    return line->valueAtLastWeek;
}

std::optional<double> lrRate(const std::vector<WeeklyBar>& weeks)
{
    const std::optional<Line> line = regressionLine(weeks);
    if (!line) return std::nullopt;
    const double now = line->valueAtLastWeek;
    const double before = now - regressionWeeks * line->slopePerWeek;
    if (now <= 0.0 || before <= 0.0) return std::nullopt;
    // A rise from 100 to 110 has the exponent 52 / 26 = 2, and 1.1 squared less 1 gives 21%.
    return (std::pow(now / before, 52.0 / regressionWeeks) - 1.0) * 100.0;
}

std::optional<double> averageTrueRange(const std::vector<WeeklyBar>& weeks, int count)
{
    if (count < 1 || weeks.size() < size_t(count) + 1) return std::nullopt;
    double sum = 0.0;
    for (size_t i = weeks.size() - size_t(count); i < weeks.size(); ++i) {
        const double previousClose = weeks[i - 1].close;
        // After a close of 100, a week between 90 and 95 has a range of 10, not 5.
        sum += std::max(weeks[i].high, previousClose) - std::min(weeks[i].low, previousClose);
    }
    return sum / count;
}

std::optional<PriceBand> autoBand(const std::vector<WeeklyBar>& weeks)
{
    const std::optional<double> value = lrValue(weeks);
    const std::optional<double> range = averageTrueRange(weeks, trueRangeWeeks);
    if (!value || !range) return std::nullopt;
    return PriceBand{std::max(0.0, *value - bandMultiple * *range), *value + bandMultiple * *range};
}

std::optional<double> maxPortfolioPercent(const std::vector<WeeklyBar>& weeks)
{
    const std::optional<PriceBand> band = autoBand(weeks);
    if (!band) return std::nullopt;
    const double price = weeks.back().close;
    if (price <= band->minimum) return std::nullopt;
    // At a price of 100, a minimum of 90 gives 2 x 100 / 10 = 20%; a minimum of 99 would give 200%
    // and is capped.
    return std::min(100.0, riskPercent * price / (price - band->minimum));
}

std::optional<double> volatilityPercent(const std::vector<WeeklyBar>& weeks)
{
    const std::optional<double> value = lrValue(weeks);
    const std::optional<double> range = averageTrueRange(weeks, volatilityWeeks);
    if (!value || !range || *value <= 0.0) return std::nullopt;
    return *range / *value * 100.0;
}

} // namespace Indicators

} // namespace Korvel
