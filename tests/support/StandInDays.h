#pragma once

// The day records of a portfolio on the current date and on the days its
// changes are measured from (the day before, the Friday of last week),
// written directly, some codes priced by the portfolio's own trade standing
// in for a close the site did not give: the cases of the market's move
// between them, which the returns, the summaries, the tray and the
// performance table measure. A trade standing in on either day measures no
// move of its code: its shares of the earlier day are worth then what they
// are worth today, held at today's price or sold at the sale's; the code's
// own purchases and sales still count, with the cash that paid for them.
#include "foundation/Date.h"
#include "support/NamedCase.h"

#include <vector>

namespace Korvel {
class SharePortfolioUser;
}

namespace Korvel::Test {

// One code's entry in a day record.
struct ShareOnDay
{
    const char16_t* code;
    double number;
    double price;
    bool standsIn;
};

// A sale of ABC today, of a parcel bought a year before.
struct SaleToday
{
    double number;
    double price;
};

struct StandInCase : NamedCase
{
    double earlierCash;
    std::vector<ShareOnDay> earlier;
    double todayCash;
    std::vector<ShareOnDay> today;
    // In percent: the market's move alone, over the earlier capital with
    // each code that stands in on either day valued at what its shares of
    // the earlier day are worth today (in the earlier day's terms where a
    // split came in between).
    double change;
    // A split of ABC, so many new shares for one, recorded on its parcel and
    // on its sales and taking effect today; 0 for none.
    long splitToday = 0;
    // The sales of ABC recorded today, in today's terms; the day records
    // hold what they leave and the cash they brought.
    std::vector<SaleToday> soldToday = {};
};

// The current date of the cases: Wednesday 13 December 2006, whose day
// before is 12 December and whose Friday of last week is 8 December.
Date standInToday();

std::vector<StandInCase> standInCases();

// Erases every day record, then writes the case's earlier day on the day
// before the current date and on the Friday of last week, or on the days
// given, and its today on the current date; no cash is paid in or taken out
// on any of them. A split goes on each sale of ABC, or, with none, on a
// parcel of ABC bought a year before.
void writeStandInDays(SharePortfolioUser& user, const StandInCase& row);
void writeStandInDays(SharePortfolioUser& user, const StandInCase& row, const std::vector<Date>& earlierDays);

} // namespace Korvel::Test
