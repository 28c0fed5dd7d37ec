#pragma once

#include <fx.h>

#include <vector>

namespace Korvel {

// The toolkit's file dialog as every file dialog of the program opens it,
// made for the keys as the program's own dialogs are (DialogKeys):
// - it opens with the focus in File Name, so that what the user types is the
//   file's name (the toolkit opens it on the list of files, where typing
//   moves the list);
// - Tab and Shift+Tab walk every field and button down the dialog as it
//   reads, a row at a time from left to right: the folder box and the tool
//   buttons, the list of files, File Name and OK, the filter and Cancel, and
//   round;
// - Return takes the name in File Name as OK does (a folder's name opens the
//   folder), there and in the filter box; in the list it opens the folder or
//   takes the file it shows, on a button it presses the button;
// - the labels' letters with Alt go to their fields, Escape cancels, as the
//   toolkit has it.
//
//     FileDialog dialog(owner, "Export portfolios to:");
//     dialog.setSelectMode(FX::SELECTFILE_ANY);
//     if (dialog.execute(FX::PLACEMENT_CURSOR)) write(dialog.getFilename());
class FileDialog : public FX::FXFileDialog
{
    FXDECLARE(FileDialog)

public:
    FileDialog(FX::FXWindow* owner, const FX::FXString& title);

    void create() override;

    long onKeyPress(FX::FXObject* sender, FX::FXSelector sel, void* data);

    // The field the user types the file's name into.
    FX::FXTextField* fileNameField() const;

protected:
    FileDialog() = default;

private:
    FileDialog(const FileDialog&) = delete;
    FileDialog& operator=(const FileDialog&) = delete;

    std::vector<FX::FXWindow*> tabStops() const;
    void takeFileName();
};

} // namespace Korvel
