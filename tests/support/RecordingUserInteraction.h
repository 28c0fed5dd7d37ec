#pragma once

#include "foundation/Date.h"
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
    enum class Kind {
        Question,
        Information,
        Warning,
        Error,
        Exception,
        Notice,
        NumberRequest,
        ListChoice,
        DateRequest,
    };
    struct Shown
    {
        Kind kind;
        String text;  // the prompt of a list choice, the heading of a date request
        String title; // notices, number requests and list choices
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
    // Queues the answer of the next list choice: the label of the entry to pick
    // (the first entry with it), or nullopt for Cancel.
    void answerChoice(std::optional<String> label) { m_choices.push_back(label); }
    // Queues the answer of the next date request: a date for OK, nullopt for Cancel.
    void answerDate(std::optional<Date> date) { m_dates.push_back(date); }

    const std::vector<Shown>& shown() const { return m_shown; }
    const Shown& last() const;
    size_t unusedAnswers() const { return m_answers.size() + m_numbers.size() + m_choices.size() + m_dates.size(); }
    // Forgets what was shown and counted, keeping scripted answers.
    void clear();

    int saves = 0;
    std::vector<String> statusTexts;
    std::vector<String> lastingStatusTexts;
    int waitCursorLevel = 0;
    int maxWaitCursorLevel = 0;
    // One entry per progress run, in order.
    struct ProgressRun
    {
        String caption;
        String label;
        unsigned total = 0;
        unsigned steps = 0;
        std::vector<String> log; // the non-empty lines
        bool finished = false;
    };
    std::deque<ProgressRun> progressRuns;
    // Asked by a progress run between its steps; true stops the work there.
    std::function<bool()> stopRequested;
    // The entries of every list offered, in order.
    std::vector<std::vector<ListEntry>> listsOffered;
    // The day each date request opened on.
    std::vector<Date> datesOffered;
    // The value each number request started at.
    std::vector<long> numbersOffered;

    String productName() const override { return m_productName; }
    bool question(const String& text) override;
    void information(const String& text) override { record(Kind::Information, text); }
    void warning(const String& text) override { record(Kind::Warning, text); }
    void error(const String& text) override { record(Kind::Error, text); }
    void showException(const String& context, const Exception& e) override;
    void showNoticeOnce(const String& text, const String& title, const String& key, NoticeKind kind) override;
    void setStatusText(const String& text) override { statusTexts.push_back(text); }
    void setLastingStatusText(const String& text) override { lastingStatusTexts.push_back(text); }
    void beginWaitCursor() override;
    void endWaitCursor() override { --waitCursorLevel; }
    void runWithProgress(const String& caption, const String& label, unsigned total,
                         const std::function<void(ProgressReporter&)>& work) override;
    bool askWholeNumber(const String& title, const String& prompt, long& value, int increment) override;
    bool chooseFromList(const String& title, const String& prompt, const std::vector<ListEntry>& entries,
                        size_t& chosen) override;
    bool chooseDate(const String& heading, Date& date) override;
    void requestSave() override { ++saves; }

private:
    void record(Kind kind, const String& text, const String& title = String(), const String& key = String());

    String m_productName;
    UserInteraction* m_previous;
    std::vector<Shown> m_shown;
    std::deque<bool> m_answers;
    std::deque<std::optional<long>> m_numbers;
    std::deque<std::optional<String>> m_choices;
    std::deque<std::optional<Date>> m_dates;
};

} // namespace Korvel::Test
