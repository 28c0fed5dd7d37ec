#include "app/tray/TrayFigures.h"

#include "records/SharePortfolioUser.h"
#include "records/elements/XMLSharePortfolio.h"

namespace Korvel {

TrayPortfolioDay trayFiguresOf(SharePortfolioUser& portfolio)
{
    TrayPortfolioDay day;
    day.name = portfolio.portfolio()->name()->value();
    if (portfolio.capitalRecord().awaitsDay(Date())) {
        day.capital = std::nullopt;
    } else {
        day.capital = float(portfolio.totalCapitalOn(Date()));
        day.change = portfolio.portfolioDayChange();
    }
    // The index's closes are no part of the portfolio's records: its
    // change is known, or not, whether or not the day waits.
    day.indexChange = portfolio.indexDayChange();
    return day;
}

} // namespace Korvel
