#pragma once

#include "foundation/Date.h"
#include "records/Decimal.h"

#include <map>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace Korvel {

class SharePortfolioUser;
class XMLSharePortfolio;

// What the periods of one performance table read from their portfolios'
// records, each read once and kept until forget(): the capital of a day and
// the one a return to another day is measured from, the cash injected up to
// a day, the brokerage of every purchase and sale, and the comparison
// index's price of a day.
// A table of ten years has 120 periods, each asking for the capital of the
// same month ends and summing the brokerage of the same parcels; read once,
// the whole table costs little more than its cells' arithmetic.
//
// A refresh forgets everything, so it reads the records as they are then; the
// refill of the top row for new prices forgets what prices change: the
// capitals and the index prices. (Flows and brokerage change only with the
// portfolio records, and every change of those refreshes the views.)
// Callers hold the main mutex.
class PerformanceRecords
{
public:
    bool hasRecord(const SharePortfolioUser& portfolio, const Date& day) const;
    // Whether the day's record is left unwritten for closes on their way:
    // its capital is not known yet, rather than none.
    bool awaitsRecord(const SharePortfolioUser& portfolio, const Date& day) const;
    // The day's cash plus number x price of its shares; throws when the day has no record.
    double capital(const SharePortfolioUser& portfolio, const Date& day);
    // The capital of from as a return up to to is measured from it
    // (SharePortfolioUser::capitalMeasuredFrom): a trade standing in for a
    // close at either end moves nothing. Both days have records.
    double capitalMeasuredFrom(const SharePortfolioUser& portfolio, const Date& from, const Date& to);
    // The cash paid in less the cash taken out on the days after from, up to
    // and including to; from the first record when from has none.
    Decimal flow(const SharePortfolioUser& portfolio, const Date& from, const Date& to);
    // The brokerage of the portfolios' purchases (held or sold parcels, by
    // their BuyDate) and sales (by their SellDate) dated after from, up to and
    // including to.
    Decimal brokerage(const std::vector<SharePortfolioUser*>& portfolios, const Date& from, const Date& to);
    // The price of the portfolio's comparison index on the day; none without
    // an index, a price for it, or while the price is not known.
    std::optional<double> indexPrice(SharePortfolioUser& portfolio, const Date& day);

    void forget();
    void forgetPrices();

private:
    // Running totals by day: the total of a day is that of the last entry on or before it.
    using RunningTotals = std::vector<std::pair<Date, Decimal>>;
    static Decimal totalUpTo(const RunningTotals& totals, const Date& day);
    static RunningTotals runningTotals(std::vector<std::pair<Date, Decimal>> amounts);
    const RunningTotals& flowsOf(const SharePortfolioUser& portfolio);
    const RunningTotals& brokerageOf(const SharePortfolioUser& portfolio);
    static RunningTotals brokerageDays(const XMLSharePortfolio& portfolio);

    std::map<std::pair<const SharePortfolioUser*, Date>, double> m_capitals;
    std::map<std::tuple<const SharePortfolioUser*, Date, Date>, double> m_capitalsMeasuredFrom;
    std::map<std::pair<const SharePortfolioUser*, Date>, std::optional<double>> m_indexPrices;
    std::map<const SharePortfolioUser*, RunningTotals> m_flows;
    std::map<const SharePortfolioUser*, RunningTotals> m_brokerage;
};

} // namespace Korvel
