/*
 * Carries the engine's questions, errors and long work to the main window and its dialogs. Most
 * calls pass straight through. Errors first go through showsInBox(), which picks a box or the
 * lasting status line and remembers the texts it let into boxes during unrequested work. Long work
 * is wrapped in a ProgressWork, which the progress dialog runs and which reports its steps back to
 * that dialog.
 */
#include "gui/WindowInteraction.h"

#include "gui/MainWindow.h"
#include "gui/CalendarDialog.h"
#include "gui/GetLongDialog.h"
#include "gui/ListChoiceDialog.h"
#include "gui/ProgressDialog.h"
#include "foundation/Date.h"
#include "foundation/Exception.h"
#include "foundation/UnrequestedWork.h"

#include <algorithm>

namespace Korvel {

namespace {

// Enough for every cause one stretch of unrequested work can meet: each
// portfolio's records and each code's prices.
constexpr size_t shownErrorsKept = 64;

// Carries the work into the progress dialog's lengthy-function form and
// reports its steps on the dialog.
class ProgressWork : public ProgressDialog::HasLengthyFunctions, public ProgressReporter
{
public:
    // Keeps a reference, so the caller's function object must outlive this one; runWithProgress()
    // has it as a parameter for the whole run.
    explicit ProgressWork(const std::function<void(ProgressReporter&)>& work) : m_work(work) {}

    static void run(HasLengthyFunctions* owner, void*, ProgressDialog* dialog)
    {
        // The cast holds because runWithProgress() hands over a ProgressWork as the owner. The
        // dialog is set before the work starts, as increment() and finish() use it without a
        // check.
        ProgressWork* self = static_cast<ProgressWork*>(owner);
        self->m_dialog = dialog;
        self->m_work(*self);
    }

    void increment(unsigned steps, const String& logLine) override { m_dialog->increment(steps, logLine); }
    void finish() override { m_dialog->finish(); }
    bool stopRequested() const override { return MainWindow::Instance()->isEndRequested(); }

private:
    const std::function<void(ProgressReporter&)>& m_work;
    ProgressDialog* m_dialog = nullptr;
};

} // namespace

String WindowInteraction::productName() const
{
    return m_window.windowTitle();
}

bool WindowInteraction::question(const String& text)
{
    return MainWindow::question(text);
}

void WindowInteraction::information(const String& text)
{
    MainWindow::information(text);
}

void WindowInteraction::warning(const String& text)
{
    MainWindow::warning(text);
}

void WindowInteraction::error(const String& text)
{
    if (showsInBox(text)) MainWindow::error(text);
    else m_window.setLastingStatusText(text);
}

void WindowInteraction::showException(const String& context, const Exception& e)
{
    // The context is part of the remembered text, so one failure met in two contexts counts as two
    // and gets a box for each.
    const String text = context + u" " + e.describe();
    if (showsInBox(text)) MainWindow::showException(context, e);
    else m_window.setLastingStatusText(text);
}

bool WindowInteraction::showsInBox(const String& text)
{
    // The user's own work returns before the list is touched, so an error shown there does not
    // keep the same text out of a box in later unrequested work.
    if (!unrequestedWork()) return true;
    if (std::find(m_shownErrors.begin(), m_shownErrors.end(), text) != m_shownErrors.end()) return false;
    // With 64 texts kept, a 65th new one drops the oldest, which would get a box again if it came
    // back. A repeat does not move its text to the back: the order is that of the showing.
    if (m_shownErrors.size() == shownErrorsKept) m_shownErrors.pop_front();
    m_shownErrors.push_back(text);
    return true;
}

void WindowInteraction::showNoticeOnce(const String& text, const String& title, const String& key, NoticeKind kind)
{
    m_window.showTrayBalloonOnce(text, title, key, static_cast<int>(kind));
}

void WindowInteraction::setStatusText(const String& text)
{
    m_window.setStatusText(text);
}

void WindowInteraction::setLastingStatusText(const String& text)
{
    m_window.setLastingStatusText(text);
}

void WindowInteraction::beginWaitCursor()
{
    m_window.getApp()->beginWaitCursor();
}

void WindowInteraction::endWaitCursor()
{
    m_window.getApp()->endWaitCursor();
}

void WindowInteraction::runWithProgress(const String& caption, const String& label, unsigned total,
                                        const std::function<void(ProgressReporter&)>& work)
{
    // The wrapper and the dialog live on this call's stack, so the work has to be over when
    // runLengthyFunction() returns.
    ProgressWork progressWork(work);
    ProgressDialog dialog(&m_window, caption, label, total, true, nullptr);
    dialog.runLengthyFunction(&progressWork, &ProgressWork::run, nullptr, FX::PLACEMENT_OWNER);
}

bool WindowInteraction::askWholeNumber(const String& title, const String& prompt, long& value, int increment)
{
    GetLongDialog dialog(&m_window, title, prompt, value, increment);
    // A cancelled dialog leaves the caller's value as it was.
    if (!dialog.execute(FX::PLACEMENT_CURSOR)) return false;
    value = dialog.spinner->getValue();
    return true;
}

// Placed over the window, as a question the program puts rather than one the
// user called up at the pointer.
bool WindowInteraction::chooseFromList(const String& title, const String& prompt,
                                       const std::vector<ListEntry>& entries, size_t& chosen)
{
    ListChoiceDialog dialog(&m_window, title, prompt, false);
    for (size_t i = 0; i < entries.size(); ++i) dialog.addListEntry(entries[i].label, i, entries[i].ticked);
    if (!dialog.execute(FX::PLACEMENT_OWNER)) return false;
    // Each entry was added with its index as its value, so the choice comes back as a position in
    // entries, whatever order the dialog shows.
    chosen = static_cast<size_t>(dialog.firstChoice()->value);
    return true;
}

bool WindowInteraction::chooseDate(const String& heading, Date& date)
{
    return CalendarDialog::choose(&m_window, heading, date);
}

// The window's save command locks, saves and reports a failure itself.
void WindowInteraction::requestSave()
{
    m_window.onSave(nullptr, 0, nullptr);
}

} // namespace Korvel
