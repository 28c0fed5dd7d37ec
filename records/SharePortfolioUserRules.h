#pragma once

#include "foundation/Date.h"
#include "foundation/String.h"
#include "records/Decimal.h"

#include <functional>
#include <optional>
#include <vector>

namespace Korvel {

class XMLBuyEvent;
class XMLCashEvent;
class XMLElement;
class XMLSellEvent;
class XMLSplitAdjustment;

// The rules by which the bookkeeping writes values into the portfolio records
// and recognises them again. Shared by the files of SharePortfolioUser.
namespace PortfolioRules {

// Decimals of every number the bookkeeping writes. Each value is brought to
// its decimals before anything is computed with it, and the results are
// reckoned exactly (Decimal), so that what the bookkeeping computes is what the
// records hold: 0.1 + 0.2 shares sell as 0.30, and a brokerage of 19.999 is
// charged as the 20.00 stored with the parcel.
enum Decimals : int {
    NumberDecimals = 2, // NumHeld, DRPShares
    PriceDecimals = 4,  // BuyPrice, SellPrice, DRPRate
    MoneyDecimals = 2,  // Brokerage, BuyBrokerage, SellBrokerage, WithholdingTax, cash values
    RateDecimals = 6,   // a dividend's Rate
};

// A number child as the bookkeeping reckons with it: its text read as a
// double (an empty text reads as 0), at the decimals it is stored with.
Decimal readNumber(const XMLElement* child, int decimals);
// Whether a number child holds the value at the decimals it is stored with.
// A text too large to be held matches nothing: one damaged record must not
// stop the search through the others.
bool holdsNumber(const XMLElement* child, const Decimal& value, int decimals);
// Writes the value with exactly the decimals of the child.
void writeNumber(XMLElement* child, const Decimal& value, int decimals);

// The parcel's number on the day, its splits in effect applied, at 2 decimals.
Decimal heldNumber(const XMLBuyEvent* parcel, const Date& date);
// The sold parcel's number on the day, in the terms of that day, at 2 decimals.
Decimal soldNumber(const XMLSellEvent* sale, const Date& date);

// A parcel's number, held or sold, changes only on its splits' days: the days
// before a change to it on which it can count another number are its purchase
// and the StartDate of each of its splits between the purchase and that day,
// earliest first; none when it was not bought before that day.
std::vector<Date> daysNumberCanChange(const Date& bought, const std::vector<const XMLSplitAdjustment*>& splits,
                                      const Date& changeDay);
// What a parcel counts on each of those days, and the first of them on which
// it counts another number now; none when it counts the same on each. A held
// parcel's number is in its bought terms and a sale's in its sale day's, each
// to the hundredth, so a change to one may part from the other by a hundredth
// on days long before it: a change erases the daily records from there.
struct DayNumber
{
    Date day;
    Decimal number;
};
using NumberOnDay = std::function<Decimal(const Date&)>;
std::vector<DayNumber> numbersOn(const std::vector<Date>& days, const NumberOnDay& numberOn);
std::optional<Date> firstDayChanged(const std::vector<DayNumber>& before, const NumberOnDay& numberOn);

// The money of a trade or dividend from values at their stored decimals,
// rounded to the cent once, at the end:
//   purchase 100.00 x 2.5000 + 20.00 = 270.00
//   sale     10.00 x 1.0003 - 2.00 = 8.003 -> 8.00
//   dividend 1000.00 x 0.050000 = 50.00
Decimal purchaseCost(const Decimal& number, const Decimal& price, const Decimal& brokerage);
Decimal saleProceeds(const Decimal& number, const Decimal& price, const Decimal& brokerage);
Decimal dividendAmount(const Decimal& number, const Decimal& rate);
// The cash events a sale recorded, from its stored figures: the purchase's
// debit on its BuyDate and the sale's credit on its SellDate. A correction
// finds them again by these amounts.
struct SaleCash
{
    Decimal debit;
    Decimal credit;
};
SaleCash recordedCashOf(const XMLSellEvent* sale);
// The franking credit of a dividend: the company tax paid on its franked
// part at the company rate of 30 %, amount x franked% x 30/70:
//   100.00 fully franked gives 42.857...; 50.00 franked 50 % gives 10.714...
double frankingCredit(double amount, long percentFranked);

String dateText(const Date& date);
// The day a Date child holds; none when its text cannot be read as a date.
std::optional<Date> readDate(const XMLElement* dateChild);
// Whether a Date child holds the day. A text that cannot be read as a date
// matches no day: one damaged event must not stop the search through the others.
bool isOnDate(const XMLElement* dateChild, const Date& date);
const Date& earlier(const Date& a, const Date& b);
// The day a Date child holds, or the fallback when its text cannot be read as
// a date: a damaged event can still be corrected or deleted.
Date readableDateOr(const XMLElement* dateChild, const Date& fallback);
// The earliest day a sale touches, the earlier of its BuyDate and SellDate: a
// sale may be dated before its parcel's purchase. A date that cannot be read
// gives the fallback.
Date earliestDateOf(const XMLSellEvent* sale, const Date& fallback);

// The element's optional "Comment" text; empty when it has none.
String commentOf(const XMLElement* element);
// Stores a non-empty comment in the element's optional "Comment" child, as
// setOptionalTextIfGiven does.
void setCommentIfGiven(XMLElement* element, const String& comment);
// Stores a non-empty text in an optional child, adding it when absent. An
// empty text leaves whatever the child held: a correction that clears a field
// does not erase what was recorded.
void setOptionalTextIfGiven(XMLElement* element, const String& referenceName, const String& text);

// Whether a cash event's description names the code: the code stands in it as a
// whole, not as part of a longer code ("ABC" is not named by "... of ABCD @ ..."
// nor by "... of ABC.AX @ ..."). An empty code is named by every description.
bool descriptionNamesCode(const String& description, const String& code);

// A parcel's BuyDate, NumHeld and BuyPrice; its brokerage, comment and splits stay.
void writeParcel(XMLBuyEvent* parcel, const Date& date, const Decimal& number, const Decimal& price);
// Rewrites a cash event's date, value and description; its type stays.
void writeCashEvent(XMLCashEvent* event, const Date& date, const Decimal& value, const String& description);
// The amount of a cash event as its text; the event has no accessor for it,
// since value() is the element's own text.
const String& cashValueText(const XMLCashEvent* event);
// The amount read as a number, at 2 decimals.
Decimal cashValue(const XMLCashEvent* event);

} // namespace PortfolioRules

} // namespace Korvel
