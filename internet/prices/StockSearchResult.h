#pragma once

#include "foundation/String.h"

namespace Korvel {

// One hit of a stock-code search: the quote site's code ("BHP.AX"), the company
// or index name as the site shows it, and the market's name.
struct StockSearchResult
{
    String code;
    String name;
    String market;
};

} // namespace Korvel
