/*
 * Turns a table row into the number or text of an indicator cell. A cell function gets the row's
 * days from the installed source, groups them into weeks, hands these to one Indicators function
 * and wraps the answer as a CellResult. Nothing is kept between calls, so each cell reads and
 * groups the history anew. Separately, column() builds a table column from the description whose
 * function matches.
 */
#include "tables/indicators/IndicatorCells.h"

#include "foundation/Exception.h"
#include "gui/table/Row.h"
#include "tables/indicators/Indicators.h"

namespace Korvel {

// column() searches this by function, so the order is free, but each function needs an entry of
// its own.
const IndicatorCells::Description IndicatorCells::descriptions[6] = {
    {cellLRValue, "LR Value", "Value now of the linear regression line of recent weekly values"},
    {cellLRRate, "LR Rate", "Annualised percentage increase of the 'LR Value' now against six months ago."},
    {cellAvTrueRange, "Av. True Range", "Average of the recent weekly true range"},
    {cellAutoMinMax, "Auto Min/Max", "Min/Max calculated as a multple of the ATR above and below the LR Value"},
    {cellAutoMaxPortfolio, "Auto Max Portfolio",
     "Maximum portfolio to risk on buying this share. Selling at Auto Min Price would see loss of 2% of capital."},
    {cellAutoVolatility, "Auto Volatility", "Average True Range (last two weeks) percentage of LR value"},
};

namespace {

// The code's weeks up to Date(); none without a source.
std::vector<Indicators::WeeklyBar> weeksOf(const Row* row)
{
    const PriceHistorySource* source = PriceHistorySource::installed();
    if (!source) return {};
    const Date last;
    Date first = last;
    // Goes back 7 x 28 = 196 days to the same weekday, so the span touches 29 weeks and the oldest
    // is cut short unless today is a Monday. With days in every week, the regression's 26 never
    // reach that partial one.
    first.addDays(-Indicators::historyDays);
    return Indicators::weeklyBars(source->pricesBetween(row->key, first, last));
}

CellResult numberOrEmpty(const std::optional<double>& number, CellResultType type)
{
    // An absent number becomes empty text, since a 0 would pass for a real value.
    if (!number) return CellResult(String());
    return CellResult(*number, type);
}

} // namespace

CellResult IndicatorCells::cellLRValue(Row* row)
{
    return numberOrEmpty(Indicators::lrValue(weeksOf(row)), CellResultType::Price);
}

CellResult IndicatorCells::cellLRRate(Row* row)
{
    return numberOrEmpty(Indicators::lrRate(weeksOf(row)), CellResultType::Percent);
}

CellResult IndicatorCells::cellAvTrueRange(Row* row)
{
    return numberOrEmpty(Indicators::averageTrueRange(weeksOf(row), Indicators::trueRangeWeeks), CellResultType::Price);
}

// Both sides as prices are shown, so the band readers' lenient reading gets
// back the numbers the user sees.
CellResult IndicatorCells::cellAutoMinMax(Row* row)
{
    const std::optional<Indicators::PriceBand> band = Indicators::autoBand(weeksOf(row));
    // Without a band the slash goes too, leaving the text wholly empty.
    if (!band) return CellResult(String());
    return CellResult(displayText(CellResult(band->minimum, CellResultType::Price)) + u"/" +
                      displayText(CellResult(band->maximum, CellResultType::Price)));
}

CellResult IndicatorCells::cellAutoMaxPortfolio(Row* row)
{
    return numberOrEmpty(Indicators::maxPortfolioPercent(weeksOf(row)), CellResultType::Percent);
}

CellResult IndicatorCells::cellAutoVolatility(Row* row)
{
    return numberOrEmpty(Indicators::volatilityPercent(weeksOf(row)), CellResultType::Percent);
}

std::unique_ptr<Column> IndicatorCells::column(CellFunction function, SortKind sortKind, bool defaultVisible,
                                               unsigned justify)
{
    for (const Description& description : descriptions) {
        if (description.function != function) continue;
        auto made = std::make_unique<Column>(String(description.header), function, sortKind, defaultVisible, justify,
                                             false);
        made->tooltip = String(description.tooltip);
        return made;
    }
    throw Exception(String(u"IndicatorCells::column - not an indicator cell"));
}

} // namespace Korvel
