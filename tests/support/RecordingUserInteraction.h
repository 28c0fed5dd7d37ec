#pragma once

#include "foundation/UserInteraction.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace Korvel::Test {

// The engine's user interaction for tests without a window: installed while it
// lives, it records everything the engine would have shown and answers
// questions and number requests from a script. A question or number request
// without a scripted answer fails the test and gets the safe answer (No, Cancel).
class RecordingUserInteraction : public UserInteraction
{
public:
    enum class Kind { Question, Information, Warning, Error, Exception, Notice, NumberRequest };
    struct Shown
    {
        Kind kind;
        String text;
        String title; // notices and number requests
        String key;   // notices
    };

    explicit RecordingUserInteraction(const String& productName = String(u"Korvel"));
    ~RecordingUserInteraction() override;
    RecordingUserInteraction(const RecordingUserInteraction&) = delete;
    RecordingUserInteraction& operator=(const RecordingUserInteraction&) = delete;

    // Queues the answer of the next question: true for Yes.
    void answer(bool yes) { m_answers.push_back(yes); }
    // Queues the answer of the next number request: a number for OK, nullopt for Cancel.
    void answerNumber(std::optional<long> number) { m_numbers.push_back(number); }

    const std::vector<Shown>& shown() const { return m_shown; }
    const Shown& last() const;
    size_t unusedAnswers() const { return m_answers.size() + m_numbers.size(); }
    // Forgets what was shown and counted, keeping scripted answers.
    void clear();

    int saves = 0;
    std::vector<String> statusTexts;
    int waitCursorLevel = 0;
    int maxWaitCursorLevel = 0;
    // One entry per progress run: caption, then each non-empty log line.
    std::deque<std::vector<String>> progressRuns;
    unsigned progressSteps = 0;

    String productName() const override { return m_productName; }
    bool question(const String& text) override;
    void information(const String& text) override { record(Kind::Information, text); }
    void warning(const String& text) override { record(Kind::Warning, text); }
    void error(const String& text) override { record(Kind::Error, text); }
    void showException(const String& context, const Exception& e) override;
    void showNoticeOnce(const String& text, const String& title, const String& key, NoticeKind kind) override;
    void setStatusText(const String& text) override { statusTexts.push_back(text); }
    void beginWaitCursor() override;
    void endWaitCursor() override { --waitCursorLevel; }
    void runWithProgress(const String& caption, const String& label, unsigned total,
                         const std::function<void(ProgressReporter&)>& work) override;
    bool askWholeNumber(const String& title, const String& prompt, long& value, int increment) override;
    void requestSave() override { ++saves; }

private:
    void record(Kind kind, const String& text, const String& title = String(), const String& key = String());

    String m_productName;
    UserInteraction* m_previous;
    std::vector<Shown> m_shown;
    std::deque<bool> m_answers;
    std::deque<std::optional<long>> m_numbers;
};

} // namespace Korvel::Test
