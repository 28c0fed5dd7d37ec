#pragma once

#include "foundation/String.h"

#include <fx.h>

#include <functional>

namespace Korvel {

// What a portfolio's item does for the tables and child items that show the
// portfolio: register a purchase or a sale (the dialog preset with a code, or
// none when empty), take a dividend or a cash movement, and hear that the
// records have changed so that every view of the portfolio is rebuilt. The
// portfolio item implements it; the tables and the child items only know
// this, so none of them depends on the item that owns them.
//
// Each call runs on the GUI thread with the main mutex held. The item a
// command was started from may be destroyed by the refresh that follows it:
// callers return at once after a call and touch nothing of their own.
//
// No view keeps a record element across a change of the records: a command
// changes them through recordChange, which has every view of the portfolio
// made anew from the records before anything else runs, a box that reports
// on the change (whose event loop serves the price updater's refills) or the
// report of the change's own failure.
class PortfolioCommands
{
public:
    virtual ~PortfolioCommands() = default;

    virtual void buyShares(const String& code) = 0;
    virtual void sellShares(const String& code) = 0;
    virtual void portfolioChanged() = 0;
    // Runs the change, then portfolioChanged(), also when the change failed
    // part way; the failure then passes on.
    void recordChange(const std::function<void()>& change);

    // The item's menu commands, which child items pass their own handler
    // arguments on to; 1 when handled, 0 when the portfolio is not sound.
    virtual long onReceiveDividends(FX::FXObject* sender, FX::FXSelector sel, void* data) = 0;
    virtual long onReceiveInterest(FX::FXObject* sender, FX::FXSelector sel, void* data) = 0;
    virtual long onDepositCash(FX::FXObject* sender, FX::FXSelector sel, void* data) = 0;
    virtual long onWithdrawCash(FX::FXObject* sender, FX::FXSelector sel, void* data) = 0;
};

} // namespace Korvel
