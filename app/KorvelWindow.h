#pragma once

#include "app/MainWindow.h"

namespace Korvel {

// The application window. For now it is the empty main window titled with the
// product's name; closing it, Alt+F4 and the shutdown command end the program.
class KorvelWindow : public MainWindow
{
    FXDECLARE(KorvelWindow)

public:
    enum { ID_LAST = MainWindow::ID_LAST };

    explicit KorvelWindow(FX::FXApp* app);

    String windowTitle() const override;
    void shutdown() override;

    long onClose(FX::FXObject* sender, FX::FXSelector sel, void* data);

protected:
    KorvelWindow() = default;
};

} // namespace Korvel
