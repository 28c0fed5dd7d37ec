/*
 * Plays the system tray on an X connection of its own. Construction opens the display, maps a
 * window, takes the selection for it and sends a MANAGER message to the clients that listen on the
 * root window. Dock requests then wait on that connection until pump() reads them, records each
 * icon's window id and, if so configured, passes it to takeIn().
 */
#include "support/TraySelectionOwner.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <stdexcept>

#include <unistd.h>

namespace Korvel::Test {

namespace {

const long systemTrayRequestDock = 0;

} // namespace

std::string TraySelectionOwner::privateSelection()
{
    // The process id separates test processes and the counter the calls within one: process 4711
    // gets names ending in 4711_1, then 4711_2.
    static int made = 0;
    return "_KORVEL_TEST_TRAY_" + std::to_string(getpid()) + "_" + std::to_string(++made);
}

TraySelectionOwner::TraySelectionOwner(const std::string& selection, bool takesIconsIn)
    : m_takesIconsIn(takesIconsIn)
{
    m_display = XOpenDisplay(std::getenv("DISPLAY"));
    if (!m_display) throw std::runtime_error("TraySelectionOwner: cannot open the display");
    const Window root = DefaultRootWindow(m_display);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = WhitePixel(m_display, DefaultScreen(m_display));
    m_window = XCreateWindow(m_display, root, screenX, screenY, iconSize, iconSize, 0, CopyFromParent, InputOutput,
                             CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(m_display, m_window);
    const Atom selectionAtom = XInternAtom(m_display, selection.c_str(), False);
    m_opcode = XInternAtom(m_display, "_NET_SYSTEM_TRAY_OPCODE", False);
    // Ownership comes before the announcement, so a client that answers MANAGER by looking up the
    // owner finds this window.
    XSetSelectionOwner(m_display, selectionAtom, m_window, CurrentTime);

    XEvent announcement{};
    announcement.xclient.type = ClientMessage;
    announcement.xclient.window = root;
    announcement.xclient.message_type = XInternAtom(m_display, "MANAGER", False);
    announcement.xclient.format = 32;
    announcement.xclient.data.l[0] = CurrentTime;
    announcement.xclient.data.l[1] = static_cast<long>(selectionAtom);
    announcement.xclient.data.l[2] = static_cast<long>(m_window);
    XSendEvent(m_display, root, False, StructureNotifyMask, &announcement);
    // Waits until the server has handled all of the above, so the selection request is settled
    // when the constructor returns.
    XSync(m_display, False);
}

TraySelectionOwner::~TraySelectionOwner()
{
    XCloseDisplay(m_display);
}

void TraySelectionOwner::pump()
{
    // XPending does not wait for events, so the loop ends once none are left.
    while (XPending(m_display)) {
        XEvent event;
        XNextEvent(m_display, &event);
        if (event.type == ClientMessage && event.xclient.message_type == m_opcode &&
            event.xclient.data.l[1] == systemTrayRequestDock) {
            const unsigned long icon = static_cast<unsigned long>(event.xclient.data.l[2]);
            m_requests.push_back(icon);
            if (m_takesIconsIn) takeIn(icon);
        }
    }
}

// As a tray does: the icon survives the tray (save set), sits in the tray's
// window at the tray's size, and is shown there.
void TraySelectionOwner::takeIn(unsigned long icon)
{
    XAddToSaveSet(m_display, icon);
    XReparentWindow(m_display, icon, m_window, 0, 0);
    XResizeWindow(m_display, icon, iconSize, iconSize);
    XMapWindow(m_display, icon);
    XSync(m_display, False);
}

} // namespace Korvel::Test
