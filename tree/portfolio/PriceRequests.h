#pragma once

#include "foundation/Date.h"
#include "foundation/String.h"

namespace Korvel {

// What the portfolio items ask of the price service.
namespace PriceRequests {

// Brings the code's closing prices up to the date into the price cache, so
// that the daily records built next can value it. Throws when they cannot be
// had (offline, a code the quote site does not know).
void fetchUpTo(const String& code, const Date& date);

// Puts the code under the price updater's watch; a code watched already keeps its price.
void watch(const String& code);

} // namespace PriceRequests

} // namespace Korvel
