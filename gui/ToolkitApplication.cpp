#include "gui/ToolkitApplication.h"

#include "gui/ForgottenGrab.h"
#include "gui/MainWindow.h"

namespace Korvel {

ToolkitApplication::ToolkitApplication(const FX::FXString& name, const FX::FXString& vendor)
    : FX::FXApp(name, vendor)
{
}

void ToolkitApplication::init(int& argc, char** argv, bool connect)
{
    FX::FXApp::init(argc, argv, connect);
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
    return dispatched;
}

bool ToolkitApplication::serveBeforeToolkit(FX::FXRawEvent&)
{
    return false;
}

} // namespace Korvel
