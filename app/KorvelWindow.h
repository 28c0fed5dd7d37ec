#pragma once

#include "app/MainWindow.h"
#include "app/tray/NotificationArea.h"
#include "app/tray/TrayToolTip.h"

#include <memory>
#include <vector>

namespace Korvel {

// The application window. For now it is the empty main window titled with the
// product's name; closing it, Alt+F4 and the shutdown command end the program.
class KorvelWindow : public MainWindow, public SystemTray::Watcher
{
    FXDECLARE(KorvelWindow)

public:
    enum { ID_RESTORE = 64, ID_LAST };

    explicit KorvelWindow(FX::FXApp* app);
    ~KorvelWindow() override;

    String windowTitle() const override;
    void shutdown() override;

    // The notification-area icon (KorvelWindowTray.cpp).
    void minimiseToTray() override;
    void showTrayBalloonOnce(const String& text, const String& title, const String& key, int kind) override;
    void trayRightClick() override;
    void trayDoubleClick() override;
    void currentPriceChanged(const String& code, double price);
    void pricesUpdated();
    long onRestore(FX::FXObject* sender, FX::FXSelector sel, void* data);

    long onClose(FX::FXObject* sender, FX::FXSelector sel, void* data);

protected:
    KorvelWindow() = default;

private:
    std::vector<TrayPortfolioDay> trayPortfolioDays();

    std::unique_ptr<NotificationArea> m_tray;
};

} // namespace Korvel
