/*
 * Keeps the process-wide pointer to the installed user interaction and answers with a silent
 * object while it is null. Installing swaps the pointer in one atomic step and hands back the old
 * one, so that the caller can restore it later. The pointer is not owned: an installed object must
 * outlive its installation and every busy cursor begun on it.
 */
#include "foundation/UserInteraction.h"

#include <atomic>

namespace Korvel {

namespace {

// Stands in while no window is there: shows nothing and answers safely.
class SilentUserInteraction : public UserInteraction
{
public:
    String productName() const override { return String(u"Korvel"); }
    bool question(const String&) override { return false; }
    void information(const String&) override {}
    void warning(const String&) override {}
    void error(const String&) override {}
    void showException(const String&, const Exception&) override {}
    void showNoticeOnce(const String&, const String&, const String&, NoticeKind) override {}
    void setStatusText(const String&) override {}
    void beginWaitCursor() override {}
    void endWaitCursor() override {}
    void runWithProgress(const String&, const String&, unsigned,
                         const std::function<void(ProgressReporter&)>& work) override
    {
        SilentProgress progress;
        // The work still runs to its end on the calling thread; only its reports are dropped, and
        // stopRequested keeps the base's false.
        work(progress);
    }
    // False reads as Cancel, and value stays as it was passed in.
    bool askWholeNumber(const String&, const String&, long&, int) override { return false; }
    bool chooseFromList(const String&, const String&, const std::vector<ListEntry>&, size_t&) override
    {
        return false;
    }
    bool chooseDate(const String&, Date&) override { return false; }
    void requestSave() override {}

private:
    class SilentProgress : public ProgressReporter
    {
    public:
        void increment(unsigned, const String&) override {}
        void finish() override {}
    };
};

SilentUserInteraction silent;
std::atomic<UserInteraction*> installed{nullptr};

} // namespace

UserInteraction& UserInteraction::current()
{
    // Loaded once: a second load after the null check could find the pointer already cleared.
    UserInteraction* ui = installed.load();
    return ui ? *ui : silent;
}

UserInteraction* UserInteraction::install(UserInteraction* ui)
{
    return installed.exchange(ui);
}

bool UserInteraction::isInstalled()
{
    return installed.load() != nullptr;
}

BusyCursor::BusyCursor(bool start)
{
    // m_ui stays null, so the destructor ends no cursor that was never begun.
    if (!start) return;
    m_ui = &UserInteraction::current();
    m_ui->beginWaitCursor();
}

// Ends on the implementation it began on, even if another was installed meanwhile.
BusyCursor::~BusyCursor()
{
    if (m_ui) m_ui->endWaitCursor();
}

} // namespace Korvel
