#pragma once

#include "foundation/UserInteraction.h"

#include <set>

namespace Korvel {

class MainWindow;

// The main window's side of the engine's user interaction: questions and boxes
// go to the window's message boxes, notices to its once-only notices, progress
// to a ProgressDialog, the split question to a GetLongDialog, list choices to a
// ListChoiceDialog and dates to a CalendarDialog, all owned by the window.
// The window installs one for as long as it exists.
//
// One cause fails every view that reads the same records, again and again: an
// error is shown in a box the first time its text comes in a run, and in the
// status line after that.
class WindowInteraction : public UserInteraction
{
public:
    explicit WindowInteraction(MainWindow& window) : m_window(window) {}

    String productName() const override;
    bool question(const String& text) override;
    void information(const String& text) override;
    void warning(const String& text) override;
    void error(const String& text) override;
    void showException(const String& context, const Exception& e) override;
    void showNoticeOnce(const String& text, const String& title, const String& key, NoticeKind kind) override;
    void setStatusText(const String& text) override;
    void beginWaitCursor() override;
    void endWaitCursor() override;
    void runWithProgress(const String& caption, const String& label, unsigned total,
                         const std::function<void(ProgressReporter&)>& work) override;
    bool askWholeNumber(const String& title, const String& prompt, long& value, int increment) override;
    bool chooseFromList(const String& title, const String& prompt, const std::vector<ListEntry>& entries,
                        size_t& chosen) override;
    bool chooseDate(const String& heading, Date& date) override;
    void requestSave() override;

private:
    // True the first time the text comes.
    bool firstShowing(const String& text);

    MainWindow& m_window;
    std::set<String> m_shownErrors;
};

} // namespace Korvel
