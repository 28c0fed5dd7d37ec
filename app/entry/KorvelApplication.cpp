/*
 * Picks the main window's close message out of the raw events during a modal loop and hands it to
 * the window as SEL_CLOSE. Other events are answered with false.
 */
#include "app/entry/KorvelApplication.h"

#include "gui/MainWindow.h"

#include <X11/Xlib.h>

namespace Korvel {

KorvelApplication::KorvelApplication(const FX::FXString& name, const FX::FXString& vendor)
    : ToolkitApplication(name, vendor)
{
}

bool KorvelApplication::serveBeforeToolkit(FX::FXRawEvent& event)
{
    if (getModality() == FX::MODAL_FOR_NONE || !isCloseRequestToMainWindow(event)) return false;
    MainWindow::Instance()->handle(this, FXSEL(FX::SEL_CLOSE, 0), nullptr);
    return true;
}

bool KorvelApplication::isCloseRequestToMainWindow(const FX::FXRawEvent& event)
{
    // data.l below is meaningful only in format 32.
    if (event.type != ClientMessage || event.xclient.format != 32) return false;
    Display* display = static_cast<Display*>(getDisplay());
    // Both atoms are fetched once; with False the server creates a missing one, so zero means not
    // yet asked.
    if (!m_protocols) {
        m_protocols = XInternAtom(display, "WM_PROTOCOLS", False);
        m_deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    }
    if (event.xclient.message_type != m_protocols || (unsigned long)event.xclient.data.l[0] != m_deleteWindow)
        return false;
    try {
        return event.xclient.window == MainWindow::Instance()->id();
    } catch (const wchar_t*) {
        return false; // no main window yet
    }
}

} // namespace Korvel
