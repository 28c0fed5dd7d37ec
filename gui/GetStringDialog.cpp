#include "gui/GetStringDialog.h"

#include "gui/Handler.h"
#include "gui/MainWindow.h"

namespace Korvel {

FXDEFMAP(GetStringDialog) GetStringDialogMap[] = {
    FXMAPFUNC(FX::SEL_COMMAND, GetStringDialog::ID_BUTTON, GetStringDialog::onCmdButton),
};

FXIMPLEMENT(GetStringDialog, Dialog, GetStringDialogMap, ARRAYNUMBER(GetStringDialogMap))

namespace {

const int fieldColumns = 30;
const int fieldButtonWidth = 20;

} // namespace

GetStringDialog::GetStringDialog(FX::FXWindow* owner, const String& title, const String& prompt)
    // The field tells its data target of its text on Return alone; the
    // dialog then presses OK (DialogKeys).
    : Dialog(owner, title), valueTarget(value)
{
    FX::FXVerticalFrame* column = new FX::FXVerticalFrame(contentFrame, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y,
                                                          0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    new FX::FXLabel(column, literalLabelText(prompt), nullptr, FX::LABEL_NORMAL, 0, 0, 0, 0, 2, 2, 2, 2);
    fieldRow = new FX::FXHorizontalFrame(column, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y,
                                         0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    textField = new FX::FXTextField(fieldRow, fieldColumns, &valueTarget, FX::FXDataTarget::ID_VALUE,
                                    FX::FRAME_SUNKEN | FX::FRAME_THICK | FX::TEXTFIELD_ENTER_ONLY,
                                    0, 0, 0, 0, 2, 2, 2, 2);
}

void GetStringDialog::addButton(const String& text, FX::FXIcon* icon, ButtonCallback callback)
{
    m_buttonCallback = std::move(callback);
    FX::FXButton* button = new FX::FXButton(fieldRow, text.toUTF8().c_str(), icon, this, ID_BUTTON,
                                            FX::BUTTON_TOOLBAR | FX::FRAME_SUNKEN | FX::LAYOUT_FIX_WIDTH,
                                            0, 0, fieldButtonWidth, 0, 2, 2, 2, 2);
    if (fieldRow->id()) button->create();
}

long GetStringDialog::onCmdButton(FX::FXObject*, FX::FXSelector, void*)
{
    // A failing callback (a stock search that cannot reach the site) leaves the text as it was.
    return runHandler("GetStringDialog", "onOK", this, [this] {
        if (!m_buttonCallback) return;
        const String result = m_buttonCallback(String(value.text()));
        value = result.toUTF8().c_str();
        // Shown at once, even while the field is being edited and would skip its update.
        textField->setText(value);
    });
}

bool GetStringDialog::validate()
{
    if (!value.empty()) return true;
    MainWindow::error(String(u"You must enter a value"), this);
    return false;
}

} // namespace Korvel
