#include "support/ProgressShowingRefresh.h"

#include "foundation/UserInteraction.h"
#include "records/SharePortfolioUser.h"

namespace Korvel::Test {

ProgressShowingRefresh::ProgressShowingRefresh() : m_inner(CapitalRecordsRefresh::install(nullptr))
{
    CapitalRecordsRefresh::install([this](SharePortfolioUser& portfolio) {
        ++m_shown;
        UserInteraction::current().runWithProgress(
            String(u"Updating daily capital records"), String(u"Updating daily capital records"), 2,
            [&](ProgressReporter& progress) {
                progress.increment(1, String(u"before"));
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
