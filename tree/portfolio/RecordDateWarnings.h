#pragma once

#include "foundation/String.h"

#include <fx.h>

namespace Korvel {

class SharePortfolioUser;

// The warnings about records whose dates cannot be right, given when a
// portfolio's items are built: "Portfolio <name> has <record>\n<subject>\n
// that is <problem>, and must be corrected." Nothing is corrected; the records
// stay as they are and are still listed.
void warnOfRecordDate(FX::FXWindow* owner, const SharePortfolioUser& user, const String& record,
                      const String& subject, const String& problem);

extern const String inTheFuture;

} // namespace Korvel
