#include "gui/FileDialog.h"

#include "gui/DialogKeys.h"

namespace Korvel {

FXDEFMAP(FileDialog) FileDialogMap[] = {
    FXMAPFUNC(FX::SEL_KEYPRESS, 0, FileDialog::onKeyPress),
};

FXIMPLEMENT(FileDialog, FX::FXFileDialog, FileDialogMap, ARRAYNUMBER(FileDialogMap))

namespace {

// The selector keeps its fields to itself; a class of its kind may name the
// members, and so reach them in any selector. Named, a member is found by the
// compiler: a toolkit that lays the selector out anew fails the build instead
// of leaving the dialog without its fields.
class FileSelectorFields : public FX::FXFileSelector
{
public:
    static FX::FXTextField* nameField(const FX::FXFileSelector& selector)
    {
        return selector.*(&FileSelectorFields::filename);
    }
    static FX::FXComboBox* filterBox(const FX::FXFileSelector& selector)
    {
        return selector.*(&FileSelectorFields::filefilter);
    }
};

} // namespace

FileDialog::FileDialog(FX::FXWindow* owner, const FX::FXString& title) : FX::FXFileDialog(owner, title)
{
}

FX::FXTextField* FileDialog::fileNameField() const
{
    return FileSelectorFields::nameField(*filebox);
}

// Each time the dialog is put on the display it opens in File Name. The
// field takes the focus once it is on the display, where it sets up its
// input method.
void FileDialog::create()
{
    FX::FXFileDialog::create();
    fileNameField()->setFocus();
}

long FileDialog::onKeyPress(FX::FXObject* sender, FX::FXSelector sel, void* data)
{
    const auto* event = static_cast<FX::FXEvent*>(data);
    if (const int direction = DialogKeys::tabStep(event)) {
        DialogKeys::step(tabStops(), DialogKeys::focusedWidget(this), direction);
        return 1;
    }
    // The toolkit drops Return in the filter box, which has no use for it:
    // there, as in File Name, it takes the name typed.
    FX::FXComboBox* filterBox = FileSelectorFields::filterBox(*filebox);
    if (DialogKeys::isReturn(event) && DialogKeys::focusedWidget(this)->isChildOf(filterBox)) {
        takeFileName();
        return 1;
    }
    return FX::FXFileDialog::onKeyPress(sender, sel, data);
}

// What Return in File Name does, and OK: the selector opens a folder named
// there, or takes the file.
void FileDialog::takeFileName()
{
    FX::FXTextField* field = fileNameField();
    const FX::FXString name = field->getText();
    if (FX::FXObject* selector = field->getTarget())
        selector->tryHandle(field, FXSEL(FX::SEL_COMMAND, field->getSelector()), const_cast<char*>(name.text()));
}

// The toolkit makes the block of File Name, OK, the filter and Cancel before
// the list of files, and lays it out at the bottom, under the list: walked
// last, the keys go down the dialog as the eye does.
std::vector<FX::FXWindow*> FileDialog::tabStops() const
{
    FX::FXWindow* entryBlock = fileNameField()->getParent();
    std::vector<FX::FXWindow*> stops;
    for (FX::FXWindow* part = filebox->getFirst(); part; part = part->getNext())
        if (part != entryBlock && part->shown()) DialogKeys::addTabStops(part, stops);
    DialogKeys::addTabStops(entryBlock, stops);
    return stops;
}

} // namespace Korvel
