#pragma once

#include "foundation/String.h"

#include <fx.h>

#include <functional>

namespace Korvel {

// The application's icon in the desktop's notification area: an icon with a
// tool tip that reports mouse clicks to a watcher, and short notices shown
// beside it. Made by create(); the one who asked for it owns it. Everything
// here runs on the GUI thread.
//
// A desktop may have no notification area, or lose it while the program runs
// (its panel restarts). isDocked() says whether the icon is in one now, and
// the docking listener hears of every change, so a window hidden into the
// icon can come back when the icon goes.
class SystemTray
{
public:
    // What the icon reports; every call comes on the GUI thread.
    class Watcher
    {
    public:
        virtual ~Watcher() = default;
        virtual void trayLeftClick() {}
        virtual void trayRightClick() {}
        virtual void trayDoubleClick() {}
        virtual void trayMouseMove() {}
        virtual void trayCommand(int id) { (void)id; }
    };

    // The kinds of notice; any other value shows one without a symbol.
    enum { Information = 0, Warning = 1, Error = 2 };

    virtual ~SystemTray() = default;

    // Null shows no picture.
    virtual void setIcon(FX::FXIcon* icon) = 0;
    // Shows the first maxToolTipUnits units of the text.
    virtual void setToolTip(const String& text) = 0;
    // The native window that stands for the icon (null while it has none).
    virtual FX::FXID window() const = 0;
    // Shows the first maxBalloonTextUnits units of the text under the first
    // maxBalloonTitleUnits units of the title. False when the desktop has no
    // notice service to show it, so the caller can show the text elsewhere.
    virtual bool showBalloon(const String& text, const String& title, int kind) = 0;

    virtual bool isDocked() const = 0;
    // Called with the new state whenever the icon enters or leaves a notification area.
    virtual void setDockingListener(std::function<void(bool docked)> listener) = 0;

    // The desktop's icon (the freedesktop system tray and notification
    // service of the session), showing icon (may be null) and toolTip.
    static SystemTray* create(Watcher* watcher, FX::FXIcon* icon, const String& toolTip);
};

} // namespace Korvel
