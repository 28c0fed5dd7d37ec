// The sections of a report read from the portfolio's own records: holdings,
// dividends, sales, interest and cash.
#include "records/reports/PortfolioReport.h"

#include "foundation/xml/XMLReferenceNames.h"
#include "records/CashEventType.h"
#include "records/HeldParcels.h"
#include "records/SharePortfolioUser.h"
#include "records/SharePortfolioUserRules.h"
#include "records/capital/XMLDayCap.h"
#include "records/capital/XMLShareVal.h"
#include "records/elements/XMLCashEvent.h"
#include "records/elements/XMLCashReserve.h"
#include "records/elements/XMLDividendEvent.h"
#include "records/elements/XMLDividends.h"
#include "records/elements/XMLSellEvent.h"
#include "records/elements/XMLSharePortfolio.h"
#include "records/elements/XMLSoldShare.h"
#include "records/elements/XMLSoldShares.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace Korvel {

using namespace PortfolioRules;

namespace {

Date dateOf(const XMLElement* dateChild)
{
    return dateChild->dateValue();
}

// What the parcels of one code held on a day add up to.
struct Holding
{
    // The share count in the terms of the holdings day, which is what lets it be multiplied by
    // that day's recorded price.
    Decimal number;
    Decimal cost;
};

// The price of the code in the day's capital record; none without one.
std::optional<Decimal> recordedPrice(const SharePortfolioCapitalRecordUser& record, const Date& day,
                                     const String& code)
{
    // The check comes before dayCapFor, so a day without a record gives no price. Callers must
    // keep none apart from a price of 0, which would value the holding at nothing.
    if (!record.hasDayCapFor(day)) return std::nullopt;
    const XMLDayCap* dayCap = record.dayCapFor(day);
    for (unsigned i = 0; i < dayCap->shareValCount(); ++i) {
        const XMLShareVal* value = dayCap->shareVal(i);
        // The first entry with the code decides. Codes are compared as written in both records, so
        // a code that differs in any character counts as having no price.
        if (value->code()->value() == code) return readNumber(value->price(), PriceDecimals);
    }
    return std::nullopt;
}

// Answers the child's text only when there is exactly one such child. None or several give an
// empty string, which addDividends takes as nothing to report.
String reportedOptionalText(const XMLElement& element, const String& referenceName)
{
    if (element.subElementCount(referenceName) != 1) return String();
    return element.subElement(referenceName, 0)->value();
}

// An amount that may be absent from the record: 0 unless exactly one such child exists, so the
// result can be added to a total without a further test.
Decimal optionalMoney(const XMLElement& element, const String& referenceName)
{
    if (element.subElementCount(referenceName) != 1) return Decimal(0, MoneyDecimals);
    return readNumber(element.subElement(referenceName, 0), MoneyDecimals);
}

// The percentage the amount is of the base, none when the base is 0.
void setPercentOf(XMLReportElement& element, const String& name, const Decimal& amount, const Decimal& base)
{
    // Without a base there is no meaningful percentage, so the attribute is left out and no
    // division by 0 is tried.
    if (base.isZero()) return;
    // Multiplying before dividing leaves the division as the one step that cuts to two decimals.
    // An amount of 50 on a base of 200 gives 5000 / 200 = 25.
    element.set(name, (amount * Decimal(100, 0)).dividedBy(base, 2));
}

} // namespace

// The parcels held at the end of the holdings day, each code's number in the
// terms of that day, in code order.
void PortfolioReport::addHoldings(XMLReportElement& report, const SharePortfolioUser& portfolio) const
{
    const Date& day = m_holdingsDay;
    // The map's key order is what puts the rows in code order. The assignment below replaces an
    // earlier entry, so this relies on one holding for each code.
    std::map<String, Holding> holdings;
    const HeldParcels parcels(*portfolio.portfolio(), day);
    for (const HeldParcels::Holding& held : parcels.holdings())
        holdings[held.code] = Holding{held.numberOn(day), held.cost()};

    XMLReportElement& section = report.addChild(sharesHeldAtTag);
    section.set(u"date", day);
    // Two costs are kept: totalCost takes in each row shown, pricedCost just the rows that have a
    // value, so that gain compares value and cost of the same rows.
    Decimal totalCost, totalValue, pricedCost;
    bool allPriced = true;
    for (const auto& [code, holding] : holdings) {
        // A code with nothing left on the day gets no row, and its cost stays out of the totals.
        if (holding.number.isZero()) continue;
        XMLReportElement& row = section.addChild(shareHeldAtTag);
        row.set(u"code", code);
        row.set(u"number", holding.number);
        row.set(u"cost", holding.cost);
        totalCost = totalCost + holding.cost;
        const std::optional<Decimal> price = recordedPrice(portfolio.capitalRecord(), day, code);
        // The row keeps its code, number and cost, already counted in totalCost, but has no price,
        // value or gain. One such code is enough to withhold the value and gain of the whole
        // section.
        if (!price) {
            allPriced = false;
            continue;
        }
        // Each value is rounded before it is shown and summed, so the total agrees with the rows.
        // For example, 100 shares at 2.50 that cost 200 give a value of 250, a gain of 50 and a
        // gainPercent of 25.
        const Decimal value = (holding.number * *price).roundedTo(MoneyDecimals);
        row.set(u"price", *price);
        row.set(u"value", value);
        row.set(u"gain", value - holding.cost);
        setPercentOf(row, u"gainPercent", value - holding.cost, holding.cost);
        totalValue = totalValue + value;
        pricedCost = pricedCost + holding.cost;
    }
    // Added after the rows and also when there are none. With no holdings allPriced is still true,
    // so value and gain are written as 0 and gainPercent is left out.
    XMLReportElement& totals = section.addChild(sharesHeldAtTotalsTag);
    totals.set(u"cost", totalCost.roundedTo(MoneyDecimals));
    // A partial sum would look like the value of the whole portfolio, so with a price missing the
    // totals end at the cost.
    if (!allPriced) return;
    totals.set(u"value", totalValue.roundedTo(MoneyDecimals));
    totals.set(u"gain", (totalValue - pricedCost).roundedTo(MoneyDecimals));
    setPercentOf(totals, u"gainPercent", totalValue - pricedCost, pricedCost);
}

// Walks the dividend events in recorded order and picks them by the day the money was received.
// Amounts are worked out from the number held and the rate, and the totals add up the same figures
// the rows show.
void PortfolioReport::addDividends(XMLReportElement& report, const SharePortfolioUser& portfolio) const
{
    XMLReportElement& section = report.addChild(dividendsReportTag);
    const XMLDividends& dividends = *portfolio.portfolio()->dividends();
    Decimal totalValue(0, MoneyDecimals), totalCredit(0, MoneyDecimals), totalTax(0, MoneyDecimals);
    for (unsigned i = 0; i < dividends.dividendEventCount(); ++i) {
        const XMLDividendEvent& event = *dividends.dividendEvent(i);
        const Date received = dateOf(event.receiveDate());
        if (!inPeriod(received)) continue;
        const Decimal number = readNumber(event.numHeld(), NumberDecimals);
        const Decimal rate = readNumber(event.rate(), RateDecimals);
        const Decimal drpShares = readNumber(event.drpShares(), NumberDecimals);
        // This is the dividend before withholding tax: the tax is reported beside it and not taken
        // off, in the row or in the total.
        const Decimal value = dividendAmount(number, rate);
        const Decimal tax = optionalMoney(event, withholdingTaxRef);
        XMLReportElement& row = section.addChild(dividendReportTag);
        row.set(u"code", event.code()->value());
        row.set(u"date", received);
        row.set(u"number", number);
        row.set(u"rate", rate);
        row.set(u"value", value);
        // The same flag guards the credit here and in the totals below, so the column and its
        // total appear or vanish together.
        if (m_frankingCredits) {
            const long percent = event.percentFranked()->longValue();
            row.set(u"percentFranked", String::fromLong(percent));
            // The credit is computed in floating point, then brought back to a Decimal with money
            // decimals before it is added, so totalCredit is the exact sum of the credits shown.
            const Decimal credit = Decimal::of(frankingCredit(value.toDouble(), percent), MoneyDecimals);
            row.set(u"frankingCredit", credit);
            totalCredit = totalCredit + credit;
        }
        // Shares taken under the reinvestment plan mean the dividend was not paid out purely as
        // cash, so the row names their number and price. The dividend's value counts in totalValue
        // either way.
        if (drpShares.isZero()) {
            row.set(u"receivedAs", String(u"Cash"));
        } else {
            row.set(u"receivedAs", drpShares.text() + u" shares at " +
                                       readNumber(event.drpRate(), PriceDecimals).text());
        }
        const String foreign = reportedOptionalText(event, foreignDividendRef);
        if (!foreign.empty()) row.set(u"foreignSource", foreign);
        // A row without tax leaves the attribute out, while the totals element carries
        // withholdingTax even when it is 0.
        if (!tax.isZero()) row.set(u"withholdingTax", tax);
        totalValue = totalValue + value;
        totalTax = totalTax + tax;
    }
    XMLReportElement& totals = section.addChild(totalDividendsTag);
    totals.set(u"value", totalValue);
    if (m_frankingCredits) totals.set(u"frankingCredit", totalCredit);
    totals.set(u"withholdingTax", totalTax);
}

// A parcel's part of a sale: its cost with the purchase's brokerage, its
// proceeds less the sale's brokerage.
void PortfolioReport::addSales(XMLReportElement& report, const SharePortfolioUser& portfolio) const
{
    XMLReportElement& section = report.addChild(salesReportTag);
    const XMLSoldShares& sold = *portfolio.portfolio()->soldShares();
    Decimal totalCost(0, MoneyDecimals), totalProceeds(0, MoneyDecimals), totalBrokerage(0, MoneyDecimals);
    // Sales are grouped by code and then by sell event, and the rows follow that recorded order,
    // not the order of the sale dates.
    for (unsigned s = 0; s < sold.soldShareCount(); ++s) {
        const XMLSoldShare& share = *sold.soldShare(s);
        for (unsigned e = 0; e < share.sellEventCount(); ++e) {
            const XMLSellEvent& sale = *share.sellEvent(e);
            const Date sellDate = dateOf(sale.sellDate());
            // The sale date alone decides. A parcel bought long before the period still belongs
            // here, with its full cost.
            if (!inPeriod(sellDate)) continue;
            const Date buyDate = dateOf(sale.buyDate());
            const Decimal number = readNumber(sale.numHeld(), NumberDecimals);
            const Decimal buyPrice = readNumber(sale.buyPrice(), PriceDecimals);
            const Decimal sellPrice = readNumber(sale.sellPrice(), PriceDecimals);
            const Decimal buyBrokerage = readNumber(sale.buyBrokerage(), MoneyDecimals);
            const Decimal sellBrokerage = readNumber(sale.sellBrokerage(), MoneyDecimals);
            // For 100 shares bought at 1.90 and sold at 2.60, with brokerage of 10 each way, the
            // cost is 190 + 10 = 200 and the proceeds are 260 - 10 = 250, so the profit is 50 and
            // profitPercent is 25.
            const Decimal cost = purchaseCost(number, buyPrice, buyBrokerage);
            const Decimal proceeds = saleProceeds(number, sellPrice, sellBrokerage);
            XMLReportElement& row = section.addChild(saleReportTag);
            row.set(u"code", share.code()->value());
            row.set(u"buyDate", buyDate);
            row.set(u"sellDate", sellDate);
            // Counted as the difference of the two dates, so a parcel sold on the day it was
            // bought shows 0.
            row.set(u"daysHeld", String::fromLong(sellDate.daysSince(buyDate)));
            row.set(u"number", number);
            row.set(u"buyPrice", buyPrice);
            row.set(u"sellPrice", sellPrice);
            row.set(u"cost", cost);
            row.set(u"proceeds", proceeds);
            // Shown for information: both parts are already inside cost and proceeds, and taking
            // them off the profit again would count them twice.
            row.set(u"brokerage", buyBrokerage + sellBrokerage);
            row.set(u"profit", proceeds - cost);
            setPercentOf(row, u"profitPercent", proceeds - cost, cost);
            totalCost = totalCost + cost;
            totalProceeds = totalProceeds + proceeds;
            totalBrokerage = totalBrokerage + buyBrokerage + sellBrokerage;
        }
    }
    XMLReportElement& totals = section.addChild(totalSalesTag);
    totals.set(u"cost", totalCost);
    totals.set(u"proceeds", totalProceeds);
    totals.set(u"brokerage", totalBrokerage);
    // Equal to the sum of the row profits, since each of those is its proceeds less its cost.
    totals.set(u"profit", totalProceeds - totalCost);
}

// Filters the cash reserve's events by type and day. The same events also appear among the
// movements of addCash, so the two sections must not be added together.
void PortfolioReport::addInterest(XMLReportElement& report, const SharePortfolioUser& portfolio) const
{
    XMLReportElement& section = report.addChild(interestsReportTag);
    const XMLCashReserve& cash = *portfolio.portfolio()->cashReserve();
    Decimal total(0, MoneyDecimals);
    for (unsigned i = 0; i < cash.cashEventCount(); ++i) {
        const XMLCashEvent& event = *cash.cashEvent(i);
        const Date day = dateOf(event.date());
        if (event.type() != CashEventType::Interest || !inPeriod(day)) continue;
        const Decimal value = cashValue(&event);
        XMLReportElement& row = section.addChild(interestReportTag);
        row.set(u"date", day);
        row.set(u"description", event.description()->value());
        row.set(u"value", value);
        total = total + value;
    }
    section.addChild(totalInterestTag).set(u"value", total);
}

// The movements in date order, those of one day as recorded.
void PortfolioReport::addCash(XMLReportElement& report, const SharePortfolioUser& portfolio) const
{
    XMLReportElement& section = report.addChild(cashReportTag);
    const XMLCashReserve& cash = *portfolio.portfolio()->cashReserve();
    Decimal opening(0, MoneyDecimals), credits(0, MoneyDecimals), debits(0, MoneyDecimals);
    std::vector<const XMLCashEvent*> movements;
    // The whole ledger is read, in whatever order it is recorded: events before the period build
    // the opening balance, those within it are kept as movements, and later ones are ignored.
    for (unsigned i = 0; i < cash.cashEventCount(); ++i) {
        const XMLCashEvent* event = cash.cashEvent(i);
        const Date day = dateOf(event->date());
        const Decimal value = cashValue(event);
        // The balance starts from 0 and the amount's direction comes from isCredit, so a debit's
        // value is subtracted here and not expected to be negative.
        if (day < m_period.from) opening = event->isCredit() ? opening + value : opening - value;
        else if (day <= m_period.to) movements.push_back(event);
    }
    // The sort has to be stable, because a plain sort could reorder events of the same day. The
    // vector holds pointers into the portfolio's records, so sorting leaves the ledger itself
    // untouched.
    std::stable_sort(movements.begin(), movements.end(), [](const XMLCashEvent* a, const XMLCashEvent* b) {
        return dateOf(a->date()) < dateOf(b->date());
    });
    section.set(u"openingBalance", opening);
    for (const XMLCashEvent* event : movements) {
        const Decimal value = cashValue(event);
        XMLReportElement& row = section.addChild(cashEventReportTag);
        row.set(u"date", dateOf(event->date()));
        row.set(u"description", event->description()->value());
        // The attribute's name carries the direction, so each row has either a credit or a debit.
        row.set(event->isCredit() ? u"credit" : u"debit", value);
        if (event->isCredit()) credits = credits + value;
        else debits = debits + value;
    }
    XMLReportElement& totals = section.addChild(totalCashTag);
    totals.set(u"credits", credits);
    totals.set(u"debits", debits);
    // With an opening balance of 1000, credits of 250 and debits of 100, the closing balance is
    // 1150. It is set on the section, beside openingBalance, once the loop has summed the
    // movements.
    section.set(u"closingBalance", opening + credits - debits);
}

} // namespace Korvel
