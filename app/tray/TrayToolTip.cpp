#include "app/tray/TrayToolTip.h"

namespace Korvel {

namespace {

// A change that rounds to nothing from below, or is negative zero, must not
// read "+-0.00%": adding 0.0 turns negative zero into zero.
String percentText(double value)
{
    return String::fromPercent(value + 0.0);
}

} // namespace

String trayToolTip(const std::vector<TrayPortfolioDay>& portfolios, const String& trayFormat)
{
    String text;
    float total = 0;
    float weighted = 0;
    for (const TrayPortfolioDay& portfolio : portfolios) {
        total += portfolio.capital;
        weighted += portfolio.capital * portfolio.change;
        if (portfolio.name != trayFormat) continue;
        text += portfolio.name + u" : ";
        if (!(portfolio.change < 0)) text += u"+";
        const String index = portfolio.indexChange ? percentText(*portfolio.indexChange) : String(u"n/a");
        text += percentText(portfolio.change) + u" (" + index + u")";
    }
    if (!text.empty()) return text;
    const float average = total > 0 ? weighted / total : 0;
    return String(u"Total Capital today: ") + percentText(average);
}

} // namespace Korvel
