#pragma once

#include <functional>

namespace Korvel {

class SharePortfolioUser;

// Brings a portfolio's daily capital records up to Date() before a view of
// the portfolio reads them; every reload of such a view starts with it. The
// rebuilding itself belongs to the capital records, which the program hands
// in once at start-up. With none installed the views read the records as
// they are. Outside the start-up and the commands that wait for the site
// (SiteAskingScope), the build reads the prices held only: no view waits on
// the site, and a day whose closes are on their way is built when they come.
class CapitalRecordsRefresh
{
public:
    using Work = std::function<void(SharePortfolioUser& portfolio)>;

    // Replaces the work; an empty one stops refreshing. Returns the previous work.
    static Work install(Work work);
    static void run(SharePortfolioUser& portfolio);
};

} // namespace Korvel
