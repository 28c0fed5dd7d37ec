#include "app/KorvelWindow.h"

#include "dialogs/OptionsDialog.h"
#include "foundation/Constants.h"

namespace Korvel {

FXDEFMAP(KorvelWindow) KorvelWindowMap[] = {
    FXMAPFUNC(FX::SEL_CLOSE, MainWindow::ID_MAINWINDOW, KorvelWindow::onClose),
    FXMAPFUNC(FX::SEL_COMMAND, KorvelWindow::ID_RESTORE, KorvelWindow::onRestore),
};

FXIMPLEMENT(KorvelWindow, MainWindow, KorvelWindowMap, ARRAYNUMBER(KorvelWindowMap))

KorvelWindow::KorvelWindow(FX::FXApp* app) : MainWindow(productName, app, nullptr, nullptr)
{
    MainMutex::Lock lock(mutex());
    OptionsDialog::loadSettings();
    m_tray = NotificationArea::create(*this, this, nullptr);
}

KorvelWindow::~KorvelWindow() = default;

String KorvelWindow::windowTitle() const
{
    return productName;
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
