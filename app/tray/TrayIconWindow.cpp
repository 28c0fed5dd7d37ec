/*
 * Implements the small window that stands in the notification area, turning toolkit messages into
 * painting, tool-tip answers and watcher calls. The icon given to setIcon() stays the caller's and
 * must outlive its use here; the window owns only the scaled copy that fittedIcon() makes while
 * painting. That copy is kept until the icon changes or the window's size no longer matches it.
 */
#include "app/tray/TrayIconWindow.h"

#include "app/tray/TrayText.h"

#include <algorithm>

namespace Korvel {

FXDEFMAP(TrayIconWindow) TrayIconWindowMap[] = {
    FXMAPFUNC(FX::SEL_PAINT, 0, TrayIconWindow::onPaint),
    FXMAPFUNC(FX::SEL_QUERY_TIP, 0, TrayIconWindow::onQueryTip),
    FXMAPFUNC(FX::SEL_LEFTBUTTONPRESS, 0, TrayIconWindow::onLeftPress),
    FXMAPFUNC(FX::SEL_LEFTBUTTONRELEASE, 0, TrayIconWindow::onLeftRelease),
    FXMAPFUNC(FX::SEL_RIGHTBUTTONPRESS, 0, TrayIconWindow::onIgnore),
    FXMAPFUNC(FX::SEL_RIGHTBUTTONRELEASE, 0, TrayIconWindow::onRightRelease),
    FXMAPFUNC(FX::SEL_MOTION, 0, TrayIconWindow::onMotion),
};

FXIMPLEMENT(TrayIconWindow, FX::FXShell, TrayIconWindowMap, ARRAYNUMBER(TrayIconWindowMap))

TrayIconWindow::TrayIconWindow(FX::FXApp* app, SystemTray::Watcher* watcher, std::function<void()> created)
    : FX::FXShell(app, 0, 0, 0, defaultSize, defaultSize), m_watcher(watcher), m_created(std::move(created))
{
    // The toolkit asks the server for a window's mouse events only when the
    // window is enabled; a shell starts disabled.
    enable();
}

TrayIconWindow::~TrayIconWindow()
{
    delete m_fitted;
}

void TrayIconWindow::create()
{
    // create() may run again on an existing window; the callback is for the first time only.
    const bool existed = id() != 0;
    FX::FXShell::create();
    if (m_icon) m_icon->create();
    if (!existed && m_created) m_created();
}

void TrayIconWindow::setIcon(FX::FXIcon* icon)
{
    m_icon = icon;
    // The scaled copy was made from the previous icon and would otherwise still be painted.
    delete m_fitted;
    m_fitted = nullptr;
    // Before the window exists this is left to create().
    if (m_icon && id()) m_icon->create();
    update();
}

void TrayIconWindow::setToolTip(const String& text)
{
    m_toolTip = cutText(text, maxToolTipUnits);
}

// An icon larger than the area's slot is scaled down from a copy of its
// pixels; one that fits, or whose pixels were not kept, is drawn as it is.
FX::FXIcon* TrayIconWindow::fittedIcon()
{
    if (!m_icon) return nullptr;
    const FX::FXint side = std::max(1, std::min(getWidth(), getHeight()));
    if (m_icon->getWidth() <= side && m_icon->getHeight() <= side) return m_icon;
    if (!m_icon->getData()) return m_icon;
    // The kept copy is still right if it fits the slot and touches it on at least one side; a
    // smaller or larger slot fails one of these tests.
    if (m_fitted && m_fitted->getWidth() <= side && m_fitted->getHeight() <= side &&
        (m_fitted->getWidth() == side || m_fitted->getHeight() == side))
        return m_fitted;
    delete m_fitted;
    const FX::FXint pixels = m_icon->getWidth() * m_icon->getHeight();
    FX::FXColor* copy = nullptr;
    FXMALLOC(&copy, FX::FXColor, pixels);
    // scale() changes the pixels in place, so it works on a copy and the caller's icon stays as it
    // was.
    std::copy(m_icon->getData(), m_icon->getData() + pixels, copy);
    // IMAGE_OWNED hands the buffer to the icon, which frees it; that is why it comes from
    // FXMALLOC.
    m_fitted = new FX::FXIcon(getApp(), copy, 0, FX::IMAGE_OWNED | FX::IMAGE_KEEP | FX::IMAGE_ALPHAGUESS,
                              m_icon->getWidth(), m_icon->getHeight());
    // The longer edge sets the scale, keeping the proportions: a 32x16 icon in a 22x22 slot gets
    // 0.6875 and becomes 22x11. The minimum of 1 below keeps a very thin icon from rounding to
    // nothing, as 64x1 would.
    const double scale = double(side) / std::max(m_icon->getWidth(), m_icon->getHeight());
    m_fitted->scale(std::max(1, int(m_icon->getWidth() * scale)), std::max(1, int(m_icon->getHeight() * scale)));
    m_fitted->create();
    return m_fitted;
}

long TrayIconWindow::onPaint(FX::FXObject*, FX::FXSelector, void* data)
{
    FX::FXDCWindow dc(this, static_cast<FX::FXEvent*>(data));
    dc.setForeground(getBackColor());
    dc.fillRectangle(0, 0, getWidth(), getHeight());
    // Centred in the slot: a 16-pixel icon in 22 pixels starts at 3.
    if (FX::FXIcon* icon = fittedIcon())
        dc.drawIcon(icon, (getWidth() - icon->getWidth()) / 2, (getHeight() - icon->getHeight()) / 2);
    return 1;
}

long TrayIconWindow::onQueryTip(FX::FXObject* sender, FX::FXSelector, void*)
{
    // Zero leaves the query unanswered, so no tip appears.
    if (m_toolTip.empty()) return 0;
    FX::FXString tip = m_toolTip.toUTF8().c_str();
    sender->handle(this, FXSEL(FX::SEL_COMMAND, FX::FXWindow::ID_SETSTRINGVALUE), &tip);
    return 1;
}

// The second press of a double click is the double click, as the desktop's
// own double-click time decides.
long TrayIconWindow::onLeftPress(FX::FXObject*, FX::FXSelector, void* data)
{
    const FX::FXEvent* event = static_cast<const FX::FXEvent*>(data);
    if (m_watcher && event && event->click_count == 2) m_watcher->trayDoubleClick();
    return 1;
}

long TrayIconWindow::onLeftRelease(FX::FXObject*, FX::FXSelector, void*)
{
    // Comes on each release, so a double click reports a left click, the double click, then
    // another left click.
    if (m_watcher) m_watcher->trayLeftClick();
    return 1;
}

long TrayIconWindow::onRightRelease(FX::FXObject*, FX::FXSelector, void*)
{
    if (m_watcher) m_watcher->trayRightClick();
    return 1;
}

long TrayIconWindow::onMotion(FX::FXObject*, FX::FXSelector, void*)
{
    if (m_watcher) m_watcher->trayMouseMove();
    // Unlike the button handlers, movement is reported but not claimed as handled.
    return 0;
}

long TrayIconWindow::onIgnore(FX::FXObject*, FX::FXSelector, void*)
{
    // Claims the right press without telling the watcher, which hears of the click on release.
    return 1;
}

} // namespace Korvel
