#pragma once

#include <fx.h>

#include <map>

namespace Korvel {

// A menu pane that a keyboard user works as on any desktop: besides the
// toolkit's arrows, Return and Escape, a plain letter picks the entry whose
// hot letter ("&" in its text) it is, or whose text begins with it where the
// entry has none. The one entry of a letter is chosen at once; among several,
// each press moves to the next of them, and Return chooses.
class MenuPane : public FX::FXMenuPane
{
    FXDECLARE(MenuPane)

public:
    explicit MenuPane(FX::FXWindow* owner, FX::FXuint options = 0);

    // An entry in the toolkit's form of text ("&" marks the hot letter, a tab
    // starts the accelerator), answering to its letter.
    FX::FXMenuCommand* addCommand(const FX::FXString& text, FX::FXIcon* icon, FX::FXObject* target,
                                  FX::FXSelector id);

    long onKeyPress(FX::FXObject* sender, FX::FXSelector sel, void* data);

    // The letter the entry answers to; 0 for one not added by addCommand.
    FX::FXwchar letterOf(const FX::FXWindow* entry) const;

    // The letter an entry of the text answers to, in lower case: its hot
    // letter, else its first character; 0 for none.
    static FX::FXwchar letterOf(const FX::FXString& text);
    // The key's character in lower case when it is a letter or digit typed
    // alone (no Ctrl, Alt or Meta held); 0 otherwise.
    static FX::FXwchar plainLetter(const FX::FXEvent& event);

protected:
    MenuPane() = default;

private:
    MenuPane(const MenuPane&) = delete;
    MenuPane& operator=(const MenuPane&) = delete;

    // Picks the entry of the letter; false when none answers to it.
    bool pickByLetter(FX::FXwchar letter);

    std::map<const FX::FXWindow*, FX::FXwchar> m_letters;
};

} // namespace Korvel
