#include "app/tray/TrayToolTip.h"

namespace Korvel {

namespace {

// A change that rounds to nothing from below, or is negative zero, must not
// read "+-0.00%": adding 0.0 turns negative zero into zero.
String percentText(double value)
{
    return String::fromPercent(value + 0.0);
}

// The portfolio's own change, signed; n/a while its day waits on closes.
String changeText(const TrayPortfolioDay& portfolio)
{
    if (!portfolio.capital) return String(u"n/a");
    return (portfolio.change < 0 ? String() : String(u"+")) + percentText(portfolio.change);
}

} // namespace

String trayToolTip(const std::vector<TrayPortfolioDay>& portfolios, const String& trayFormat)
{
    String text;
    float total = 0;
    float weighted = 0;
    bool allKnown = true;
    for (const TrayPortfolioDay& portfolio : portfolios) {
        allKnown = allKnown && portfolio.capital.has_value();
        total += portfolio.capital.value_or(0);
        weighted += portfolio.capital.value_or(0) * portfolio.change;
        if (portfolio.name != trayFormat) continue;
        text += portfolio.name + u" : ";
        const String index = portfolio.indexChange ? percentText(*portfolio.indexChange) : String(u"n/a");
        text += changeText(portfolio) + u" (" + index + u")";
    }
    if (!text.empty()) return text;
    // A total of the portfolios known would read as the whole.
    if (!allKnown) return String(u"Total Capital today: n/a");
    const float average = total > 0 ? weighted / total : 0;
    return String(u"Total Capital today: ") + percentText(average);
}

} // namespace Korvel
