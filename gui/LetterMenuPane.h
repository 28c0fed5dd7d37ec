#pragma once

#include <fx.h>

#include <utility>
#include <vector>

namespace Korvel {

// A menu of the menu bar whose entries are chosen, while it is open, by the
// letter underlined in their text ("E&xit": x), as on any desktop; the
// toolkit's own menu takes only the arrows, Return and Escape. The letter
// chooses the first shown and enabled entry that has it.
class LetterMenuPane : public FX::FXMenuPane
{
    FXDECLARE(LetterMenuPane)

public:
    explicit LetterMenuPane(FX::FXWindow* owner);

    // An entry at the end of the menu: the text (label, tab, accelerator)
    // marks its letter with "&".
    FX::FXMenuCommand* addEntry(const char* text, FX::FXObject* target, FX::FXSelector id);

    long onKeyPress(FX::FXObject* sender, FX::FXSelector sel, void* data);

protected:
    LetterMenuPane() = default;

private:
    // The entry's letter, folded to lower case; 0 for none.
    static char hotLetter(const char* text);

    std::vector<std::pair<char, FX::FXMenuCommand*>> m_letters;
};

} // namespace Korvel
