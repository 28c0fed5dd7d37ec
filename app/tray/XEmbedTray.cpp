#include "app/tray/XEmbedTray.h"

#include "app/tray/TrayIconWindow.h"
#include "foundation/Exception.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace Korvel {

FXDEFMAP(XEmbedTray) XEmbedTrayMap[] = {
    FXMAPFUNC(FX::SEL_IO_READ, XEmbedTray::ID_TRAY_EVENTS, XEmbedTray::onTrayEvents),
};

FXIMPLEMENT(XEmbedTray, FX::FXObject, XEmbedTrayMap, ARRAYNUMBER(XEmbedTrayMap))

namespace {

const long systemTrayRequestDock = 0;
const unsigned long xembedVersion = 0;
const unsigned long xembedMapped = 1;

// Catches the errors of requests made on one connection, such as a dock
// request to a tray that went away a moment before; errors of any other
// connection go to the handler that was in place (the toolkit's).
class ErrorTrap
{
public:
    explicit ErrorTrap(Display* display) : m_display(display)
    {
        trapped = display;
        m_previous = XSetErrorHandler(&ErrorTrap::catchError);
        previous = m_previous;
    }
    ~ErrorTrap()
    {
        XSync(m_display, False);
        XSetErrorHandler(m_previous);
        trapped = nullptr;
    }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

private:
    static int catchError(Display* display, XErrorEvent* error)
    {
        if (display == trapped) return 0;
        return previous ? previous(display, error) : 0;
    }

    static inline Display* trapped = nullptr;
    static inline XErrorHandler previous = nullptr;

    Display* m_display;
    XErrorHandler m_previous;
};

} // namespace

SystemTray* SystemTray::create(Watcher* watcher, FX::FXIcon* icon, const String& toolTip)
{
    return new XEmbedTray(watcher, icon, toolTip);
}

std::string XEmbedTray::selectionName(int screen)
{
    return "_NET_SYSTEM_TRAY_S" + std::to_string(screen);
}

XEmbedTray::XEmbedTray(Watcher* watcher, FX::FXIcon* icon, const String& toolTip, std::string selection,
                       std::unique_ptr<DesktopNotifications> notifications)
    : m_app(FX::FXApp::instance()),
      m_notifications(notifications ? std::move(notifications) : std::make_unique<DesktopNotifications>()),
      m_selectionName(std::move(selection))
{
    if (!m_app) throw Exception(String(u"XEmbedTray::XEmbedTray - no application"));
    m_iconWindow = new TrayIconWindow(m_app, watcher, [this] { startWatching(); });
    m_iconWindow->setIcon(icon);
    m_iconWindow->setToolTip(toolTip);
    // Before the application is created the icon window is created with it.
    if (m_app->getRootWindow() && m_app->getRootWindow()->id()) m_iconWindow->create();
}

XEmbedTray::~XEmbedTray()
{
    stopWatching();
    delete m_iconWindow;
}

void XEmbedTray::setIcon(FX::FXIcon* icon)
{
    m_iconWindow->setIcon(icon);
}

void XEmbedTray::setToolTip(const String& text)
{
    m_iconWindow->setToolTip(text);
}

FX::FXID XEmbedTray::window() const
{
    return m_iconWindow->id();
}

bool XEmbedTray::showBalloon(const String& text, const String& title, int kind)
{
    return m_notifications->notify(text, title, kind);
}

void XEmbedTray::setDockingListener(std::function<void(bool docked)> listener)
{
    m_dockingListener = std::move(listener);
}

// A display without the connection to spare, or without any tray, leaves
// the icon undocked; the program works on without it.
void XEmbedTray::startWatching()
{
    Display* toolkit = static_cast<Display*>(m_app->getDisplay());
    // The icon window must exist on the server before the other connection names it.
    m_app->flush(true);
    m_x = XOpenDisplay(DisplayString(toolkit));
    if (!m_x) return;
    const std::string selection =
        m_selectionName.empty() ? selectionName(DefaultScreen(m_x)) : m_selectionName;
    m_selection = XInternAtom(m_x, selection.c_str(), False);
    m_opcode = XInternAtom(m_x, "_NET_SYSTEM_TRAY_OPCODE", False);
    m_manager = XInternAtom(m_x, "MANAGER", False);
    m_root = DefaultRootWindow(m_x);
    const Atom xembedInfo = XInternAtom(m_x, "_XEMBED_INFO", False);
    const unsigned long info[2] = {xembedVersion, xembedMapped};
    // Trays size their slot from the icon's size hints.
    XSizeHints size{};
    size.flags = PMinSize | PBaseSize;
    size.min_width = size.base_width = TrayIconWindow::defaultSize;
    size.min_height = size.base_height = TrayIconWindow::defaultSize;
    {
        ErrorTrap trap(m_x);
        XSetWMNormalHints(m_x, m_iconWindow->id(), &size);
        XSelectInput(m_x, m_root, StructureNotifyMask);
        XSelectInput(m_x, m_iconWindow->id(), StructureNotifyMask);
        XChangeProperty(m_x, m_iconWindow->id(), xembedInfo, xembedInfo, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(info), 2);
    }
    m_app->addInput(ConnectionNumber(m_x), FX::INPUT_READ, this, ID_TRAY_EVENTS);
    dock();
    onTrayEvents(nullptr, 0, nullptr);
}

void XEmbedTray::stopWatching()
{
    if (!m_x) return;
    m_app->removeInput(ConnectionNumber(m_x), FX::INPUT_READ);
    XCloseDisplay(m_x);
    m_x = nullptr;
}

// The server is held while the owner is looked up and watched, so a tray that
// goes at that moment is still seen going.
void XEmbedTray::dock()
{
    if (m_tray) return;
    ErrorTrap trap(m_x);
    XGrabServer(m_x);
    m_tray = XGetSelectionOwner(m_x, m_selection);
    if (m_tray) XSelectInput(m_x, m_tray, StructureNotifyMask);
    XUngrabServer(m_x);
    if (!m_tray) return;
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = m_tray;
    request.xclient.message_type = m_opcode;
    request.xclient.format = 32;
    request.xclient.data.l[0] = CurrentTime;
    request.xclient.data.l[1] = systemTrayRequestDock;
    request.xclient.data.l[2] = static_cast<long>(m_iconWindow->id());
    XSendEvent(m_x, m_tray, False, NoEventMask, &request);
}

long XEmbedTray::onTrayEvents(FX::FXObject*, FX::FXSelector, void*)
{
    while (m_x && XPending(m_x)) {
        XEvent event;
        XNextEvent(m_x, &event);
        handle(event);
    }
    return 1;
}

void XEmbedTray::handle(const XEvent& event)
{
    switch (event.type) {
    case ClientMessage:
        if (event.xclient.message_type == m_manager && static_cast<Atom>(event.xclient.data.l[1]) == m_selection)
            dock();
        break;
    case DestroyNotify:
        if (m_tray && event.xdestroywindow.window == m_tray) trayGone();
        break;
    case ReparentNotify:
        if (event.xreparent.window == m_iconWindow->id()) setDocked(event.xreparent.parent != m_root);
        break;
    default:
        break;
    }
}

// The tray's end hands the icon window back to the screen, where it must not
// stay as a stray little window.
void XEmbedTray::trayGone()
{
    m_tray = 0;
    {
        ErrorTrap trap(m_x);
        XUnmapWindow(m_x, m_iconWindow->id());
    }
    setDocked(false);
    dock();
}

void XEmbedTray::setDocked(bool docked)
{
    if (docked == m_docked) return;
    m_docked = docked;
    if (m_dockingListener) m_dockingListener(docked);
}

} // namespace Korvel
