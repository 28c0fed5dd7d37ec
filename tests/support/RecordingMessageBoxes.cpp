/*
 * Swaps itself in as the main window's message box sink, logs each box and answers questions from
 * a first-in, first-out queue; the previous sink returns with the destructor.
 */
#include "support/RecordingMessageBoxes.h"

#include "gui/MainWindow.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace Korvel::Test {

RecordingMessageBoxes::RecordingMessageBoxes() : m_previous(MainWindow::setMessageBoxSink(this))
{
}

RecordingMessageBoxes::~RecordingMessageBoxes()
{
    MainWindow::setMessageBoxSink(m_previous);
    EXPECT_EQ(m_answers.size(), 0u) << "scripted answers to questions that were never asked";
}

bool RecordingMessageBoxes::show(Kind kind, const String& caption, const String& text, FX::FXWindow* owner)
{
    m_shown.push_back(Box{kind, caption, text, owner});
    // Other kinds are recorded but take no answer from the queue, so a warning between two
    // questions does not shift the script.
    if (kind != Kind::Question) return false;
    if (m_answers.empty()) {
        ADD_FAILURE() << "question asked without a scripted answer: " << text.toUTF8();
        return false;
    }
    const bool yes = m_answers.front();
    m_answers.pop_front();
    return yes;
}

const RecordingMessageBoxes::Box& RecordingMessageBoxes::last() const
{
    if (m_shown.empty()) throw std::logic_error("no message box was shown");
    return m_shown.back();
}

std::vector<std::string> RecordingMessageBoxes::lines() const
{
    // Indexed by the numeric value of Kind, so the names must follow the order of its enumerators.
    static const char* const kindNames[] = {"information", "question", "warning", "error"};
    std::vector<std::string> texts;
    for (const Box& box : m_shown) texts.push_back(std::string(kindNames[int(box.kind)]) + ": " + box.text.toUTF8());
    return texts;
}

} // namespace Korvel::Test
