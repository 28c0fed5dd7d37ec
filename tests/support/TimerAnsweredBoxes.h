#pragma once

#include "gui/MessageBoxSink.h"

#include <fx.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace Korvel::Test {

// Shows the toolkit's own message boxes in place of the test's recording sink
// while it lives, each answered by a timer once its modal loop runs, as a
// user would click it: a question by the next scripted answer (Yes or No),
// every other box by OK. So a command that shows a box runs a real event
// loop inside it. Records what each box said. A question without a scripted
// answer fails the test and is answered No; a box that cannot be answered
// within the watchdog's time fails the test and is closed. Notes how many
// popup menu entries still existed while each box was up.
//
// With answerByKeys, each box is answered as a keyboard user answers it,
// through the X server once the box has the keyboard: Return for OK or Yes
// (the button that has the focus as the box opens), Escape for No.
//
//     TimerAnsweredBoxes boxes(app);
//     boxes.answer(true);
//     EXPECT_TRUE(MainWindow::question("Go on?"));
class TimerAnsweredBoxes : public FX::FXObject, public MessageBoxSink
{
    FXDECLARE(TimerAnsweredBoxes)

public:
    enum { ID_ANSWER = 1, ID_LAST };

    explicit TimerAnsweredBoxes(FX::FXApp* app, int watchdogMs = 10000);
    ~TimerAnsweredBoxes() override;

    bool show(Kind kind, const String& caption, const String& text, FX::FXWindow* owner) override;

    // Queues the answer of the next question: true for Yes.
    void answer(bool yes) { m_answers.push_back(yes); }
    // Answers every question past the queued answers so, instead of failing.
    void answerEveryQuestion(bool yes) { m_everyAnswer = yes; }
    void answerByKeys() { m_byKeys = true; }
    // Every box shown so far, one line each: its kind, ": " and its text.
    const std::vector<std::string>& lines() const { return m_lines; }
    // The most popup menu entries that existed while a box was up.
    size_t menuEntriesSeen() const { return m_menuEntriesSeen; }

    long onAnswer(FX::FXObject* sender, FX::FXSelector sel, void* data);

protected:
    TimerAnsweredBoxes() = default;

private:
    TimerAnsweredBoxes(const TimerAnsweredBoxes&) = delete;
    TimerAnsweredBoxes& operator=(const TimerAnsweredBoxes&) = delete;

    FX::FXString buttonFor(Kind kind, const String& text);
    void answerWithKey(FX::FXMessageBox& box, const FX::FXString& button);

    FX::FXApp* m_app = nullptr;
    int m_watchdogMs = 0;
    int m_waitedMs = 0;
    bool m_byKeys = false;
    MessageBoxSink* m_previous = nullptr;
    ToolkitMessageBoxes m_toolkit;
    std::deque<bool> m_answers;
    std::optional<bool> m_everyAnswer;
    std::vector<std::string> m_lines;
    size_t m_menuEntriesSeen = 0;
    // The button to press in each box up now, the innermost last.
    std::vector<FX::FXString> m_buttons;
};

} // namespace Korvel::Test
