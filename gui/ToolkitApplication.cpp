#include "gui/ToolkitApplication.h"

#include "gui/ForgottenGrab.h"
#include "gui/MainWindow.h"
#include "gui/ModalFocus.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace Korvel {

ToolkitApplication::ToolkitApplication(const FX::FXString& name, const FX::FXString& vendor)
    : FX::FXApp(name, vendor)
{
}

void ToolkitApplication::init(int& argc, char** argv, bool connect)
{
    {
#if defined(__SANITIZE_ADDRESS__)
        // Opening the display reads the system's font configuration, and the
        // font library loses a few blocks doing so, once a process. The leak
        // check is told they are none of ours: a process that leaks nothing
        // else then ends without matching a leak against the suppressions,
        // which would cost the check a reading of the sanitizer libraries'
        // debug information, a fifth of a second of every GUI test's process.
        __lsan::ScopedDisabler fontConfigurationRead;
#endif
        FX::FXApp::init(argc, argv, connect);
    }
    if (getDisplay()) m_queuedEventWake = std::make_unique<QueuedEventWake>(this);
}

void ToolkitApplication::lookBetweenEvents(std::function<void()> look)
{
    m_lookBetweenEvents = std::move(look);
}

bool ToolkitApplication::dispatchEvent(FX::FXRawEvent& event)
{
    const bool dispatched = dispatchInTurn(event);
    if (m_lookBetweenEvents) m_lookBetweenEvents();
    return dispatched;
}

bool ToolkitApplication::dispatchInTurn(FX::FXRawEvent& event)
{
    MainWindow::noteEvent(event);
    if (serveBeforeToolkit(event)) return true;
    const bool dispatched = FX::FXApp::dispatchEvent(event);
    releaseForgottenGrab(*this, event);
    keepFocusOnModalWindow(*this, event);
    return dispatched;
}

bool ToolkitApplication::serveBeforeToolkit(FX::FXRawEvent&)
{
    return false;
}

} // namespace Korvel
