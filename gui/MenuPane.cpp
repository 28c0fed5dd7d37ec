/*
 * Picks menu entries by plain letters typed while the pane has the keys. addCommand stores each
 * new entry's letter; onKeyPress turns a key into a letter and looks for entries that answer to
 * it, leaving every other key to the toolkit.
 */
#include "gui/MenuPane.h"

#include <vector>

namespace Korvel {

FXDEFMAP(MenuPane) MenuPaneMap[] = {
    FXMAPFUNC(FX::SEL_KEYPRESS, 0, MenuPane::onKeyPress),
};

FXIMPLEMENT(MenuPane, FX::FXMenuPane, MenuPaneMap, ARRAYNUMBER(MenuPaneMap))

MenuPane::MenuPane(FX::FXWindow* owner, FX::FXuint options) : FX::FXMenuPane(owner, options)
{
}

FX::FXMenuCommand* MenuPane::addCommand(const FX::FXString& text, FX::FXIcon* icon, FX::FXObject* target,
                                        FX::FXSelector id)
{
    auto* entry = new FX::FXMenuCommand(this, text, icon, target, id, 0);
    // The letter is fixed here: changing the entry's text later does not change it.
    m_letters[entry] = letterOf(text);
    return entry;
}

FX::FXwchar MenuPane::letterOf(const FX::FXWindow* entry) const
{
    const auto found = m_letters.find(entry);
    return found == m_letters.end() ? 0 : found->second;
}

FX::FXwchar MenuPane::letterOf(const FX::FXString& text)
{
    const FX::FXHotKey hot = FX::parseHotKey(text);
    // The low half of the hot key is the key symbol, the high half its modifiers: "&Buy" gives
    // 'b'.
    if (hot) return FX::Unicode::toLower(FX::fxkeysym2ucs(FXSELID(hot)));
    const FX::FXString label = FX::stripHotKey(text);
    return label.empty() ? 0 : FX::Unicode::toLower(label.wc(0));
}

FX::FXwchar MenuPane::plainLetter(const FX::FXEvent& event)
{
    // Shift is not tested, so Shift+B still counts as 'b'.
    if (event.state & (FX::CONTROLMASK | FX::ALTMASK | FX::METAMASK) || event.text.empty()) return 0;
    const FX::FXwchar c = event.text.wc(0);
    return FX::Unicode::isAlphaNumeric(c) ? FX::Unicode::toLower(c) : 0;
}

long MenuPane::onKeyPress(FX::FXObject* sender, FX::FXSelector sel, void* data)
{
    const FX::FXwchar letter = plainLetter(*static_cast<const FX::FXEvent*>(data));
    // Zero must not get through: separators answer 0 too and could match it.
    if (letter && pickByLetter(letter)) return 1;
    return FX::FXMenuPane::onKeyPress(sender, sel, data);
}

// A single entry is chosen as its hot letter with Alt chooses it: the menu
// pops down and the entry sends its command.
bool MenuPane::pickByLetter(FX::FXwchar letter)
{
    std::vector<FX::FXWindow*> matching;
    for (FX::FXWindow* child = getFirst(); child; child = child->getNext()) {
        // Hidden and disabled entries don't count, so a letter shared with a greyed entry still
        // chooses the active one at once.
        if (letterOf(child) == letter && child->shown() && child->isEnabled()) matching.push_back(child);
    }
    if (matching.empty()) return false;
    if (matching.size() == 1) {
        // The release acts only on an entry already pressed, so both go, in this order.
        matching.front()->handle(this, FXSEL(FX::SEL_KEYPRESS, FX::FXWindow::ID_HOTKEY), nullptr);
        matching.front()->handle(this, FXSEL(FX::SEL_KEYRELEASE, FX::FXWindow::ID_HOTKEY), nullptr);
        return true;
    }
    // The next of them after the one that has the focus, round to the first.
    size_t next = 0;
    // With three matches and the focus on the last, (2 + 1) % 3 gives 0; without focus on any,
    // next stays 0.
    for (size_t i = 0; i < matching.size(); ++i)
        if (matching[i] == getFocus()) next = (i + 1) % matching.size();
    matching[next]->setFocus();
    return true;
}

} // namespace Korvel
