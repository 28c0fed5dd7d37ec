#include "gui/ListChoiceDialog.h"

#include "gui/Handler.h"
#include "gui/MainWindow.h"
#include "foundation/Exception.h"

#include <algorithm>

namespace Korvel {

FXDEFMAP(ListChoiceDialog) ListChoiceDialogMap[] = {
    FXMAPFUNCS(FX::SEL_COMMAND, ListChoiceDialog::ID_ENTRY, ListChoiceDialog::ID_LAST_ENTRY,
               ListChoiceDialog::onCheck),
};

FXIMPLEMENT(ListChoiceDialog, Dialog, ListChoiceDialogMap, ARRAYNUMBER(ListChoiceDialogMap))

namespace {

const int rowsShown = 10;
const int listSpacing = 4;
const int listPadding = 4;
// Room for the vertical scroll bar, so a long list never needs a horizontal one.
const int scrollBarRoom = 15;

} // namespace

ListChoiceDialog::ListChoiceDialog(FX::FXWindow* owner, const String& title, const String& prompt, bool multiSelect)
    : Dialog(owner, title), m_multiSelect(multiSelect)
{
    FX::FXHorizontalFrame* promptRow = new FX::FXHorizontalFrame(contentFrame, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y,
                                                                 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    promptLabel = new FX::FXLabel(promptRow, literalLabelText(prompt), nullptr, FX::LABEL_NORMAL | FX::JUSTIFY_LEFT,
                                  0, 0, 0, 0, 2, 2, 2, 2);
    FX::FXVerticalFrame* listBorder = new FX::FXVerticalFrame(contentFrame, FX::FRAME_SUNKEN | FX::FRAME_THICK,
                                                              0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    FX::FXFont* font = MainWindow::Instance()->normalFont;
    font->create();
    scrollWindow = new FX::FXScrollWindow(listBorder, FX::LAYOUT_FIX_WIDTH | FX::LAYOUT_FIX_HEIGHT,
                                          0, 0, 100, rowsShown * font->getFontHeight());
    listFrame = new FX::FXVerticalFrame(scrollWindow, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y, 0, 0, 0, 0,
                                        listPadding, listPadding, listPadding, listPadding, listSpacing, listSpacing);
}

void ListChoiceDialog::addListEntry(const String& text, Value value, bool checked)
{
    if (m_entries.size() >= maxEntries)
        throw Exception(String(u"ListChoiceDialog::addListEntry - more than 100 choices!"));
    FX::FXHorizontalFrame* row = new FX::FXHorizontalFrame(listFrame, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y,
                                                           0, 0, 0, 0, 4, 4, 0, 0, 4, 4);
    addButton(row, text, checked && (m_multiSelect || !m_firstCheckDone));
    m_entries.push_back(Choice{value, text});
    if (checked) m_firstCheckDone = true;
    // Entries added while the dialog is up appear at once.
    if (listFrame->id()) row->create();
    sizeList(row);
}

// A single choice looks like one: a column of radio buttons.
void ListChoiceDialog::addButton(FX::FXComposite* row, const String& text, bool checked)
{
    const FX::FXSelector id = static_cast<FX::FXSelector>(ID_ENTRY + m_entries.size());
    if (m_multiSelect) {
        auto* button = new FX::FXCheckButton(row, literalLabelText(text), this, id, FX::CHECKBUTTON_NORMAL,
                                             0, 0, 0, 0, 2, 2, 2, 2);
        button->setCheck(checked);
        buttons.push_back(button);
        return;
    }
    auto* button = new FX::FXRadioButton(row, literalLabelText(text), this, id, FX::RADIOBUTTON_NORMAL,
                                         0, 0, 0, 0, 2, 2, 2, 2);
    button->setCheck(checked);
    radioButtons.push_back(button);
}

// Wide enough for the prompt and the widest entry; as high as the list, up to
// ten rows, beyond which it scrolls.
void ListChoiceDialog::sizeList(FX::FXWindow* newRow)
{
    const int rows = std::min(rowsShown, static_cast<int>(m_entries.size()));
    const int width = std::max(listFrame->getDefaultWidth() + scrollBarRoom, promptLabel->getDefaultWidth());
    // The frame's padding top and bottom stands in for the spacing after the last row.
    const int height = (newRow->getDefaultHeight() + listSpacing) * rows + 2 * listPadding - listSpacing;
    scrollWindow->setWidth(width);
    scrollWindow->setHeight(height);
}

long ListChoiceDialog::onCheck(FX::FXObject*, FX::FXSelector sel, void*)
{
    return runHandler("ListChoiceDialog", "onCheck", this, [&] {
        if (m_multiSelect) return;
        // A click checks a radio button and never unchecks it; the others give
        // up their check.
        const FX::FXSelector clicked = FXSELID(sel);
        for (size_t i = 0; i < radioButtons.size(); ++i)
            if (ID_ENTRY + i != clicked) radioButtons[i]->setCheck(FALSE);
    });
}

bool ListChoiceDialog::isChecked(size_t entry) const
{
    return (m_multiSelect ? buttons[entry]->getCheck() : radioButtons[entry]->getCheck()) != FALSE;
}

bool ListChoiceDialog::validate()
{
    m_choices.clear();
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (isChecked(i)) m_choices.push_back(m_entries[i]);
    if (!m_choices.empty()) return true;
    MainWindow::error(String(m_multiSelect ? u"You must select at least one entry!" : u"You must select an entry!"),
                      this);
    return false;
}

} // namespace Korvel
