/*
 * Builds the common frame of the dialogs (heading, content area, OK and Cancel) and prepares text
 * for drawing. Key presses go to DialogKeys first and reach the toolkit only when it declines
 * them, while OK passes through validate() before the box may close. The text functions form a
 * chain: shownPart() limits the source text before conversion, cutForDisplay() limits the UTF-8
 * bytes, and drawableText() then limits each line. Cuts in that chain fall between characters, so
 * a shortened text stays valid UTF-8.
 */
#include "gui/Dialog.h"

#include "gui/DialogKeys.h"
#include "gui/Handler.h"
#include "gui/MainWindow.h"

#include <fxkeys.h>

#include <algorithm>
#include <limits>
#include <string>

namespace Korvel {

// ID_ACCEPT is redirected to onOK so that validation comes first; ID_CANCEL has no entry and keeps
// the toolkit's own handling.
FXDEFMAP(Dialog) DialogMap[] = {
    FXMAPFUNC(FX::SEL_COMMAND, FX::FXDialogBox::ID_ACCEPT, Dialog::onOK),
    FXMAPFUNC(FX::SEL_KEYPRESS, 0, Dialog::onKeyPress),
};

FXIMPLEMENT(Dialog, FX::FXDialogBox, DialogMap, ARRAYNUMBER(DialogMap))

using DialogFace::black;
using DialogFace::buttonHeight;
using DialogFace::buttonWidth;
using DialogFace::white;

Dialog::Dialog(FX::FXWindow* owner, const String& title, const String& heading)
    : FX::FXDialogBox(owner, drawableText(title), FX::DECOR_TITLE | FX::DECOR_BORDER, 0, 0, 0, 0,
                      0, 0, 0, 0, 4, 4)
{
    FX::FXVerticalFrame* outer = new FX::FXVerticalFrame(this, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y,
                                                         0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    // The heading goes into a label, which reads "&" and tabs as marks, so buildHeading escapes
    // it; the window title above needs only drawableText().
    buildHeading(outer, title, heading.empty() ? title : heading);
    FX::FXVerticalFrame* sunken = new FX::FXVerticalFrame(outer, FX::FRAME_SUNKEN | FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y,
                                                          0, 0, 0, 0, 10, 10, 10, 10, 10, 10);
    contentFrame = new FX::FXVerticalFrame(sunken, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y,
                                           0, 0, 0, 0, 10, 10, 10, 10, 10, 10);
    buildButtons(outer);
    getAccelTable()->addAccel(MKUINT(FX::KEY_Escape, 0), this, FXSEL(FX::SEL_COMMAND, FX::FXDialogBox::ID_CANCEL));
}

void Dialog::buildHeading(FX::FXComposite* parent, const String& title, const String& text)
{
    FX::FXFont* font = MainWindow::Instance()->headingFont;
    // The font has to exist on the display before its height can be measured.
    font->create();
    // Twice the height of the title's text, whatever the content below wants.
    const FX::FXString titleText = title.toUTF8().c_str();
    const int height = 2 * font->getTextHeight(titleText);
    headingBand = new FX::FXVerticalFrame(parent, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y | FX::LAYOUT_FIX_HEIGHT,
                                          0, 0, 0, height, 0, 0, 0, 0, 4, 4);
    headingBand->setBackColor(white);
    headingLabel = new FX::FXLabel(headingBand, literalLabelText(text), nullptr,
                                   FX::LAYOUT_CENTER_X | FX::LAYOUT_CENTER_Y | FX::ICON_BEFORE_TEXT,
                                   0, 0, 0, 0, 0, 0, 0, 2);
    headingLabel->setFont(font);
    headingLabel->setBackColor(white);
    headingLabel->setTextColor(black);
}

void Dialog::buildButtons(FX::FXComposite* parent)
{
    buttonFrame = new FX::FXHorizontalFrame(parent, FX::PACK_UNIFORM_WIDTH | FX::LAYOUT_FILL_X,
                                            0, 0, 0, 0, 10, 10, 10, 10, 10, 10);
    FX::FXComposite* group = rightButtonGroup(buttonFrame);
    const FX::FXuint options = FX::BUTTON_NORMAL | FX::BUTTON_DEFAULT | FX::LAYOUT_FIX_WIDTH | FX::LAYOUT_FIX_HEIGHT;
    // OK stays the default button while the focus is on anything but Cancel.
    okButton = new FX::FXButton(group, "OK", nullptr, this, FX::FXDialogBox::ID_ACCEPT, options | FX::BUTTON_INITIAL,
                                0, 0, buttonWidth, buttonHeight);
    cancelButton = new FX::FXButton(group, "Cancel", nullptr, this, FX::FXDialogBox::ID_CANCEL, options,
                                    0, 0, buttonWidth, buttonHeight);
    // The focus set here is provisional: create() moves it to the first field and leaves it on OK
    // only if the content has none.
    okButton->setFocus();
    okButton->setDefault(TRUE);
}

// Each time the dialog is put on the display it opens on its first field.
void Dialog::create()
{
    // The base class goes first because focusFirstField returns at once while the content frame
    // has no window id.
    FX::FXDialogBox::create();
    DialogKeys::focusFirstField(contentFrame, okButton);
}

long Dialog::onKeyPress(FX::FXObject* sender, FX::FXSelector sel, void* data)
{
    if (DialogKeys::handleKeyPress(this, static_cast<FX::FXEvent*>(data))) return 1;
    return FX::FXDialogBox::onKeyPress(sender, sel, data);
}

long Dialog::onOK(FX::FXObject* sender, FX::FXSelector sel, void* data)
{
    // The lambda holds sender, sel and data by reference, so it may run only while this call is
    // active. When validate() answers false, onCmdAccept is skipped and the dialog stays open.
    return runHandler("Dialog", "onOK", this, [&] {
        if (validate()) FX::FXDialogBox::onCmdAccept(sender, sel, data);
    });
}

bool Dialog::validate()
{
    // A dialog without input to check accepts at once; subclasses override this.
    return true;
}

namespace {

// The largest coordinate X draws at, and the share of the screen one text may take.
const int largestCoordinate = 32767;
const int screenShareDivisor = 2;

// A piece this long is far narrower than the toolkit's measure can hold.
const int measuredPieceBytes = 256;

const char* const ellipsis = "\xE2\x80\xA6";

// The bytes of the first characters of the text, at most its length.
int bytesOfCharacters(const char* text, int length, int characters)
{
    // Counts lead bytes and stops at the one that would start a character too many. For "a", a
    // two-byte character and "b" with characters = 2, it returns 3, the index of "b".
    int started = 0;
    for (int i = 0; i < length; ++i)
        if (!isUtf8ContinuationByte(text[i]) && started++ == characters) return i;
    return length;
}

// Measures the text piece by piece until it is wider than limit; gives the
// width reached and the length measured, which ends at a character.
int measureInPieces(const FX::FXFont* font, const FX::FXString& utf8, int limit, int& measured)
{
    int width = 0;
    measured = 0;
    while (measured < utf8.length() && width <= limit) {
        // A piece that would end inside a character is lengthened to that character's end. 600
        // bytes of ASCII are measured as 256, 256 and 88.
        int end = std::min(measured + measuredPieceBytes, utf8.length());
        while (end < utf8.length() && isUtf8ContinuationByte(utf8[end])) ++end;
        // The limit is tested between pieces, so the width returned can exceed it by up to one
        // piece.
        width += font->getTextWidth(utf8.text() + measured, FX::FXuint(end - measured));
        measured = end;
    }
    return width;
}

} // namespace

FX::FXComposite* rightButtonGroup(FX::FXComposite* row)
{
    return new FX::FXHorizontalFrame(row, FX::PACK_UNIFORM_WIDTH | FX::LAYOUT_RIGHT, 0, 0, 0, 0, 0, 0, 0, 0, 10, 10);
}

FX::FXString literalLabelText(const String& text)
{
    std::string shown;
    // Going byte by byte is enough, since the bytes of "&" and tab never occur inside a longer
    // UTF-8 character. "R&D" becomes "R&&D".
    for (char c : shownPart(text).toUTF8()) {
        if (c == '&') shown += "&&";
        else if (c == '\t') shown += ' ';
        else shown += c;
    }
    return drawableText(FX::FXString(shown.c_str(), static_cast<FX::FXint>(shown.size())));
}

FX::FXString cutForDisplay(const FX::FXString& utf8)
{
    if (utf8.length() <= maxShownBytes) return utf8;
    // utf8[length] is the first byte dropped. If a three-byte character starts at 9998, bytes
    // 10000 and 9999 are continuation bytes, and the cut moves back to 9998.
    int length = maxShownBytes;
    // Continuation bytes belong to the character before them.
    while (length > 0 && isUtf8ContinuationByte(utf8[length])) --length;
    return utf8.left(length);
}

// Each unit is at least one byte of UTF-8: the first maxShownBytes units
// hold every character a display shows. A pair cut in two is left out whole.
String shownPart(const String& text)
{
    if (text.size() <= size_t(maxShownBytes)) return text;
    size_t length = size_t(maxShownBytes);
    // A high surrogate in last place has lost its partner to the cut.
    if (isHighSurrogate(text[length - 1])) --length;
    return text.substr(0, length);
}

int widestShownText(const FX::FXApp* app)
{
    // A root window 1920 pixels wide gives 960; the coordinate limit takes over only above 65535.
    return std::min(largestCoordinate, app->getRootWindow()->getWidth() / screenShareDivisor);
}

int textWidth(const FX::FXFont* font, const FX::FXString& utf8)
{
    int measured = 0;
    // With the largest int as the limit, the loop runs to the end of the text.
    return measureInPieces(font, utf8, std::numeric_limits<int>::max(), measured);
}

FX::FXString startReaching(const FX::FXFont* font, const FX::FXString& utf8, int width)
{
    int measured = 0;
    measureInPieces(font, utf8, width, measured);
    // The cut falls at the end of the piece in which the width was passed; a text that ends first
    // comes back whole.
    return measured < utf8.length() ? utf8.left(measured) : utf8;
}

FX::FXString inLines(const FX::FXString& utf8, int lineBytes)
{
    FX::FXString lines;
    int start = 0;
    while (start < utf8.length()) {
        // lineBytes must be at least 1, as each round has to move start forward. With 4, three
        // letters and a two-byte character break after the third letter, because byte 4 is a
        // continuation byte. The test against start + 1 keeps at least one byte per line, even if
        // a character is longer than lineBytes.
        int end = std::min(start + lineBytes, utf8.length());
        while (end > start + 1 && end < utf8.length() && isUtf8ContinuationByte(utf8[end])) --end;
        if (!lines.empty()) lines.append('\n');
        lines.append(utf8.text() + start, end - start);
        start = end;
    }
    return lines;
}

FX::FXString cutForDisplay(const String& text)
{
    // Two cuts are needed: shownPart() counts UTF-16 units, and 10000 of them can become 30000
    // bytes of UTF-8.
    const std::string utf8 = shownPart(text).toUTF8();
    return cutForDisplay(FX::FXString(utf8.c_str(), static_cast<FX::FXint>(utf8.size())));
}

FX::FXString drawableText(const FX::FXString& utf8)
{
    const FX::FXString shown = cutForDisplay(utf8);
    std::string drawable;
    int start = 0;
    for (;;) {
        int end = shown.find('\n', start);
        if (end < 0) end = shown.length();
        // The limit counts characters per line, not bytes: a line of 1200 letters keeps 1000 and
        // gains the ellipsis, while its neighbours stay as they are.
        const int kept = bytesOfCharacters(shown.text() + start, end - start, maxDrawnLineCharacters);
        drawable.append(shown.text() + start, size_t(kept));
        if (kept < end - start) drawable += ellipsis;
        // Tested before the line break is added, so an empty text stays empty and a final line
        // break is kept without a second one.
        if (end == shown.length()) break;
        drawable += '\n';
        start = end + 1;
    }
    return FX::FXString(drawable.c_str(), static_cast<FX::FXint>(drawable.size()));
}

FX::FXString drawableText(const String& text)
{
    // Cutting the String first keeps a huge text from being converted whole; the cut inside the
    // other overload then finds nothing left to remove.
    return drawableText(cutForDisplay(text));
}

} // namespace Korvel
