#pragma once

#include "app/tray/DesktopNotifications.h"
#include "app/tray/SystemTray.h"

#include <fx.h>

#include <memory>
#include <string>

struct _XDisplay;
union _XEvent;

namespace Korvel {

class TrayIconWindow;

// The icon in a freedesktop system tray (the XEmbed notification area of X11
// desktops), with notices through the desktop's notification service.
//
// The icon window asks the owner of the screen's tray selection
// ("_NET_SYSTEM_TRAY_S" and the screen number) to take it in. The icon counts
// as docked once the tray has actually taken it in. A second connection to
// the display watches the tray: when a tray appears (its "MANAGER" message)
// the icon docks; when the tray goes away the icon leaves it and waits for
// the next one. The toolkit's own connection never sees those messages.
class XEmbedTray : public SystemTray, public FX::FXObject
{
    FXDECLARE(XEmbedTray)

public:
    // selection empty: the tray of the display's default screen. The icon
    // docks once the toolkit application is created (at once if it is).
    XEmbedTray(Watcher* watcher, FX::FXIcon* icon, const String& toolTip, std::string selection = std::string(),
               std::unique_ptr<DesktopNotifications> notifications = nullptr);
    ~XEmbedTray() override;

    void setIcon(FX::FXIcon* icon) override;
    void setToolTip(const String& text) override;
    FX::FXID window() const override;
    bool showBalloon(const String& text, const String& title, int kind) override;
    bool isDocked() const override { return m_docked; }
    void setDockingListener(std::function<void(bool docked)> listener) override;

    TrayIconWindow* iconWindow() const { return m_iconWindow; }

    enum { ID_TRAY_EVENTS = 1, ID_LAST };
    long onTrayEvents(FX::FXObject* sender, FX::FXSelector sel, void* data);

    // The tray selection of a screen: "_NET_SYSTEM_TRAY_S0" for screen 0.
    static std::string selectionName(int screen);

protected:
    XEmbedTray() = default;

private:
    XEmbedTray(const XEmbedTray&) = delete;
    XEmbedTray& operator=(const XEmbedTray&) = delete;

    void startWatching();
    void stopWatching();
    void dock();
    void handle(const _XEvent& event);
    void trayGone();
    void setDocked(bool docked);

    FX::FXApp* m_app = nullptr;
    TrayIconWindow* m_iconWindow = nullptr;
    std::unique_ptr<DesktopNotifications> m_notifications;
    std::string m_selectionName;
    std::function<void(bool)> m_dockingListener;
    // The watching connection and what it knows.
    _XDisplay* m_x = nullptr;
    unsigned long m_selection = 0;
    unsigned long m_opcode = 0;
    unsigned long m_manager = 0;
    unsigned long m_tray = 0;
    unsigned long m_root = 0;
    bool m_docked = false;
};

} // namespace Korvel
