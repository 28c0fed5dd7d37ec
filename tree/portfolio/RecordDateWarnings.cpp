/*
 * Joins the portfolio's name and the caller's wording into one message for the main window's
 * warning.
 */
#include "tree/portfolio/RecordDateWarnings.h"

#include "gui/Dialog.h"
#include "gui/MainWindow.h"
#include "records/SharePortfolioUser.h"
#include "records/elements/XMLSharePortfolio.h"

namespace Korvel {

const String inTheFuture(u"in the future");

void warnOfRecordDate(FX::FXWindow* owner, const SharePortfolioUser& user, const String& record,
                      const String& subject, const String& problem)
{
    // Only the name goes through shownPart; the other pieces are joined in as given, so
    // inTheFuture yields "that is in the future, and must be corrected."
    MainWindow::warning(String(u"Portfolio ") + shownPart(user.portfolio()->name()->value()) + u" has " + record +
                            u"\n" + subject + u"\nthat is " + problem + u", and must be corrected.",
                        owner);
}

} // namespace Korvel
