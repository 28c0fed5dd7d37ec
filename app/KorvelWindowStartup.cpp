#include "app/KorvelWindow.h"

namespace Korvel {

void KorvelWindow::create()
{
    MainWindow::create();
    if (!m_toolTip->id()) m_toolTip->create();
    m_startupDone = true;
}

void KorvelWindow::shutdown()
{
    getApp()->handle(this, FXSEL(FX::SEL_COMMAND, FX::FXApp::ID_QUIT), nullptr);
}

// The window manager's close button runs the shutdown command; the window is
// not deleted by the toolkit, the application's end takes it down.
long KorvelWindow::onClose(FX::FXObject* sender, FX::FXSelector, void* data)
{
    onShutdown(sender, FXSEL(FX::SEL_COMMAND, ID_SHUTDOWN), data);
    return 1;
}

} // namespace Korvel
