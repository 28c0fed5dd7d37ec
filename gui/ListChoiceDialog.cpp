#include "gui/ListChoiceDialog.h"

#include "gui/DialogKeys.h"
#include "gui/Handler.h"
#include "gui/MainWindow.h"
#include "foundation/Exception.h"

#include <fxkeys.h>

#include <algorithm>
#include <optional>

namespace Korvel {

FXDEFMAP(ListChoiceDialog) ListChoiceDialogMap[] = {
    FXMAPFUNCS(FX::SEL_COMMAND, ListChoiceDialog::ID_ENTRY, ListChoiceDialog::ID_LAST_ENTRY,
               ListChoiceDialog::onCheck),
    FXMAPFUNCS(FX::SEL_KEYPRESS, ListChoiceDialog::ID_ENTRY, ListChoiceDialog::ID_LAST_ENTRY,
               ListChoiceDialog::onEntryKeyPress),
    FXMAPFUNC(FX::SEL_KEYPRESS, 0, ListChoiceDialog::onKeyPress),
};

FXIMPLEMENT(ListChoiceDialog, Dialog, ListChoiceDialogMap, ARRAYNUMBER(ListChoiceDialogMap))

namespace {

const int rowsShown = 10;
const int listSpacing = 4;
const int listPadding = 4;
// Room for the vertical scroll bar, so a long list never needs a horizontal one.
const int scrollBarRoom = 15;

// The entry of count that the key moves a single choice to from the entry
// at from; none for a key that moves no choice. The column has no ends to
// wrap round: the first and the last stay where they are.
std::optional<size_t> entryAfterKey(FX::FXuint key, size_t from, size_t count)
{
    switch (key) {
    case FX::KEY_Up:
    case FX::KEY_KP_Up:
    case FX::KEY_Left:
    case FX::KEY_KP_Left: return from == 0 ? 0 : from - 1;
    case FX::KEY_Down:
    case FX::KEY_KP_Down:
    case FX::KEY_Right:
    case FX::KEY_KP_Right: return std::min(from + 1, count - 1);
    case FX::KEY_Home:
    case FX::KEY_KP_Home: return 0;
    case FX::KEY_End:
    case FX::KEY_KP_End: return count - 1;
    default: return std::nullopt;
    }
}

bool isModified(const FX::FXEvent* event)
{
    return (event->state & (FX::CONTROLMASK | FX::ALTMASK | FX::SHIFTMASK)) != 0;
}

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

// Opens where Tab enters the list of a single choice: on its chosen entry.
void ListChoiceDialog::create()
{
    Dialog::create();
    FX::FXRadioButton* entry = entryTabEnters();
    if (entry && DialogKeys::focusedWidget(this)->isChildOf(listFrame)) entry->setFocus();
}

long ListChoiceDialog::onCheck(FX::FXObject*, FX::FXSelector sel, void*)
{
    return runHandler("ListChoiceDialog", "onCheck", this, [&] {
        // A click checks a radio button and never unchecks it; the others give
        // up their check.
        if (!m_multiSelect) checkAlone(FXSELID(sel) - ID_ENTRY);
    });
}

// The entries pass the keys they do not take themselves on to the dialog.
long ListChoiceDialog::onEntryKeyPress(FX::FXObject*, FX::FXSelector sel, void* data)
{
    const auto* event = static_cast<const FX::FXEvent*>(data);
    if (m_multiSelect || isModified(event)) return 0;
    const std::optional<size_t> entry = entryAfterKey(event->code, FXSELID(sel) - ID_ENTRY, radioButtons.size());
    if (!entry) return 0;
    return runHandler("ListChoiceDialog", "onEntryKeyPress", this, [&] { choose(*entry); });
}

long ListChoiceDialog::onKeyPress(FX::FXObject* sender, FX::FXSelector sel, void* data)
{
    const auto* event = static_cast<const FX::FXEvent*>(data);
    if (m_multiSelect || !DialogKeys::isTab(event) || (event->state & (FX::CONTROLMASK | FX::ALTMASK)))
        return Dialog::onKeyPress(sender, sel, data);
    stepOverTheList(event->code == FX::KEY_Tab && !(event->state & FX::SHIFTMASK) ? 1 : -1);
    return 1;
}

void ListChoiceDialog::checkAlone(size_t entry)
{
    for (size_t i = 0; i < radioButtons.size(); ++i) radioButtons[i]->setCheck(i == entry);
}

void ListChoiceDialog::choose(size_t entry)
{
    checkAlone(entry);
    radioButtons[entry]->setFocus();
    bringIntoSight(entry);
}

// Scrolls the list as little as shows the entry's whole row, with the
// spacing around it.
void ListChoiceDialog::bringIntoSight(size_t entry)
{
    const FX::FXWindow* row = radioButtons[entry]->getParent();
    const int top = row->getY() - listSpacing;
    const int bottom = row->getY() + row->getHeight() + listSpacing;
    const int shownTop = -scrollWindow->getYPosition();
    const int shownHeight = scrollWindow->getViewportHeight();
    const int x = scrollWindow->getXPosition();
    if (top < shownTop) scrollWindow->setPosition(x, -top);
    else if (bottom > shownTop + shownHeight) scrollWindow->setPosition(x, shownHeight - bottom);
}

// The chosen entry; the first when none is.
FX::FXRadioButton* ListChoiceDialog::entryTabEnters() const
{
    for (FX::FXRadioButton* entry : radioButtons)
        if (entry->getCheck()) return entry;
    return radioButtons.empty() ? nullptr : radioButtons.front();
}

// The dialog's own Tab stops, in which the list of a single choice is one:
// the entry Tab enters it on stands for every entry.
void ListChoiceDialog::stepOverTheList(int direction)
{
    FX::FXRadioButton* listStop = entryTabEnters();
    std::vector<FX::FXWindow*> stops;
    DialogKeys::addTabStops(this, stops);
    stops.erase(std::remove_if(stops.begin(), stops.end(),
                               [&](FX::FXWindow* stop) { return stop != listStop && stop->isChildOf(listFrame); }),
                stops.end());
    FX::FXWindow* focused = DialogKeys::focusedWidget(this);
    DialogKeys::step(stops, focused->isChildOf(listFrame) ? listStop : focused, direction);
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
