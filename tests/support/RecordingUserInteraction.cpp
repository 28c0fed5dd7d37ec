/*
 * Stands in for the engine's user interaction: a request is first logged, then answered from the
 * queue for its type. Questions use plain yes or no answers, while numbers, choices and dates
 * share one helper in which a queued empty value means Cancel. Progress work runs at once, before
 * the call returns, against a reporter that writes into the run's own record. Construction
 * installs the object and destruction reinstalls the one before it, so several must end in the
 * reverse order of their making.
 */
#include "support/RecordingUserInteraction.h"

#include "foundation/Exception.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Korvel::Test {

namespace {

// Writes to the run's entry by reference. This relies on progressRuns being a deque: a nested run
// appended during the work leaves references to earlier entries valid. Clearing the runs while the
// work is going on would not.
class RecordingProgress : public ProgressReporter
{
public:
    RecordingProgress(RecordingUserInteraction::ProgressRun& run, const std::function<bool()>& stopRequested)
        : m_run(run), m_stopRequested(stopRequested)
    {
    }
    void increment(unsigned steps, const String& logLine) override
    {
        m_run.steps += steps;
        if (!logLine.empty()) m_run.log.push_back(logLine);
    }
    void finish() override { m_run.finished = true; }
    // With no stopRequested function set, the work is never told to stop.
    bool stopRequested() const override { return m_stopRequested && m_stopRequested(); }

private:
    RecordingUserInteraction::ProgressRun& m_run;
    const std::function<bool()>& m_stopRequested;
};

// The next scripted answer of a request; without one the test fails and the
// request gets Cancel.
template <typename T>
std::optional<T> takeAnswer(std::deque<std::optional<T>>& answers, const char* request, const String& title)
{
    // An empty queue is a test failure, whereas a queued nullopt is a planned Cancel and passes
    // silently.
    if (answers.empty()) {
        ADD_FAILURE() << "unexpected " << request << ": " << title.toUTF8();
        return std::nullopt;
    }
    const std::optional<T> answer = answers.front();
    answers.pop_front();
    return answer;
}

} // namespace

RecordingUserInteraction::RecordingUserInteraction(const String& productName)
    : m_productName(productName), m_previous(UserInteraction::install(this))
{
}

RecordingUserInteraction::~RecordingUserInteraction()
{
    UserInteraction::install(m_previous);
}

const RecordingUserInteraction::Shown& RecordingUserInteraction::last() const
{
    // Static, so this reference stays valid, unlike one to a recorded entry, which the next record
    // or clear may invalidate.
    static const Shown none{Kind::Information, String(u"<nothing shown>"), String(), String()};
    return m_shown.empty() ? none : m_shown.back();
}

void RecordingUserInteraction::clear()
{
    // The wait cursor counts and stopRequested are kept too.
    m_shown.clear();
    saves = 0;
    statusTexts.clear();
    lastingStatusTexts.clear();
    progressRuns.clear();
    listsOffered.clear();
    datesOffered.clear();
    numbersOffered.clear();
}

void RecordingUserInteraction::record(Kind kind, const String& text, const String& title, const String& key)
{
    m_shown.push_back(Shown{kind, text, title, key});
}

bool RecordingUserInteraction::question(const String& text)
{
    record(Kind::Question, text);
    if (m_answers.empty()) {
        ADD_FAILURE() << "unexpected question: " << text.toUTF8();
        return false;
    }
    const bool yes = m_answers.front();
    m_answers.pop_front();
    return yes;
}

void RecordingUserInteraction::showException(const String& context, const Exception& e)
{
    record(Kind::Exception, context + u" " + e.describe());
}

void RecordingUserInteraction::showNoticeOnce(const String& text, const String& title, const String& key,
                                              NoticeKind)
{
    record(Kind::Notice, text, title, key);
}

void RecordingUserInteraction::beginWaitCursor()
{
    ++waitCursorLevel;
    // Begin, begin, end, end leaves the level at 0 and the maximum at 2.
    maxWaitCursorLevel = std::max(maxWaitCursorLevel, waitCursorLevel);
}

void RecordingUserInteraction::runWithProgress(const String& caption, const String& label, unsigned total,
                                               const std::function<void(ProgressReporter&)>& work)
{
    progressRuns.push_back(ProgressRun{caption, label, total, 0, {}, false});
    RecordingProgress progress(progressRuns.back(), stopRequested);
    work(progress);
}

bool RecordingUserInteraction::askWholeNumber(const String& title, const String& prompt, long& value, int)
{
    record(Kind::NumberRequest, prompt, title);
    // Noted before the answer overwrites value.
    numbersOffered.push_back(value);
    const std::optional<long> answer = takeAnswer(m_numbers, "number request", title);
    if (!answer) return false;
    value = *answer;
    return true;
}

bool RecordingUserInteraction::chooseFromList(const String& title, const String& prompt,
                                              const std::vector<ListEntry>& entries, size_t& chosen)
{
    record(Kind::ListChoice, prompt, title);
    listsOffered.push_back(entries);
    const std::optional<String> answer = takeAnswer(m_choices, "list choice", title);
    if (!answer) return false;
    // chosen stays untouched on Cancel and on a label the list lacks.
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].label != *answer) continue;
        chosen = i;
        return true;
    }
    ADD_FAILURE() << "the list " << title.toUTF8() << " offers no " << answer->toUTF8();
    return false;
}

bool RecordingUserInteraction::chooseDate(const String& heading, Date& date)
{
    record(Kind::DateRequest, heading);
    datesOffered.push_back(date);
    const std::optional<Date> answer = takeAnswer(m_dates, "date request", heading);
    if (!answer) return false;
    date = *answer;
    return true;
}

} // namespace Korvel::Test
