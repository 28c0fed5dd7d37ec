// Bringing the daily capital records up to date.
#include "records/SharePortfolioUser.h"

#include "foundation/Exception.h"
#include "foundation/UserInteraction.h"
#include "records/elements/XMLSharePortfolio.h"

namespace Korvel {

// Runs the daily capital update first, then warns when today's cash total is below zero; a missing
// total or exactly 0.0 gives no notice. An Exception from either step is shown to the user and
// goes no further, so the caller gets no sign that it failed.
void SharePortfolioUser::refreshCapitalRecords()
{
    UserInteraction& ui = UserInteraction::current();
    try {
        m_capitalRecord.updateDayCaps(this);
        const std::optional<double> cash = cashTotalToday();
        if (cash && *cash < 0.0) {
            const String name = m_portfolio->name()->value();
            ui.showNoticeOnce(String(u"Warning: The cash reserve for ") + name +
                                  u" is currently negative. You need to reconcile the cash reserve with the "
                                  u"actual trading account.",
                              String(u"Cash Reserve Warning"), name + u"CRW", NoticeKind::Warning);
        }
    } catch (const Exception& e) {
        ui.showException(String(u"There was a problem refreshing your capital records."), e);
    }
}

} // namespace Korvel
