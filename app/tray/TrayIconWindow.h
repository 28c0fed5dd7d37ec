#pragma once

#include "app/tray/SystemTray.h"

#include <fx.h>

#include <functional>

namespace Korvel {

// The small window that a notification area embeds: it paints the icon,
// answers the toolkit's tool-tip query with the tip, and reports the mouse to
// the tray's watcher. It is never shown on its own: the notification area
// maps it once it has taken it in, so the window manager never sees it.
class TrayIconWindow : public FX::FXShell
{
    FXDECLARE(TrayIconWindow)

public:
    // created runs once the window exists on the display.
    TrayIconWindow(FX::FXApp* app, SystemTray::Watcher* watcher, std::function<void()> created);
    ~TrayIconWindow() override;

    void create() override;
    FX::FXint getDefaultWidth() override { return defaultSize; }
    FX::FXint getDefaultHeight() override { return defaultSize; }

    void setIcon(FX::FXIcon* icon);
    // Shown by the application's tool-tip window (FXToolTip).
    void setToolTip(const String& text);
    const String& toolTip() const { return m_toolTip; }

    long onPaint(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onQueryTip(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onLeftPress(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onLeftRelease(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onRightRelease(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onMotion(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onIgnore(FX::FXObject* sender, FX::FXSelector sel, void* data);

    // The usual size of a notification-area icon; the area may give another.
    static constexpr FX::FXint defaultSize = 22;

protected:
    TrayIconWindow() = default;

private:
    TrayIconWindow(const TrayIconWindow&) = delete;
    TrayIconWindow& operator=(const TrayIconWindow&) = delete;

    // The icon fitted to the window's size, made again when the size changes.
    FX::FXIcon* fittedIcon();

    SystemTray::Watcher* m_watcher = nullptr;
    std::function<void()> m_created;
    FX::FXIcon* m_icon = nullptr;
    FX::FXIcon* m_fitted = nullptr;
    String m_toolTip;
};

} // namespace Korvel
