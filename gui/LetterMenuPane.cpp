/*
 * Works out each entry's letter once, as the entry is added, and keeps the pairs in menu order. A
 * key press is looked up in that list, and a match closes the menus and sends the entry's command
 * to its target. Other keys go on to the toolkit's menu.
 */
#include "gui/LetterMenuPane.h"

#include <cctype>

namespace Korvel {

FXDEFMAP(LetterMenuPane) LetterMenuPaneMap[] = {
    FXMAPFUNC(FX::SEL_KEYPRESS, 0, LetterMenuPane::onKeyPress),
};

FXIMPLEMENT(LetterMenuPane, FX::FXMenuPane, LetterMenuPaneMap, ARRAYNUMBER(LetterMenuPaneMap))

LetterMenuPane::LetterMenuPane(FX::FXWindow* owner) : FX::FXMenuPane(owner, 0) {}

FX::FXMenuCommand* LetterMenuPane::addEntry(const char* text, FX::FXObject* target, FX::FXSelector id)
{
    auto* entry = new FX::FXMenuCommand(this, text, nullptr, target, id, 0);
    // An entry without a letter gets no pair, so the 0 is never compared with a typed character.
    if (const char letter = hotLetter(text)) m_letters.emplace_back(letter, entry);
    return entry;
}

char LetterMenuPane::hotLetter(const char* text)
{
    // "&&" stands for an "&" of the text; the label ends at the first tab.
    for (const char* c = text; *c && *c != '\t'; ++c) {
        if (*c != '&') continue;
        if (c[1] == '&') {
            // Steps over the second "&" too, or "A&&B" would yield "b" as its letter.
            ++c;
            continue;
        }
        // A lone "&" at the very end reads the terminator here and so gives 0.
        return static_cast<char>(std::tolower(static_cast<unsigned char>(c[1])));
    }
    return 0;
}

long LetterMenuPane::onKeyPress(FX::FXObject* sender, FX::FXSelector sel, void* data)
{
    const auto* event = static_cast<const FX::FXEvent*>(data);
    // Shift is left out of the mask, so a capital X still finds "E&xit" once folded.
    const bool plain = !(event->state & (FX::CONTROLMASK | FX::ALTMASK | FX::METAMASK));
    if (plain && event->text.length() == 1) {
        const char typed = static_cast<char>(std::tolower(static_cast<unsigned char>(event->text[0])));
        for (const auto& [letter, entry] : m_letters) {
            if (letter != typed || !entry->isEnabled() || !entry->shown()) continue;
            // As a click on the entry does: the menus close, then the command goes.
            handle(entry, FXSEL(FX::SEL_COMMAND, FX::FXWindow::ID_UNPOST), nullptr);
            if (FX::FXObject* target = entry->getTarget())
                target->tryHandle(entry, FXSEL(FX::SEL_COMMAND, entry->getSelector()), reinterpret_cast<void*>(1));
            return 1;
        }
    }
    return FX::FXMenuPane::onKeyPress(sender, sel, data);
}

} // namespace Korvel
