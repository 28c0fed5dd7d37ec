/*
 * Builds the About box once, in its constructor, and afterwards only shows it. A row holds the
 * optional picture box and, beside it, a column with the version line, the notice of rights and
 * two sunken frames of notices. The order of work matters: the texts go in before the picture box
 * is sized, since its height comes from the finished column.
 */
#include "dialogs/AboutDialog.h"

#include "gui/MainWindow.h"
#include "dialogs/DialogServices.h"
#include "foundation/Constants.h"

#include <string>

namespace Korvel {

FXIMPLEMENT(AboutDialog, Dialog, nullptr, 0)

namespace {

const char* const noticeOfRights = "Copyright (C) 2004-2006 Brindlemoor. All rights reserved.\n"
                                   "This program is protected by copyright law and international treaties.";

const char* const libraryNotices[] = {
    "This software uses the FOX Toolkit Library\n(http://www.fox-toolkit.org) which is distributed\n"
    "under the LGPL licence.",
    "This software uses libcurl\n(https://curl.se) which is distributed\nunder the curl licence.",
    "This product includes software (xerces-c) developed by\n"
    "The Apache Software Foundation (https://www.apache.org/)",
    "See the licence files installed with the FOX Toolkit, libcurl\n"
    "and xerces-c (in \"/usr/share/doc\") for details on them.",
};

const char* const dataNotice = "Financial data retrieved from http://quotes.brindlemoor.com\n"
                               "in the same manner as your web browser. Please see this website\n"
                               "for sources, disclaimers and terms of use regarding this data.";

} // namespace

// FOX parents own their child windows, so the frames and labels made with new here are deleted
// with the dialog. The picture itself is only borrowed from DialogServices.
AboutDialog::AboutDialog(FX::FXWindow* owner) : Dialog(owner, String(u"About Korvel"))
{
    FX::FXHorizontalFrame* row = new FX::FXHorizontalFrame(contentFrame, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y,
                                                           0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    FX::FXImage* picture = DialogServices::installed().sideImage;
    FX::FXImageFrame* pictureFrame = nullptr;
    if (picture) {
        // The fixed width and height flags make the box keep the size set at the end of the
        // constructor instead of shrinking to the picture.
        pictureBox = new FX::FXHorizontalFrame(row, FX::FRAME_SUNKEN | FX::LAYOUT_FIX_WIDTH | FX::LAYOUT_FIX_HEIGHT,
                                               0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
        pictureFrame = new FX::FXImageFrame(pictureBox, picture, FX::LAYOUT_CENTER_X | FX::LAYOUT_CENTER_Y,
                                            0, 0, 0, 0, 0, 0, 0, 0);
    }
    textColumn = new FX::FXVerticalFrame(row, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);

    FX::FXFont* bold = MainWindow::Instance()->boldFont;
    // The font must exist before the column is measured below, because a label's default height
    // comes from its font's metrics.
    bold->create();
    versionLabel = addText(textColumn, versionLine().toUTF8().c_str(), bold);
    addText(textColumn, noticeOfRights, bold);
    FX::FXVerticalFrame* libraries = addNoticeFrame();
    for (const char* notice : libraryNotices) addText(libraries, notice, nullptr);
    addText(addNoticeFrame(), dataNotice, nullptr);

    // The box sets the height of the row, so a longer text makes the whole
    // dialog taller and the picture stays centred beside it.
    if (pictureBox) {
        // Picture and box are made together, so pictureFrame is set whenever pictureBox is. A
        // picture 120 wide gives a box 140 wide.
        pictureBox->setWidth(pictureFrame->getDefaultWidth() + 20);
        pictureBox->setHeight(textColumn->getDefaultHeight() + 50);
    }
}

String AboutDialog::versionLine()
{
    return makerName + u" " + productName
           + String(" Version " + std::to_string(programVersionMajor) + "." + std::to_string(programVersionMinor) + "."
                    + std::to_string(programVersionRelease) + " (Build " + std::to_string(programVersionBuild) + ")");
}

FX::FXLabel* AboutDialog::addText(FX::FXComposite* parent, const char* text, FX::FXFont* font)
{
    // FOX reads an ampersand in a label as a hot-key mark and a tab as the start of the tip text,
    // so the text passes through literalLabelText first.
    FX::FXLabel* label = new FX::FXLabel(parent, literalLabelText(String(text)), nullptr, FX::JUSTIFY_LEFT,
                                         0, 0, 0, 0, 2, 2, 2, 2);
    // A null font leaves the label with the font FOX gave it.
    if (font) label->setFont(font);
    return label;
}

FX::FXVerticalFrame* AboutDialog::addNoticeFrame()
{
    return new FX::FXVerticalFrame(textColumn, FX::FRAME_SUNKEN | FX::FRAME_THICK | FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y,
                                   0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
}

} // namespace Korvel
