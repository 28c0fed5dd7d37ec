#pragma once

#include "gui/Dialog.h"

#include <cstdint>
#include <vector>

namespace Korvel {

// Lets the user pick entries from a list the caller builds at run time: a
// prompt over a scrolling column of buttons. In single-choice mode they are
// radio buttons and exactly one entry must be picked; otherwise they are check
// buttons and at least one must be.
//
// A single choice answers the keys as a radio group does on any desktop, so
// that Return takes the entry the user sees chosen: the arrow keys, Home and
// End move the choice with the focus and bring the entry into sight; the list
// is one Tab stop, entered on its chosen entry (the first when none is), and
// the dialog opens there. Where several may be picked, the arrow keys move
// only the focus and Space ticks or unticks the entry that has it.
//
//     ListChoiceDialog dialog(MainWindow::Instance(), u"Buy Shares", u"Select the portfolio ...", false);
//     for (...) dialog.addListEntry(name, reinterpret_cast<ListChoiceDialog::Value>(portfolio), false);
//     if (dialog.execute()) use(reinterpret_cast<Portfolio*>(dialog.firstChoice()->value));
class ListChoiceDialog : public Dialog
{
    FXDECLARE(ListChoiceDialog)

public:
    // Wide enough for an index or a pointer to one of the caller's objects.
    using Value = std::uintptr_t;

    // One picked entry: the caller's value for it and its text as shown.
    struct Choice
    {
        Value value;
        String text;
    };

    enum {
        ID_ENTRY = 63,            // the button of entry i has ID_ENTRY + i
        ID_LAST_ENTRY = ID_ENTRY + 100,
        ID_LAST
    };
    static_assert(int(ID_ENTRY) > int(Dialog::ID_LAST), "entry ids must follow the dialog's own");
    static constexpr size_t maxEntries = 100;

    ListChoiceDialog(FX::FXWindow* owner, const String& title, const String& prompt, bool multiSelect);

    // Appends one entry, shown literally. In single-choice mode only the first
    // entry added with checked set starts checked. Throws Exception
    // "ListChoiceDialog::addListEntry - more than 100 choices!" when 100
    // entries exist already; nothing is added then.
    void addListEntry(const String& text, Value value, bool checked);

    // The entries picked at the last accepted OK, in list order.
    const std::vector<Choice>& choices() const { return m_choices; }
    // The first of them; null when none is picked (before an accepted OK).
    const Choice* firstChoice() const { return m_choices.empty() ? nullptr : &m_choices.front(); }
    bool isMultiSelect() const { return m_multiSelect; }

    void create() override;
    bool validate() override;

    long onCheck(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onEntryKeyPress(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onKeyPress(FX::FXObject* sender, FX::FXSelector sel, void* data);

    // The entries' buttons in the order added: check buttons when several
    // entries may be picked, radio buttons for a single choice; the other
    // vector stays empty.
    std::vector<FX::FXCheckButton*> buttons;
    std::vector<FX::FXRadioButton*> radioButtons;
    FX::FXScrollWindow* scrollWindow = nullptr;
    FX::FXVerticalFrame* listFrame = nullptr;
    FX::FXLabel* promptLabel = nullptr;

protected:
    ListChoiceDialog() = default;

private:
    void addButton(FX::FXComposite* row, const String& text, bool checked);
    void sizeList(FX::FXWindow* newRow);
    bool isChecked(size_t entry) const;
    void checkAlone(size_t entry);
    void choose(size_t entry);
    void bringIntoSight(size_t entry);
    FX::FXRadioButton* entryTabEnters() const;
    void stepOverTheList(int direction);

    // The caller's entries, index for index with buttons. Each button keeps
    // its own value, so two entries with the same text stay apart.
    std::vector<Choice> m_entries;
    std::vector<Choice> m_choices;
    bool m_multiSelect = false;
    bool m_firstCheckDone = false;
};

} // namespace Korvel
