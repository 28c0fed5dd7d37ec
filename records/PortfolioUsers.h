#pragma once

#include "foundation/String.h"
#include "records/SharePortfolioUser.h"

#include <map>
#include <memory>

namespace Korvel {

// Every portfolio of the records by its name, ordered code unit by code unit,
// with the bookkeeping object that works on it. Erasing an entry destroys its
// bookkeeping object, which saves the portfolio's daily capital records.
using PortfolioUsers = std::map<String, std::unique_ptr<SharePortfolioUser>>;

} // namespace Korvel
