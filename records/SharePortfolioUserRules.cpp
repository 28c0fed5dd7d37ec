/*
 * Turns the text of record elements into exact decimals and dates and back, and computes from them
 * the amounts by which trades and dividends are booked and found again. Numbers pass through
 * readNumber and writeNumber, so a value compared or summed has the decimals of its stored text.
 * Date matching goes through readDate, which turns an unreadable text into no value, and the
 * callers choose what that means. The functions keep no state; those that write change just the
 * element they are given.
 */
#include "records/SharePortfolioUserRules.h"

#include "foundation/Exception.h"
#include "foundation/xml/ElementSlots.h"
#include "foundation/xml/XMLReferenceNames.h"
#include "records/SplitAdjustments.h"
#include "records/elements/XMLBuyEvent.h"
#include "records/elements/XMLCashEvent.h"
#include "records/elements/XMLSellEvent.h"
#include "records/elements/XMLSplitAdjustment.h"

#include <algorithm>

namespace Korvel::PortfolioRules {

Decimal readNumber(const XMLElement* child, int decimals)
{
    return Decimal::of(child->doubleValue(), decimals);
}

bool holdsNumber(const XMLElement* child, const Decimal& value, int decimals)
{
    const double held = child->doubleValue();
    // The range is tested first, so Decimal::of is reached only with a number it can hold. The
    // comparison is made after rounding: a text of 19.999 at 2 decimals matches 20.00.
    return Decimal::canHold(held, decimals) && Decimal::of(held, decimals) == value;
}

void writeNumber(XMLElement* child, const Decimal& value, int decimals)
{
    child->setValue(value.roundedTo(decimals).text());
}

Decimal heldNumber(const XMLBuyEvent* parcel, const Date& date)
{
    double number = 0.0;
    double unusedPrice = 0.0;
    // The number comes back through the reference argument; the price adjusted along with it is
    // not needed here.
    adjustedBuyEvent(parcel, date, number, unusedPrice, true);
    return Decimal::of(number, NumberDecimals);
}

Decimal soldNumber(const XMLSellEvent* sale, const Date& date)
{
    double number = 0.0;
    double unusedPrice = 0.0;
    adjustedSellEvent(sale, date, number, unusedPrice);
    return Decimal::of(number, NumberDecimals);
}

std::vector<Date> daysNumberCanChange(const Date& bought, const std::vector<const XMLSplitAdjustment*>& splits,
                                      const Date& changeDay)
{
    // A parcel bought on the change day itself has no earlier day to compare.
    if (!(bought < changeDay)) return {};
    std::vector<Date> days{bought};
    for (const XMLSplitAdjustment* split : splits) {
        const Date start = split->startDate()->dateValue();
        // Both bounds are strict: a split on the purchase day is covered by that day's own entry,
        // and one on the change day lies outside the days before it.
        if (bought < start && start < changeDay) days.push_back(start);
    }
    // The splits may come in any order, and firstDayChanged relies on the earliest day standing
    // first. Bought 1 March with splits on 10 June and 5 April, changed 1 August: 1 March, 5
    // April, 10 June.
    std::sort(days.begin(), days.end());
    return days;
}

std::vector<DayNumber> numbersOn(const std::vector<Date>& days, const NumberOnDay& numberOn)
{
    std::vector<DayNumber> numbers;
    for (const Date& day : days) numbers.push_back({day, numberOn(day)});
    return numbers;
}

// The numbers must have been taken with numbersOn before the change, while numberOn counts afresh
// after it. With 100.00 and 33.33 before, and 100.00 and 33.34 now, the second day is returned.
std::optional<Date> firstDayChanged(const std::vector<DayNumber>& before, const NumberOnDay& numberOn)
{
    for (const DayNumber& counted : before)
        if (numberOn(counted.day) != counted.number) return counted.day;
    return std::nullopt;
}

Decimal purchaseCost(const Decimal& number, const Decimal& price, const Decimal& brokerage)
{
    return (number * price + brokerage).roundedTo(MoneyDecimals);
}

// The result is negative when the brokerage exceeds the sale's worth: 1.00 x 5.0000 - 20.00 =
// -15.00.
Decimal saleProceeds(const Decimal& number, const Decimal& price, const Decimal& brokerage)
{
    return (number * price - brokerage).roundedTo(MoneyDecimals);
}

Decimal dividendAmount(const Decimal& number, const Decimal& rate)
{
    return (number * rate).roundedTo(MoneyDecimals);
}

// Both sides use the sale's own number. 10.00 shares bought at 2.5000 with 5.00 brokerage and sold
// at 3.0000 with 6.00 give a debit of 30.00 and a credit of 24.00.
SaleCash recordedCashOf(const XMLSellEvent* sale)
{
    const Decimal number = readNumber(sale->numHeld(), NumberDecimals);
    return {purchaseCost(number, readNumber(sale->buyPrice(), PriceDecimals),
                         readNumber(sale->buyBrokerage(), MoneyDecimals)),
            saleProceeds(number, readNumber(sale->sellPrice(), PriceDecimals),
                         readNumber(sale->sellBrokerage(), MoneyDecimals))};
}

double frankingCredit(double amount, long percentFranked)
{
    // Evaluated from left to right in double; grouping 3 / 7 would make it an integer division
    // giving 0. The result is not rounded: 70.00 fully franked gives 210 / 7 = 30.
    return amount * double(percentFranked) / 100 * 3 / 7;
}

String dateText(const Date& date)
{
    return date.toString(0);
}

std::optional<Date> readDate(const XMLElement* dateChild)
{
    try {
        return dateChild->dateValue();
    } catch (const Exception&) {
        return std::nullopt;
    }
}

bool isOnDate(const XMLElement* dateChild, const Date& date)
{
    const std::optional<Date> day = readDate(dateChild);
    return day && *day == date;
}

Date readableDateOr(const XMLElement* dateChild, const Date& fallback)
{
    return readDate(dateChild).value_or(fallback);
}

// Returns a reference to one of its arguments, a when they are equal. A caller passing temporaries
// must copy the result in the same expression, as earliestDateOf does by returning a Date.
const Date& earlier(const Date& a, const Date& b)
{
    return b < a ? b : a;
}

Date earliestDateOf(const XMLSellEvent* sale, const Date& fallback)
{
    // The fallback stands in for each unreadable date separately and can itself be the earlier
    // one: with a sale on 5 May and no readable purchase date, a fallback of 1 April gives 1
    // April.
    return earlier(readableDateOr(sale->buyDate(), fallback), readableDateOr(sale->sellDate(), fallback));
}

String commentOf(const XMLElement* element)
{
    if (element->subElementCount(commentRef) == 0) return String();
    return element->subElement(commentRef, 0)->value();
}

void setCommentIfGiven(XMLElement* element, const String& comment)
{
    setOptionalTextIfGiven(element, commentRef, comment);
}

void setOptionalTextIfGiven(XMLElement* element, const String& referenceName, const String& text)
{
    if (text.empty()) return;
    // The child is added only when there is none, so a second call overwrites the first text
    // instead of adding another child.
    if (element->subElementCount(referenceName) == 0) appendChild<XMLElement>(*element, referenceName);
    element->subElement(referenceName, 0)->setValue(text);
}

void writeParcel(XMLBuyEvent* parcel, const Date& date, const Decimal& number, const Decimal& price)
{
    parcel->buyDate()->setValue(dateText(date));
    writeNumber(parcel->numHeld(), number, NumberDecimals);
    writeNumber(parcel->buyPrice(), price, PriceDecimals);
}

void writeCashEvent(XMLCashEvent* event, const Date& date, const Decimal& value, const String& description)
{
    event->date()->setValue(dateText(date));
    writeNumber(event->subElement(valueRef, 0), value, MoneyDecimals);
    event->description()->setValue(description);
}

const String& cashValueText(const XMLCashEvent* event)
{
    return event->subElement(valueRef, 0)->value();
}

Decimal cashValue(const XMLCashEvent* event)
{
    return readNumber(event->subElement(valueRef, 0), MoneyDecimals);
}

namespace {

// Units that can be part of a stock code, as the quote site writes them
// ("BHP.AX", "BRK-B", "^AXJO", "AUDUSD=X"); anything beyond ASCII counts too.
bool isCodeUnit(XMLCh unit)
{
    return (unit >= u'0' && unit <= u'9') || (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z') ||
           unit == u'.' || unit == u'-' || unit == u'^' || unit == u'_' || unit == u'=' || unit > 0x7F;
}

} // namespace

bool descriptionNamesCode(const String& description, const String& code)
{
    if (code.empty()) return true;
    // One occurrence inside a longer code does not settle it, so the search goes on one unit
    // further. For ABC in "ABCD ABC", the match at 0 fails on the D after it; the match at 5 has a
    // space before it and the end behind it, and counts.
    for (size_t at = description.find(code); at != String::npos; at = description.find(code, at + 1)) {
        const size_t end = at + code.size();
        const bool startsAlone = at == 0 || !isCodeUnit(description[at - 1]);
        const bool endsAlone = end == description.size() || !isCodeUnit(description[end]);
        if (startsAlone && endsAlone) return true;
    }
    return false;
}

} // namespace Korvel::PortfolioRules
