// Dividends of SharePortfolioUser: credited to the cash reserve, or reinvested
// as a new parcel under a dividend reinvestment plan.
#include "records/SharePortfolioUser.h"

#include "foundation/xml/XMLReferenceNames.h"
#include "records/CashEventType.h"
#include "records/SharePortfolioUserRules.h"
#include "records/elements/XMLDividendEvent.h"
#include "records/elements/XMLDividends.h"
#include "records/elements/XMLSharePortfolio.h"

namespace Korvel {

using namespace PortfolioRules;

// The event is written first, then exactly one of two things follows: a cash credit or a new
// parcel, each carrying the same description. The withholding tax is noted on the event and does
// not enter the credited amount.
void SharePortfolioUser::receiveDividend(const String& code, const Date& receiveDate, double number, double rate,
                                         long percentFranked, double drpShares, double drpRate,
                                         const String& foreignDividend, double withholdingTax)
{
    // Rounding comes first so that the event and the amount rest on the same figures: 150 shares
    // at 0.125 are held as 150.00 and 0.125000 and credit 18.75.
    const Decimal shares = Decimal::of(number, NumberDecimals);
    const Decimal perShare = Decimal::of(rate, RateDecimals);
    const Decimal reinvestedShares = Decimal::of(drpShares, NumberDecimals);
    const Decimal reinvestedAt = Decimal::of(drpRate, PriceDecimals);
    const Decimal withheld = Decimal::of(withholdingTax, MoneyDecimals);

    XMLDividendEvent* event = m_portfolio->dividends()->addDividendEvent();
    event->code()->setValue(code);
    writeDividend(event, receiveDate, shares, perShare, percentFranked, reinvestedShares, reinvestedAt,
                  foreignDividend, withheld);

    // The text by which a correction or deletion finds the payment again.
    const String description = dividendDescription(code, perShare, shares);
    // The choice is made on the rounded number: 0.004 reinvested shares count as 0.00, so that
    // dividend is paid in cash.
    if (reinvestedShares.isZero())
        recordCashEvent(receiveDate, dividendAmount(shares, perShare), CashEventType::Credit, description);
    else
        appendParcel(code, receiveDate, reinvestedShares, reinvestedAt, Decimal(), description);
}

void SharePortfolioUser::writeDividend(XMLDividendEvent* event, const Date& date, const Decimal& number,
                                       const Decimal& rate, long percentFranked, const Decimal& drpShares,
                                       const Decimal& drpRate, const String& foreignDividend,
                                       const Decimal& withholdingTax)
{
    event->receiveDate()->setValue(dateText(date));
    writeNumber(event->numHeld(), number, NumberDecimals);
    writeNumber(event->rate(), rate, RateDecimals);
    // A whole percentage, 100 for fully franked, as frankingCredit divides it by 100.
    event->percentFranked()->setValue(String::fromLong(percentFranked));
    // Written for a cash dividend too, as zeros, unlike the two optional texts below.
    writeNumber(event->drpShares(), drpShares, NumberDecimals);
    writeNumber(event->drpRate(), drpRate, PriceDecimals);
    setOptionalTextIfGiven(event, foreignDividendRef, foreignDividend);
    // A zero would still give a text that is not empty, and setOptionalTextIfGiven would store it.
    // Skipping it adds no child, and leaves one already there as it was.
    if (!withholdingTax.isZero())
        setOptionalTextIfGiven(event, withholdingTaxRef, withholdingTax.roundedTo(MoneyDecimals).text());
}

} // namespace Korvel
