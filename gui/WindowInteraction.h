#pragma once

#include "foundation/UserInteraction.h"

#include <deque>

namespace Korvel {

class MainWindow;

// The main window's side of the engine's user interaction: questions and boxes
// go to the window's message boxes, notices to its once-only notices, progress
// to a ProgressDialog, the split question to a GetLongDialog, list choices to a
// ListChoiceDialog and dates to a CalendarDialog, all owned by the window.
// The window installs one for as long as it exists.
//
// In work nobody asked for (unrequestedWork) one cause fails every view that
// reads the same records, again and again: an error is shown in a box the
// first time its text comes, and in the status line after that, where it
// stays until the user has seen it. The user's
// own work shows every error it meets. The texts kept are the latest few:
// a run that meets ever new failures keeps no ever longer list.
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
    void setLastingStatusText(const String& text) override;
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
    // Whether the text goes into a box: always in the user's own work, in
    // unrequested work unless it is among the texts shown lately.
    bool showsInBox(const String& text);

    MainWindow& m_window;
    // The texts unrequested work showed in boxes, the oldest first.
    std::deque<String> m_shownErrors;
};

} // namespace Korvel
