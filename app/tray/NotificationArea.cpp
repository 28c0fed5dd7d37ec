/*
 * Moves the main window between the screen and its tray icon, and passes notices, tool tips and
 * the menu to the desktop. Minimising hides the window at once or, the first time, after a timer;
 * restoring or losing the icon cancels that timer. Two flags, hidden and hide pending, carry this
 * state and are read together by isWindowHidden(). Work from other threads is queued to the GUI
 * thread with a weak reference to m_self, which the destructor drops first so that late tasks do
 * nothing.
 */
#include "app/tray/NotificationArea.h"

#include "gui/MainWindow.h"
#include "foundation/Constants.h"
#include "foundation/MainMutex.h"
#include "foundation/Settings.h"
#include "gui/PopupMenu.h"

#include <X11/Xlib.h>

namespace Korvel {

FXDEFMAP(NotificationArea) NotificationAreaMap[] = {
    FXMAPFUNC(FX::SEL_TIMEOUT, NotificationArea::ID_HIDE, NotificationArea::onHide),
};

FXIMPLEMENT(NotificationArea, FX::FXObject, NotificationAreaMap, ARRAYNUMBER(NotificationAreaMap))

const char16_t* const NotificationArea::minimiseNotice = u"Korvel minimizes to the system tray for your convenience!";
const char16_t* const NotificationArea::minimiseTitle = u"Korvel System Tray Icon";
const char16_t* const NotificationArea::minimiseKey = u"system tray notification";

NotificationArea::NotificationArea(MainWindow& window, std::unique_ptr<SystemTray> tray)
    : m_window(&window), m_tray(std::move(tray)), m_self(std::make_shared<NotificationArea*>(this))
{
    // The listener captures this, so the destructor has to take it back.
    m_tray->setDockingListener([this](bool docked) { dockingChanged(docked); });
}

NotificationArea::~NotificationArea()
{
    m_self.reset();
    m_window->getApp()->removeTimeout(this, ID_HIDE);
    // The tray is destroyed only after this body, so it must not be left with a way to call back
    // into this object.
    m_tray->setDockingListener(nullptr);
}

std::unique_ptr<NotificationArea> NotificationArea::create(MainWindow& window, SystemTray::Watcher* watcher,
                                                           FX::FXIcon* icon)
{
    std::unique_ptr<SystemTray> tray(SystemTray::create(watcher, icon, productName));
    return std::make_unique<NotificationArea>(window, std::move(tray));
}

void NotificationArea::showNoticeOnce(const String& text, const String& title, const String& key, int kind)
{
    if (!key.empty()) {
        Settings settings = Settings::application();
        if (settings.read(Settings::warning(key)) != 0) return;
        // Marked before the notice is shown: a second call with the same key is turned away even
        // while the first is still queued. An empty key skips the check and shows every time.
        settings.write(Settings::warning(key), 1);
    }
    onGuiThread([this, text, title, kind] { showNotice(text, title, kind); });
}

void NotificationArea::showNotice(const String& text, const String& title, int kind)
{
    // The status line gets the text only; the title is dropped.
    if (!m_tray->showBalloon(text, title, kind)) m_window->setLastingStatusText(text);
}

void NotificationArea::minimiseWindow()
{
    // A hide already pending counts as hidden, so minimising again during the delay neither
    // repeats the notice nor restarts the timer.
    if (isWindowHidden() || !m_tray->isDocked()) return;
    Settings settings = Settings::application();
    if (settings.read(Settings::minimizeWarn) != 0) {
        hideWindow();
        return;
    }
    showNoticeOnce(String(minimiseNotice), String(minimiseTitle), String(minimiseKey), SystemTray::Information);
    settings.write(Settings::minimizeWarn, 1);
    m_hidePending = true;
    m_window->getApp()->addTimeout(this, ID_HIDE, hideDelayMs);
}

long NotificationArea::onHide(FX::FXObject*, FX::FXSelector, void*)
{
    MainMutex::Lock lock(mainMutex());
    // The flag is checked again because a restore or a lost icon may have called the hide off.
    if (m_hidePending) hideWindow();
    return 1;
}

// The window manager forgets the state of a window taken off the screen:
// whether it was maximised is kept here for its return.
void NotificationArea::hideWindow()
{
    m_hidePending = false;
    m_windowHidden = true;
    m_hiddenMaximised = m_window->isMaximized();
    m_window->hide();
}

void NotificationArea::cancelHide()
{
    m_hidePending = false;
    m_window->getApp()->removeTimeout(this, ID_HIDE);
}

void NotificationArea::restoreWindow()
{
    // Must come first, or a timer still running would hide the window just brought back.
    cancelHide();
    const bool wasHidden = m_windowHidden;
    m_windowHidden = false;
    m_window->show();
    if (m_window->isMinimized()) deiconifyWindow();
    // m_hiddenMaximised keeps its value from the last hide, so it counts only if the window really
    // was hidden now.
    if (wasHidden && m_hiddenMaximised) m_window->maximize();
    m_window->raise();
}

// The toolkit's restore() also takes a maximised window back to its normal
// size. A window minimised while maximised is mapped again instead, which the
// window manager takes as the request to show it as it was.
void NotificationArea::deiconifyWindow()
{
    if (!m_window->isMaximized()) {
        m_window->restore();
        return;
    }
    XMapWindow(static_cast<Display*>(m_window->getApp()->getDisplay()), Window(m_window->id()));
}

// The icon was the only way back to a hidden window.
void NotificationArea::dockingChanged(bool docked)
{
    if (docked) return;
    MainMutex::Lock lock(mainMutex());
    // restoreWindow() cancels a pending hide too; a window still on screen only needs the timer
    // stopped, or it would vanish with no icon to bring it back.
    if (m_windowHidden) restoreWindow();
    else cancelHide();
}

std::vector<NotificationArea::MenuEntry> NotificationArea::menuEntries() const
{
    std::vector<MenuEntry> entries{{"About Korvel", aboutCommand}};
    // A visible window gives four entries: About, Refresh, a separator and Exit. A hidden or
    // minimised one gives six, with a separator and Open after About.
    if (isWindowHidden() || m_window->isMinimized()) {
        entries.push_back({nullptr, 0});
        entries.push_back({"Open Korvel", restoreCommand});
    }
    entries.push_back({"Refresh current prices", refreshPricesCommand});
    entries.push_back({nullptr, 0});
    entries.push_back({"Exit", exitCommand});
    return entries;
}

void NotificationArea::popUpMenu(FX::FXObject* target)
{
    PopupMenu menu(m_window, target);
    for (const MenuEntry& entry : menuEntries()) {
        if (entry.label) menu.addCommand(entry.label, entry.command);
        else menu.addSeparator();
    }
    FX::FXint x = 0, y = 0;
    FX::FXuint buttons = 0;
    m_window->getRoot()->getCursorPosition(x, y, buttons);
    menu.popup(x, y);
}

void NotificationArea::updateToolTipLater(std::function<String()> text)
{
    const bool onGuiThread = m_window->isGuiThread();
    {
        // Guards just the stored text and the pending flag. If three worker calls come before the
        // task runs, the first posts it, the other two only replace the text, and the task shows
        // the third.
        std::lock_guard<std::mutex> lock(m_toolTipMutex);
        m_toolTipText = std::move(text);
        if (onGuiThread) text = m_toolTipText;
        else if (m_toolTipPending) return;
        else m_toolTipPending = true;
    }
    // The GUI thread's own change is shown at once, even while a worker's
    // waits out its pause.
    if (onGuiThread) {
        showToolTip(text);
        return;
    }
    // Every quote of a pass changes the tip, which sums up every portfolio:
    // the tip follows them a few times a second, not once per quote.
    std::weak_ptr<NotificationArea*> self = m_self;
    m_window->postPacedToGuiThread(String(u"tray tool tip"), [self, this] {
        // The text is not captured here: refreshToolTip() fetches the newest one when it runs.
        if (self.lock()) refreshToolTip();
    });
}

void NotificationArea::refreshToolTip()
{
    std::function<String()> text;
    {
        // Text and flag change under one lock, so a call arriving afterwards posts a new task and
        // no update is lost. The lock is released before showToolTip() takes the main mutex;
        // otherwise a worker holding that mutex in updateToolTipLater() could deadlock with this
        // thread.
        std::lock_guard<std::mutex> lock(m_toolTipMutex);
        text = m_toolTipText;
        m_toolTipPending = false;
    }
    showToolTip(text);
}

void NotificationArea::showToolTip(const std::function<String()>& text)
{
    MainMutex::Lock lock(mainMutex());
    const String tip = text();
    // An empty result leaves the earlier tip in place.
    if (!tip.empty()) m_tray->setToolTip(tip);
}

void NotificationArea::onGuiThread(std::function<void()> work)
{
    if (m_window->isGuiThread()) {
        work();
        return;
    }
    std::weak_ptr<NotificationArea*> self = m_self;
    m_window->postToGuiThread([self, work] {
        // The work may use this object, so it runs only while m_self still exists.
        if (self.lock()) work();
    });
}

} // namespace Korvel
