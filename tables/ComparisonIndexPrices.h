#pragma once

#include <functional>

namespace Korvel {

class Date;
class SharePortfolioUser;

// The price of a portfolio's comparison index on a day, as the index cells of
// the performance tables show it: 0 when the portfolio has no single
// comparison index or there is no price for the day. The pricing belongs to
// the bookkeeping (the index price of a portfolio), which the program hands
// in once at start-up. With none installed every index cell is empty.
class ComparisonIndexPrices
{
public:
    using Source = std::function<double(SharePortfolioUser& portfolio, const Date& day)>;

    // Replaces the source; an empty one leaves no prices. Returns the previous source.
    static Source install(Source source);
    static double priceOn(SharePortfolioUser& portfolio, const Date& day);
};

} // namespace Korvel
