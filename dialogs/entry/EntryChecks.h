#pragma once

#include "foundation/Date.h"
#include "foundation/String.h"

#include <fx.h>

#include <functional>

namespace Korvel {

// How the entry forms check their values.
//
// Numbers are judged in whole ten-thousandths, the finest step any entry is
// recorded in: a value counts as zero when it rounds to 0 there (0.00004 is
// zero, 0.0001 is not), and two numbers of shares are compared there in 64
// bits, so no holding is too large to compare.

// The value in whole ten-thousandths, rounded to nearest; values beyond the
// 64-bit range are held at its ends, and NaN gives 0.
long long tenThousandths(double value);
bool isZeroAtFourDecimals(double value);

// The largest number, price or amount an entry takes: beyond it, the texts
// the records keep (two decimals) would no longer be exact.
constexpr double largestEntry = 1e12;

// Why an entry refuses the value, or an empty text when it takes it: subject +
// " can't be negative." for a value below zero (unless negatives are allowed),
// subject + " is too large." for one beyond largestEntry or not a number.
String valueRefusal(double value, const String& subject, bool negativeAllowed = false);
// Shows the value's refusal, if any, over the owner; answers whether the value passes.
bool checkValue(double value, const String& subject, FX::FXWindow* owner, bool negativeAllowed = false);
// As checkValue, after refusing a value that is zero at four decimals with zeroText.
bool checkRequiredValue(double value, const String& zeroText, const String& subject, FX::FXWindow* owner);

// Refuses a negative or too large value; when it is zero at four decimals,
// asks zeroQuestion, whose No refuses. Answers whether the entry goes on.
bool confirmValue(double value, const String& subject, const String& zeroQuestion, FX::FXWindow* owner);
// The question a sale at a price of zero asks, with the locale's currency text of 0.
String zeroSellPriceQuestion();

// The default brokerage: "Finance"/"Brokerage", 50.00 when none is stored.
double storedBrokerage();
// When the brokerage differs from the stored default at two decimals, asks the
// question; Yes stores it as the default and writes the settings out at once.
void offerAsDefaultBrokerage(double brokerage, const String& question, FX::FXWindow* owner);
// The brokerage checks of a trade: refuses a negative or too large value,
// asks zeroQuestion when it is zero (No refuses), then offers it as the
// default brokerage with defaultQuestion. Answers whether the entry goes on.
bool confirmBrokerage(double brokerage, const String& zeroQuestion, const String& defaultQuestion,
                      FX::FXWindow* owner);

// Shows the refusal in an error box over the owner; answers false.
bool refuse(const String& text, FX::FXWindow* owner);

// Runs an entry form's checks. An Exception among them is shown under "There
// was a problem validating your input" and refuses the entry.
bool runEntryChecks(FX::FXWindow* owner, const std::function<bool()>& checks);

} // namespace Korvel
