#pragma once

#include "foundation/UserInteraction.h"

namespace Korvel {

// The user interaction it is made over, but its question waits for the
// answer with the main mutex given up (and taken back at the same depth):
// for a question the user may leave open while the price updater goes on
// storing prices. Only the outermost question gives the mutex up; one put
// while it waits (by a task run in its modal loop) holds it as usual.
// Installed for the span of one question, on the GUI thread, by whoever
// knows that nothing it holds may not change meanwhile.
class QuestionsWithoutMainMutex : public UserInteraction
{
public:
    explicit QuestionsWithoutMainMutex(UserInteraction& shown) : m_shown(shown) {}

    String productName() const override { return m_shown.productName(); }
    bool question(const String& text) override;
    void information(const String& text) override { m_shown.information(text); }
    void warning(const String& text) override { m_shown.warning(text); }
    void error(const String& text) override { m_shown.error(text); }
    void showException(const String& context, const Exception& e) override { m_shown.showException(context, e); }
    void showNoticeOnce(const String& text, const String& title, const String& key, NoticeKind kind) override
    {
        m_shown.showNoticeOnce(text, title, key, kind);
    }
    void setStatusText(const String& text) override { m_shown.setStatusText(text); }
    void setLastingStatusText(const String& text) override { m_shown.setLastingStatusText(text); }
    void beginWaitCursor() override { m_shown.beginWaitCursor(); }
    void endWaitCursor() override { m_shown.endWaitCursor(); }
    void runWithProgress(const String& caption, const String& label, unsigned total,
                         const std::function<void(ProgressReporter&)>& work) override
    {
        m_shown.runWithProgress(caption, label, total, work);
    }
    bool askWholeNumber(const String& title, const String& prompt, long& value, int increment) override
    {
        return m_shown.askWholeNumber(title, prompt, value, increment);
    }
    bool chooseFromList(const String& title, const String& prompt, const std::vector<ListEntry>& entries,
                        size_t& chosen) override
    {
        return m_shown.chooseFromList(title, prompt, entries, chosen);
    }
    bool chooseDate(const String& heading, Date& date) override { return m_shown.chooseDate(heading, date); }
    void requestSave() override { m_shown.requestSave(); }

private:
    UserInteraction& m_shown;
    bool m_waiting = false;
};

} // namespace Korvel
