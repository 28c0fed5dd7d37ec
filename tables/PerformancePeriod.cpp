#include "tables/PerformancePeriod.h"

#include "records/SharePortfolioUser.h"
#include "records/SharePortfolioUserRules.h"
#include "records/elements/XMLBuyEvent.h"
#include "records/elements/XMLHeldShare.h"
#include "records/elements/XMLHeldShares.h"
#include "records/elements/XMLSellEvent.h"
#include "records/elements/XMLSharePortfolio.h"
#include "records/elements/XMLSoldShare.h"
#include "records/elements/XMLSoldShares.h"

#include <cmath>

namespace Korvel {

using PortfolioRules::MoneyDecimals;
using PortfolioRules::readNumber;

namespace {

bool isWithin(const XMLElement* dateChild, const Date& from, const Date& to)
{
    const Date day = dateChild->dateValue();
    return from < day && day <= to;
}

// Brokerage paid on purchases and sales dated within (from, to].
Decimal brokerageWithin(const XMLSharePortfolio& portfolio, const Date& from, const Date& to)
{
    Decimal brokerage;
    auto addWithin = [&](const XMLElement* dateChild, const XMLElement* amount) {
        if (isWithin(dateChild, from, to)) brokerage = brokerage + readNumber(amount, MoneyDecimals);
    };
    const XMLHeldShares* held = portfolio.heldShares();
    for (unsigned h = 0; h < held->heldShareCount(); ++h) {
        const XMLHeldShare* holding = held->heldShare(h);
        for (unsigned i = 0; i < holding->buyEventCount(); ++i)
            addWithin(holding->buyEvent(i)->buyDate(), holding->buyEvent(i)->brokerage());
    }
    const XMLSoldShares* sold = portfolio.soldShares();
    for (unsigned s = 0; s < sold->soldShareCount(); ++s) {
        const XMLSoldShare* soldShare = sold->soldShare(s);
        for (unsigned i = 0; i < soldShare->sellEventCount(); ++i) {
            const XMLSellEvent* sale = soldShare->sellEvent(i);
            addWithin(sale->buyDate(), sale->buyBrokerage());
            addWithin(sale->sellDate(), sale->sellBrokerage());
        }
    }
    return brokerage;
}

// The comparison index's price of the day; 0 when there is none.
double comparisonIndexPrice(SharePortfolioUser&, const Date&)
{
    return 0.0;
}

} // namespace

double PerformancePeriod::totalCapital() const
{
    double total = 0.0;
    for (const SharePortfolioUser* portfolio : *portfolios) {
        const SharePortfolioCapitalRecordUser& records = portfolio->capitalRecord();
        if (records.hasDayCapFor(to)) total += records.totalCapitalOn(to);
    }
    return total;
}

std::optional<double> PerformancePeriod::returnOverMonths(int months) const
{
    const Date start = monthEnd(to, months);
    double endCapital = 0.0;
    double startCapital = 0.0;
    double flows = 0.0;
    for (const SharePortfolioUser* portfolio : *portfolios) {
        const SharePortfolioCapitalRecordUser& records = portfolio->capitalRecord();
        if (!records.hasDayCapFor(start) || !records.hasDayCapFor(to)) continue;
        endCapital += records.totalCapitalOn(to);
        startCapital += records.totalCapitalOn(start);
        flows += records.cashInjectedBetween(start, to);
    }
    if (isZeroAtFourDecimals(startCapital)) return std::nullopt;
    return (endCapital - startCapital - flows) / startCapital * 100.0;
}

std::optional<double> PerformancePeriod::brokeragePercent() const
{
    Decimal brokerage;
    double capital = 0.0;
    for (const SharePortfolioUser* portfolio : *portfolios) {
        brokerage = brokerage + brokerageWithin(*portfolio->portfolio(), from, to);
        const SharePortfolioCapitalRecordUser& records = portfolio->capitalRecord();
        if (records.hasDayCapFor(from)) capital += records.totalCapitalOn(from);
    }
    if (isZeroAtFourDecimals(capital)) return std::nullopt;
    return brokerage.toDouble() / capital * 100.0;
}

double PerformancePeriod::externalFlow() const
{
    double flow = 0.0;
    for (const SharePortfolioUser* portfolio : *portfolios)
        flow += portfolio->capitalRecord().cashInjectedBetween(from, to);
    return flow;
}

std::optional<double> PerformancePeriod::indexPrice(const Date& day) const
{
    if (portfolios->size() != 1) return std::nullopt;
    const double price = comparisonIndexPrice(*portfolios->front(), day);
    if (price == 0.0) return std::nullopt;
    return price;
}

std::optional<double> PerformancePeriod::indexReturnOverMonths(int months) const
{
    const std::optional<double> endPrice = indexPrice(to);
    if (!endPrice) return std::nullopt;
    const std::optional<double> startPrice = indexPrice(monthEnd(to, months));
    if (!startPrice) return std::nullopt;
    return (*endPrice - *startPrice) / *startPrice * 100.0;
}

bool PerformancePeriod::indexPortfolioHasRecord(const Date& day) const
{
    return portfolios->size() == 1 && portfolios->front()->capitalRecord().hasDayCapFor(day);
}

Date PerformancePeriod::monthEnd(const Date& day, int monthsBack)
{
    // Months counted from year 0, so that going back crosses years by plain division.
    const long month = long(day.year()) * 12 + (day.month() - 1) - monthsBack;
    const int year = int(month >= 0 ? month / 12 : (month - 11) / 12);
    const int monthOfYear = int(month - long(year) * 12) + 1;
    return Date(year, monthOfYear, JulianDate::daysInMonth(year, monthOfYear));
}

int PerformancePeriod::monthsSinceYearStart(int firstMonth, int toMonth)
{
    return firstMonth <= toMonth ? toMonth - firstMonth + 1 : toMonth - firstMonth + 13;
}

bool PerformancePeriod::isZeroAtFourDecimals(double amount)
{
    // The sign is left out: a sum of amounts that cancel may come out as a
    // tiny negative residue, which is written "-0.0000".
    static const String zero = String::fromDouble(0.0, 4);
    return String::fromDouble(std::fabs(amount), 4) == zero;
}

} // namespace Korvel
