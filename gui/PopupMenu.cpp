#include "gui/PopupMenu.h"

#include <fxkeys.h>

#include <algorithm>

namespace Korvel {

PopupMenu::PopupMenu(FX::FXWindow* menuOwner, FX::FXObject* menuTarget)
    : target(menuTarget), owner(menuOwner), m_pane(std::make_unique<MenuPane>(menuOwner, 0)), m_top(this)
{
}

PopupMenu::PopupMenu(PopupMenu* parent, const FX::FXString& text, FX::FXIcon* icon)
    : target(parent->target), owner(parent->owner), m_pane(std::make_unique<MenuPane>(parent->owner, 0)),
      m_top(parent->m_top)
{
    m_top->m_cascades.push_back(this);
    if (parent->m_pane) new FX::FXMenuCascade(parent->m_pane.get(), text, icon, m_pane.get());
}

// A sub-menu goes before the menu it stands in (it was made after it); the
// top menu no longer closes it.
PopupMenu::~PopupMenu()
{
    if (m_top != this) {
        auto& cascades = m_top->m_cascades;
        cascades.erase(std::remove(cascades.begin(), cascades.end(), this), cascades.end());
    }
    closePanes();
}

FX::FXMenuCommand* PopupMenu::addCommand(const FX::FXString& text, FX::FXSelector id, FX::FXIcon* icon)
{
    if (!m_pane) return nullptr;
    return m_pane->addCommand(text, icon, &m_top->m_choice, id);
}

void PopupMenu::addSeparator()
{
    if (m_pane) new FX::FXSeparator(m_pane.get(), FX::SEPARATOR_GROOVE | FX::LAYOUT_FILL_X);
}

FX::FXPoint PopupMenu::placement(int rootX, int rootY, int paneWidth, int paneHeight, int screenWidth,
                                 int screenHeight)
{
    const int x = rootX + paneWidth > screenWidth ? rootX - paneWidth : rootX;
    const int y = rootY + paneHeight > screenHeight ? rootY - paneHeight : rootY;
    return FX::FXPoint(static_cast<FX::FXshort>(x), static_cast<FX::FXshort>(y));
}

// The panes go before the command runs: a late event for one of their
// entries (a map, an update) then finds no window rather than an entry
// whose target the command destroyed.
FX::FXint PopupMenu::popup(int rootX, int rootY)
{
    if (!m_pane) return 0;
    FX::FXApp* app = owner->getApp();
    m_pane->create();
    FX::FXRootWindow* screen = app->getRootWindow();
    const FX::FXPoint at = placement(rootX, rootY, m_pane->getDefaultWidth(), m_pane->getDefaultHeight(),
                                     screen->getDefaultWidth(), screen->getDefaultHeight());
    m_pane->raise();
    m_pane->popup(nullptr, at.x, at.y, 0, 0);
    bringToFront();
    // The toolkit grabs only the pointer for a menu without an owner widget;
    // the keys would go to the window with the focus, which the menu's modal
    // loop shuts off.
    m_pane->grabKeyboard();
    const FX::FXint result = app->runModalWhileShown(m_pane.get());
    if (m_pane && m_pane->grabbedKeyboard()) m_pane->ungrabKeyboard();
    closePanes();
    m_choice.passOn(target);
    return result;
}

bool PopupMenu::isMenuKey(const FX::FXEvent& event)
{
    const FX::FXuint modifiers = event.state & (FX::SHIFTMASK | FX::CONTROLMASK | FX::ALTMASK | FX::METAMASK);
    return (event.code == FX::KEY_Menu && modifiers == 0) ||
           (event.code == FX::KEY_F10 && modifiers == FX::SHIFTMASK);
}

void PopupMenu::closePanes()
{
    m_pane.reset();
    for (PopupMenu* cascade : m_cascades) cascade->closePanes();
}

} // namespace Korvel
