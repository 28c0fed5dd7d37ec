#pragma once

#include "foundation/Date.h"
#include "foundation/String.h"

#include <optional>

namespace Korvel {

class XMLCashEvent;
class XMLElement;

// The rules by which the bookkeeping writes values into the portfolio records
// and recognises them again. Shared by the files of SharePortfolioUser.
namespace PortfolioRules {

// Decimals of every number the bookkeeping writes.
enum Decimals : int {
    NumberDecimals = 2,     // NumHeld
    PriceDecimals = 4,      // BuyPrice, SellPrice, DRPRate
    MoneyDecimals = 2,      // Brokerage, BuyBrokerage, SellBrokerage, cash values
    RateDecimals = 6,       // a dividend's Rate
    ComparisonDecimals = 4, // "equal" for numbers read back
};

String numberText(double value, int decimals);
// Two numbers are equal at N decimals when their texts with N decimals are the same.
bool equalAt(double a, double b, int decimals);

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

// Rewrites a cash event's date, value and description; its type stays.
void writeCashEvent(XMLCashEvent* event, const Date& date, double value, const String& description);
// The amount of a cash event as its text; the event has no accessor for it,
// since value() is the element's own text.
const String& cashValueText(const XMLCashEvent* event);

} // namespace PortfolioRules

} // namespace Korvel
