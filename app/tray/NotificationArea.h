#pragma once

#include "app/tray/SystemTray.h"
#include "foundation/String.h"

#include <fx.h>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace Korvel {

class MainWindow;

// The application window's side of its notification-area icon: it owns the
// icon, hides the minimised window into it and brings it back, shows keyed
// notices once per run, keeps the tool tip and offers the icon's menu.
//
// Where the desktop has no notification area, or loses it, the window is
// never hidden: a minimised window stays minimised as any other, and a window
// hidden in the icon comes back when the icon goes. Notices that no desktop
// service shows go to the window's status line instead, where they stay
// until the user has seen them (a lasting status text).
//
// Icon, tool tip, notices and the window are touched only on the GUI thread:
// what a worker asks for is handed there through the window's task queue.
class NotificationArea : public FX::FXObject
{
    FXDECLARE(NotificationArea)

public:
    // One entry of the icon's menu: a command of the application window, or
    // a separator where the label is null.
    struct MenuEntry
    {
        const char* label;
        int command;
    };

    // The application window's commands the menu sends.
    static constexpr int aboutCommand = 63;
    static constexpr int restoreCommand = 64;
    static constexpr int refreshPricesCommand = 85;
    static constexpr int exitCommand = 61;

    NotificationArea(MainWindow& window, std::unique_ptr<SystemTray> tray);
    ~NotificationArea() override;

    // The desktop's icon for window, showing icon, with the tip "Korvel"; its
    // clicks go to watcher.
    static std::unique_ptr<NotificationArea> create(MainWindow& window, SystemTray::Watcher* watcher,
                                                    FX::FXIcon* icon);

    SystemTray& tray() { return *m_tray; }

    // Shows the notice unless its non-empty key was shown before in this run
    // (the "Warnings" settings section remembers the keys until shutdown).
    // Any thread that holds the main mutex.
    void showNoticeOnce(const String& text, const String& title, const String& key, int kind);

    // The window has been minimised: with an icon to come back through it is
    // hidden (the very first time after a notice saying so, and a moment
    // later, so the notice is seen beside the window). GUI thread.
    void minimiseWindow();
    // Shows the window again, hidden or minimised; a window hidden while
    // maximised comes back maximised. GUI thread.
    void restoreWindow();
    // Hidden into the icon, or about to be.
    bool isWindowHidden() const { return m_windowHidden || m_hidePending; }

    // The menu for the window's state, in order.
    std::vector<MenuEntry> menuEntries() const;
    // Pops the menu up at the pointer, its commands sent to target, and
    // returns when it has closed. GUI thread.
    void popUpMenu(FX::FXObject* target);

    // Sets the tool tip to what text() gives, computed on the GUI thread
    // holding the main mutex. Calls that come faster than the GUI thread runs
    // them are served by one computation, and those from other threads are
    // paced (MainWindow::postPacedToGuiThread). Any thread.
    void updateToolTipLater(std::function<String()> text);

    enum { ID_HIDE = 1, ID_LAST };
    long onHide(FX::FXObject* sender, FX::FXSelector sel, void* data);

    // How long the window stays after the first notice, in milliseconds.
    unsigned hideDelayMs = 3000;

    static const char16_t* const minimiseNotice;
    static const char16_t* const minimiseTitle;
    static const char16_t* const minimiseKey;

protected:
    NotificationArea() = default;

private:
    NotificationArea(const NotificationArea&) = delete;
    NotificationArea& operator=(const NotificationArea&) = delete;

    void showNotice(const String& text, const String& title, int kind);
    void hideWindow();
    void deiconifyWindow();
    void dockingChanged(bool docked);
    void cancelHide();
    // The tip of the last text given, a worker's wait for it ended.
    void refreshToolTip();
    // Sets the tip to the text's, computed holding the main mutex.
    void showToolTip(const std::function<String()>& text);
    // Runs work on the GUI thread: now when called there, else later, and not
    // at all once this object is gone.
    void onGuiThread(std::function<void()> work);

    MainWindow* m_window = nullptr;
    std::unique_ptr<SystemTray> m_tray;
    bool m_windowHidden = false;
    bool m_hidePending = false;
    // Whether the hidden window was maximised when it went.
    bool m_hiddenMaximised = false;

    std::mutex m_toolTipMutex;
    std::function<String()> m_toolTipText;
    bool m_toolTipPending = false;

    // Tasks handed to the GUI thread hold only a weak reference to this.
    std::shared_ptr<NotificationArea*> m_self;
};

} // namespace Korvel
