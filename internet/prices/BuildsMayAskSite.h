#pragma once

#include "foundation/RestoringFlag.h"

namespace Korvel {

// Whether a build of the daily capital records may ask the quote site for
// the closes the cache lacks. Only work whose own wait the user sees opens
// the scope: the start-up behind its progress dialog, and the commands whose
// purpose is the daily records or figures made from them (the rebuild of the
// options dialog, the first-start wizard, a report). Everywhere else a build
// reads the prices held only (HeldPricesOnly): a view made, reloaded or
// changed, a step of the view date, the tray and whatever the price
// updater's answers set off never wait on the site, and a close the build
// lacks goes to the price updater's thread while its day waits.
//
// The build itself asks (SharePortfolioCapitalRecordUser::updateDayCaps), so
// no caller needs to remember a guard. Each thread has its own flag; builds
// run on the GUI thread only.
bool buildsMayAskSite();

// Sets buildsMayAskSite for its lifetime and restores the value it found.
class BuildsMayAskSiteScope : private RestoringFlag
{
public:
    BuildsMayAskSiteScope();
};

} // namespace Korvel
