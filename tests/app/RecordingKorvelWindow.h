/*
 * Replaces the window's virtual functions with ones that leave a trace in public members, which a
 * test reads after sending its commands. Two macros generate the command handlers, one for those
 * that are recorded unconditionally and one for those that may pass through to KorvelWindow. The
 * other overrides cut off start-up, shutdown, minimising and rebuilding, so a command under test
 * has none of those effects.
 */
#pragma once

#include "app/KorvelWindow.h"
#include "foundation/Thread.h"

#include <string>
#include <vector>

namespace Korvel::Test {

// The application window with its commands recorded instead of run: every
// command handler notes its name (the view-date handlers only when asked, so
// that their real work can be tested too), as do the minimise, shutdown and
// view-rebuild requests. Its start-up loads nothing. The price updater is
// whatever the test hands in.
class RecordingKorvelWindow : public KorvelWindow
{
public:
    explicit RecordingKorvelWindow(FX::FXApp* app, bool recordViewDateCommands = false)
        : KorvelWindow(app), m_recordViewDate(recordViewDateCommands)
    {
        // An inherited member cannot stand in this class's initialiser list; set here, the value
        // replaces whatever the base constructor left.
        m_priceServiceEndsForGood = false;
    }

    // Names in order of arrival, repeats kept. Shutdown goes into the same list, so a test can see
    // whether it came before or after a command.
    std::vector<std::string> calls;
    // One entry for each request, holding its full flag: a full rebuild followed by a partial one
    // leaves true, false.
    std::vector<bool> refreshes;
    int minimiseCalls = 0;
    // Not owned: the test keeps the thread alive for as long as the window may ask for it. Until
    // it is set, priceUpdater() returns null.
    Thread* updater = nullptr;

    void startup(void*, ProgressDialog*) override {}
    void shutdown() override { calls.push_back("shutdown"); }
    // Reports success although nothing is minimised, so the caller goes on as after a real one;
    // the argument is ignored.
    FX::FXbool minimize(FX::FXbool) override
    {
        ++minimiseCalls;
        return true;
    }
    void refreshViews(bool full) override { refreshes.push_back(full); }
    Thread* priceUpdater() override { return updater; }

// The # turns the handler's name into the recorded text, so onSave notes "onSave". Returning 1
// tells FOX that the message was handled. The override keyword stops the build if the base class
// has no such virtual handler.
#define KORVEL_RECORDED(handler)                                                                                      \
    long handler(FX::FXObject*, FX::FXSelector, void*) override                                                       \
    {                                                                                                                 \
        calls.push_back(#handler);                                                                                    \
        return 1;                                                                                                     \
    }
    KORVEL_RECORDED(onSave)
    KORVEL_RECORDED(onAbout)
    KORVEL_RECORDED(onRestore)
    KORVEL_RECORDED(onTabBook)
    KORVEL_RECORDED(onNewPortfolio)
    KORVEL_RECORDED(onNewWatchlist)
    KORVEL_RECORDED(onWizard)
    KORVEL_RECORDED(onImport)
    KORVEL_RECORDED(onExport)
    KORVEL_RECORDED(onBuy)
    KORVEL_RECORDED(onSell)
    KORVEL_RECORDED(onDividends)
    KORVEL_RECORDED(onInterest)
    KORVEL_RECORDED(onDepositCash)
    KORVEL_RECORDED(onWithdrawCash)
    KORVEL_RECORDED(onReportLastMonth)
    KORVEL_RECORDED(onReportLastFQ)
    KORVEL_RECORDED(onReportLastCQ)
    KORVEL_RECORDED(onReportLastFY)
    KORVEL_RECORDED(onReportLastCY)
    KORVEL_RECORDED(onReportCustom)
    KORVEL_RECORDED(onCheckUpdates)
    KORVEL_RECORDED(onRefreshPrices)
    KORVEL_RECORDED(onSettings)
    KORVEL_RECORDED(onFAQ)
    KORVEL_RECORDED(onFeedback)
    KORVEL_RECORDED(onClickAd1)
    KORVEL_RECORDED(onClickAd2)
    KORVEL_RECORDED(onChangeStatus)
#undef KORVEL_RECORDED

#define KORVEL_VIEW_DATE(handler)                                                                                     \
    long handler(FX::FXObject* sender, FX::FXSelector sel, void* data) override                                       \
    {                                                                                                                 \
        if (!m_recordViewDate) return KorvelWindow::handler(sender, sel, data);                                      \
        calls.push_back(#handler);                                                                                    \
        return 1;                                                                                                     \
    }
    KORVEL_VIEW_DATE(onForwardViewDate)
    KORVEL_VIEW_DATE(onFForwardViewDate)
    KORVEL_VIEW_DATE(onBackViewDate)
    KORVEL_VIEW_DATE(onBBackViewDate)
#undef KORVEL_VIEW_DATE

private:
    // Fixed at construction and read at each view-date command. When false, the base handler gets
    // the same arguments, its result is returned and nothing is added to calls.
    bool m_recordViewDate;
};

} // namespace Korvel::Test
