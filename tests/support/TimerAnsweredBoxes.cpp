/*
 * Takes the place of the message box sink and lets real boxes answer themselves. show() settles
 * the button first, arms a timer and then blocks in the box's modal loop; the timer calls onAnswer
 * there, which presses the button or sends its key, and so lets show() return. Boxes may nest,
 * which is why the buttons form a stack.
 */
#include "support/TimerAnsweredBoxes.h"

#include "gui/MainWindow.h"
#include "support/MenuEntries.h"
#include "support/GuiApplication.h"
#include "support/ModalDriver.h"

#include <algorithm>

#include <gtest/gtest.h>

// After the test library: X's macros (None, Bool) would break its headers.
#include "support/RealInput.h"

#include <X11/keysym.h>

namespace Korvel::Test {

FXDEFMAP(TimerAnsweredBoxes) TimerAnsweredBoxesMap[] = {
    FXMAPFUNC(FX::SEL_TIMEOUT, TimerAnsweredBoxes::ID_ANSWER, TimerAnsweredBoxes::onAnswer),
};

FXIMPLEMENT(TimerAnsweredBoxes, FX::FXObject, TimerAnsweredBoxesMap, ARRAYNUMBER(TimerAnsweredBoxesMap))

namespace {

const int answerDelayMs = 20;

} // namespace

TimerAnsweredBoxes::TimerAnsweredBoxes(FX::FXApp* app, int watchdogMs)
    : m_app(app), m_watchdogMs(watchdogMs), m_previous(MainWindow::setMessageBoxSink(this))
{
}

TimerAnsweredBoxes::~TimerAnsweredBoxes()
{
    // A timer still pending would call an object that is gone. Putting the previous sink back
    // means that nested instances must end in reverse order.
    m_app->removeTimeout(this, ID_ANSWER);
    MainWindow::setMessageBoxSink(m_previous);
    EXPECT_EQ(m_answers.size(), 0u) << "scripted answers to questions that were never asked";
}

FX::FXString TimerAnsweredBoxes::buttonFor(Kind kind, const String& text)
{
    if (kind != Kind::Question) return "OK";
    // Queued answers go first. After answer(true) and answerEveryQuestion(false), the first
    // question gets Yes and each later one No.
    if (m_answers.empty() && m_everyAnswer) return *m_everyAnswer ? "Yes" : "No";
    if (m_answers.empty()) {
        ADD_FAILURE() << "question asked without a scripted answer: " << text.toUTF8();
        return "No";
    }
    const bool yes = m_answers.front();
    m_answers.pop_front();
    return yes ? "Yes" : "No";
}

bool TimerAnsweredBoxes::show(Kind kind, const String& caption, const String& text, FX::FXWindow* owner)
{
    m_lines.push_back(std::string(kindName(kind)) + ": " + text.toUTF8());
    m_buttons.push_back(buttonFor(kind, text));
    m_waitedMs = 0;
    m_app->addTimeout(this, ID_ANSWER, answerDelayMs);
    const bool yes = m_toolkit.show(kind, caption, text, owner);
    m_buttons.pop_back();
    // While an outer box is still up, a pending timer is left alone for it.
    if (m_buttons.empty()) m_app->removeTimeout(this, ID_ANSWER);
    return yes;
}

// Runs inside the box's own modal loop: the box is up and has been painted.
long TimerAnsweredBoxes::onAnswer(FX::FXObject*, FX::FXSelector, void*)
{
    if (m_buttons.empty()) return 1;
    auto* box = dynamic_cast<FX::FXMessageBox*>(m_app->getModalWindow());
    m_waitedMs += answerDelayMs;
    if (!box || !box->shown()) {
        // The wait is counted in timer steps, not by the clock: with the default 10000 ms, the
        // 499th step has counted 9980 and tries again, and the 500th gives up.
        if (m_waitedMs < m_watchdogMs) {
            m_app->addTimeout(this, ID_ANSWER, answerDelayMs);
            return 1;
        }
        ADD_FAILURE() << "a message box did not come up within " << m_watchdogMs << " ms";
        if (auto* modal = dynamic_cast<FX::FXTopWindow*>(m_app->getModalWindow())) ModalDriver::close(*modal);
        return 1;
    }
    // Counted before the answer, because answering closes the box.
    m_menuEntriesSeen = std::max(m_menuEntriesSeen, menuEntriesAlive(m_app));
    if (m_byKeys) answerWithKey(*box, m_buttons.back());
    else ModalDriver::press(*box, m_buttons.back());
    return 1;
}

void TimerAnsweredBoxes::answerWithKey(FX::FXMessageBox& box, const FX::FXString& button)
{
    // The window manager gives a new box the keyboard in its own time.
    if (!awaitInputFocus(box.id())) {
        ADD_FAILURE() << "a message box never got the keyboard: " << m_lines.back();
        // The failure is already noted; pressing the button directly still ends the modal loop, so
        // the test can run on.
        return ModalDriver::press(box, button);
    }
    pressKey(button == "No" ? XK_Escape : XK_Return);
    // This handles events from within the timer's handler, so the key can reach the box while its
    // modal loop is waiting for this call.
    if (!processEventsUntil([&box] { return !box.shown(); }, m_watchdogMs)) {
        ADD_FAILURE() << "the key for " << button.text() << " did not close the box: " << m_lines.back();
        ModalDriver::close(box);
    }
}

} // namespace Korvel::Test
