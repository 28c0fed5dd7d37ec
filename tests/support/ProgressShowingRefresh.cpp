/*
 * Runs each refresh inside a two-step progress run, with the earlier refresh work between the two
 * steps, and reinstalls that work at destruction.
 */
#include "support/ProgressShowingRefresh.h"

#include "foundation/UserInteraction.h"
#include "records/SharePortfolioUser.h"
#include "support/MenuEntries.h"

#include <fx.h>

#include <algorithm>

namespace Korvel::Test {

ProgressShowingRefresh::ProgressShowingRefresh() : m_inner(CapitalRecordsRefresh::install(nullptr))
{
    // The work captures this, so the object must stay alive until the destructor replaces it.
    CapitalRecordsRefresh::install([this](SharePortfolioUser& portfolio) {
        ++m_shown;
        UserInteraction::current().runWithProgress(
            String(u"Updating daily capital records"), String(u"Updating daily capital records"), 2,
            [&](ProgressReporter& progress) {
                progress.increment(1, String(u"before"));
                // Counted before the inner work runs; the largest count over the refreshes is
                // kept.
                m_menuEntriesSeen = std::max(m_menuEntriesSeen, menuEntriesAlive(FX::FXApp::instance()));
                if (m_inner) m_inner(portfolio);
                progress.increment(1, String(u"after"));
            });
    });
}

ProgressShowingRefresh::~ProgressShowingRefresh()
{
    CapitalRecordsRefresh::install(m_inner);
}

} // namespace Korvel::Test
