#include "support/ModalDriver.h"

#include "support/TestApplication.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace Korvel::Test {

FXDEFMAP(ModalDriver) ModalDriverMap[] = {
    FXMAPFUNC(FX::SEL_TIMEOUT, ModalDriver::ID_TICK, ModalDriver::onTick),
};

FXIMPLEMENT(ModalDriver, FX::FXObject, ModalDriverMap, ARRAYNUMBER(ModalDriverMap))

namespace {

const unsigned driverTickMs = 10;
// Beyond the in-loop watchdog: time for the event loop to notice before the
// process is ended.
const int stuckGraceMs = 5000;

// The window the innermost modal loop runs for, also from inside a step's
// own wait there, where the toolkit names none.
FX::FXWindow* waitingModalWindow(FX::FXApp* app)
{
    if (auto* tests = dynamic_cast<TestApplication*>(app)) return tests->waitingModalWindow();
    return app->getModalWindow();
}

} // namespace

ModalDriver::ModalDriver(FX::FXApp* app, int watchdogMs)
    : m_app(app), m_deadline(std::chrono::steady_clock::now() + std::chrono::milliseconds(watchdogMs)),
      m_watchdogMs(watchdogMs)
{
    arm();
    m_watchdog = std::thread([this] { watch(stuckGraceMs); });
}

ModalDriver::~ModalDriver()
{
    m_app->removeTimeout(this, ID_TICK);
    {
        std::lock_guard<std::mutex> lock(m_watchMutex);
        m_done = true;
    }
    m_watchWake.notify_all();
    m_watchdog.join();
    EXPECT_TRUE(m_steps.empty()) << m_steps.size() << " modal step(s) never ran: no modal loop opened for them";
}

// A step queued by a running step (the dialog it is about to open) finds
// the ticks stopped when none was waiting; they start again.
ModalDriver& ModalDriver::then(Step step)
{
    m_steps.push_back(Pending{std::move(step), nullptr});
    arm();
    return *this;
}

ModalDriver& ModalDriver::thenPopup(PopupStep step)
{
    m_steps.push_back(Pending{nullptr, std::move(step)});
    arm();
    return *this;
}

void ModalDriver::arm()
{
    m_app->addTimeout(this, ID_TICK, driverTickMs);
}

long ModalDriver::onTick(FX::FXObject*, FX::FXSelector, void*)
{
    FX::FXWindow* modal = m_app->getModalWindow();
    // The loop of the window a step left open has ended some other way.
    if (m_handled && modal != m_handled) m_handled = nullptr;
    if (m_steps.empty() && !m_handled && m_running == 0) return 1;
    if (std::chrono::steady_clock::now() >= m_deadline) {
        expire();
        return 1;
    }
    // Armed before the step, so a modal loop the step opens is driven too.
    arm();
    if (!m_steps.empty() && modal && modal != m_handled && modal->shown() && runStep(modal)) {
        // A closed window's loop ends as this tick returns; the next modal
        // loop is a new one even when it shows the same window object again.
        m_handled = modal->shown() ? modal : nullptr;
    }
    return 1;
}

bool ModalDriver::runStep(FX::FXWindow* modal)
{
    FX::FXTopWindow* top = dynamic_cast<FX::FXTopWindow*>(modal);
    FX::FXPopup* popup = dynamic_cast<FX::FXPopup*>(modal);
    Pending& next = m_steps.front();
    if (top && next.onWindow) {
        Step step = std::move(next.onWindow);
        m_steps.pop_front();
        ++m_running;
        step(*top);
        --m_running;
        return true;
    }
    if (popup && next.onPopup) {
        PopupStep step = std::move(next.onPopup);
        m_steps.pop_front();
        ++m_running;
        step(*popup);
        --m_running;
        return true;
    }
    return false;
}

void ModalDriver::expire()
{
    FX::FXWindow* modal = waitingModalWindow(m_app);
    ADD_FAILURE() << "modal driver watchdog: after " << m_watchdogMs << " ms " << m_steps.size()
                  << " step(s) had not run" << (m_running ? ", a step still ran" : "")
                  << (m_handled ? " and a step left its modal window open" : "")
                  << (modal ? ", over " + TestApplication::describe(modal) : std::string());
    m_steps.clear();
    if (FX::FXTopWindow* top = dynamic_cast<FX::FXTopWindow*>(modal)) close(*top);
    if (FX::FXPopup* popup = dynamic_cast<FX::FXPopup*>(modal)) dismiss(*popup);
    m_handled = nullptr;
}

void ModalDriver::watch(int graceMs)
{
    std::unique_lock<std::mutex> lock(m_watchMutex);
    const auto limit = m_deadline + std::chrono::milliseconds(graceMs);
    if (m_watchWake.wait_until(lock, limit, [this] { return m_done; })) return;
    std::fprintf(stderr, "modal driver watchdog: the test is stuck outside the event loop; ending it\n");
    std::fflush(stderr);
    std::abort();
}

FX::FXButton* ModalDriver::findButton(FX::FXWindow& root, const FX::FXString& text)
{
    for (FX::FXWindow* child = root.getFirst(); child; child = child->getNext()) {
        FX::FXButton* button = dynamic_cast<FX::FXButton*>(child);
        if (button && button->getText() == text) return button;
        if (FX::FXButton* found = findButton(*child, text)) return found;
    }
    return nullptr;
}

bool ModalDriver::hasLabel(FX::FXWindow& root, const FX::FXString& text)
{
    for (FX::FXWindow* child = root.getFirst(); child; child = child->getNext()) {
        FX::FXLabel* label = dynamic_cast<FX::FXLabel*>(child);
        if (label && label->getText() == text) return true;
        if (hasLabel(*child, text)) return true;
    }
    return false;
}

void ModalDriver::press(FX::FXTopWindow& modal, const FX::FXString& buttonText)
{
    FX::FXButton* button = findButton(modal, buttonText);
    if (!button || !button->getTarget()) {
        ADD_FAILURE() << "no button \"" << buttonText.text() << "\" in the modal window";
        close(modal);
        return;
    }
    button->getTarget()->handle(button, FXSEL(FX::SEL_COMMAND, button->getSelector()), nullptr);
}

void ModalDriver::close(FX::FXTopWindow& modal, int result)
{
    // As a dialog's own Cancel does: end its loop and take it off the screen.
    modal.getApp()->stopModal(&modal, result);
    modal.hide();
}

std::vector<FX::FXString> ModalDriver::entries(FX::FXPopup& menu)
{
    std::vector<FX::FXString> texts;
    for (FX::FXWindow* child = menu.getFirst(); child; child = child->getNext())
        if (FX::FXMenuCaption* entry = dynamic_cast<FX::FXMenuCaption*>(child)) texts.push_back(entry->getText());
    return texts;
}

void ModalDriver::choose(FX::FXPopup& menu, const FX::FXString& entryText)
{
    for (FX::FXWindow* child = menu.getFirst(); child; child = child->getNext()) {
        FX::FXMenuCommand* entry = dynamic_cast<FX::FXMenuCommand*>(child);
        if (!entry || entry->getText() != entryText) continue;
        dismiss(menu);
        if (entry->getTarget()) entry->getTarget()->handle(entry, FXSEL(FX::SEL_COMMAND, entry->getSelector()), nullptr);
        return;
    }
    ADD_FAILURE() << "no entry \"" << entryText.text() << "\" in the menu";
    dismiss(menu);
}

void ModalDriver::dismiss(FX::FXPopup& menu)
{
    menu.popdown();
}

} // namespace Korvel::Test
