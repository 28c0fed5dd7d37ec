#include "gui/MenuBar.h"

#include "gui/DialogKeys.h"

namespace Korvel {

FXDEFMAP(MenuBar) MenuBarMap[] = {
    FXMAPFUNC(FX::SEL_COMMAND, FX::FXWindow::ID_UNPOST, MenuBar::onCmdUnpost),
};

FXIMPLEMENT(MenuBar, FX::FXMenuBar, MenuBarMap, ARRAYNUMBER(MenuBarMap))

namespace {

// Whether the window is the area or lies within it, found among the live
// widgets by its address alone.
bool holds(FX::FXWindow* area, const FX::FXWindow* window)
{
    if (area == window) return true;
    for (FX::FXWindow* child = area->getFirst(); child; child = child->getNext())
        if (holds(child, window)) return true;
    return false;
}

} // namespace

MenuBar::MenuBar(FX::FXComposite* parent, FX::FXuint options, FX::FXint x, FX::FXint y, FX::FXint w, FX::FXint h,
                 FX::FXint padLeft, FX::FXint padRight, FX::FXint padTop, FX::FXint padBottom, FX::FXint hSpacing,
                 FX::FXint vSpacing)
    : FX::FXMenuBar(parent, options, x, y, w, h, padLeft, padRight, padTop, padBottom, hSpacing, vSpacing)
{
}

// A title takes the focus through its bar: the bar's own focus comes first,
// while the widget that had it still does.
void MenuBar::setFocus()
{
    FX::FXWindow* focused = DialogKeys::focusedWidget(getShell());
    if (!holds(this, focused)) m_before = focused == getShell() ? nullptr : focused;
    FX::FXMenuBar::setFocus();
}

long MenuBar::onCmdUnpost(FX::FXObject* sender, FX::FXSelector sel, void* data)
{
    const long handled = FX::FXMenuBar::onCmdUnpost(sender, sel, data);
    giveFocusBack();
    return handled;
}

// Only while the focus stops at the bar, and only to a widget still in the
// window that takes it.
void MenuBar::giveFocusBack()
{
    FX::FXWindow* before = m_before;
    m_before = nullptr;
    if (!before || DialogKeys::focusedWidget(getShell()) != this) return;
    if (!holds(getShell(), before) || !before->shown() || !before->isEnabled()) return;
    before->setFocus();
}

} // namespace Korvel
