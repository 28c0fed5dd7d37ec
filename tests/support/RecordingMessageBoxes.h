#pragma once

#include "gui/MessageBoxSink.h"

#include <deque>
#include <string>
#include <vector>

namespace Korvel::Test {

// Takes the place of the toolkit's message boxes while it lives: records the
// kind, caption and text of every box the program would have shown, and
// answers questions from a script. A question without a scripted answer fails
// the test and is answered No.
class RecordingMessageBoxes : public MessageBoxSink
{
public:
    struct Box
    {
        Kind kind;
        String caption;
        String text;
        FX::FXWindow* owner;
    };

    RecordingMessageBoxes();
    ~RecordingMessageBoxes() override;
    RecordingMessageBoxes(const RecordingMessageBoxes&) = delete;
    RecordingMessageBoxes& operator=(const RecordingMessageBoxes&) = delete;

    bool show(Kind kind, const String& caption, const String& text, FX::FXWindow* owner) override;

    // Queues the answer of the next question: true for Yes.
    void answer(bool yes) { m_answers.push_back(yes); }

    const std::vector<Box>& shown() const { return m_shown; }
    const Box& last() const;
    // Every box shown so far, one line each: the kind ("information",
    // "question", "warning", "error"), ": " and the text.
    std::vector<std::string> lines() const;
    void clear() { m_shown.clear(); }
    size_t unusedAnswers() const { return m_answers.size(); }

private:
    MessageBoxSink* m_previous;
    std::vector<Box> m_shown;
    std::deque<bool> m_answers;
};

} // namespace Korvel::Test
