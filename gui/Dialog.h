#pragma once

#include "foundation/String.h"

#include <fx.h>

namespace Korvel {

// The base of every modal dialog: a white heading band, a sunken content area
// that the subclass fills (contentFrame), and OK and Cancel at the bottom
// right; Esc cancels. OK closes the dialog only when validate() accepts the
// input, and validate() always runs on the GUI thread under the main mutex, so
// it may read and change the shared model, show boxes and run further dialogs.
//
// Return presses OK wherever the focus stands, as DialogKeys tells; the
// dialog opens with the focus on the first field of its content.
//
// Callers build a dialog on their stack, run execute() (the dialog opens at the
// mouse pointer) and read its public members when execute() returned 1.
class Dialog : public FX::FXDialogBox
{
    FXDECLARE(Dialog)

public:
    // An empty heading shows the title in the heading band.
    Dialog(FX::FXWindow* owner, const String& title, const String& heading = String());

    void create() override;

    long onOK(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onKeyPress(FX::FXObject* sender, FX::FXSelector sel, void* data);

    // Checks the input in a fixed order; at the first problem shows one box
    // (owner: the dialog) and answers false, which keeps the dialog open with
    // the user's input. Otherwise stores the accepted values and answers true.
    virtual bool validate();

    FX::FXVerticalFrame* headingBand = nullptr;
    FX::FXLabel* headingLabel = nullptr;
    FX::FXVerticalFrame* contentFrame = nullptr;
    FX::FXHorizontalFrame* buttonFrame = nullptr;
    FX::FXButton* okButton = nullptr;
    FX::FXButton* cancelButton = nullptr;

protected:
    Dialog() = default;

private:
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    void buildHeading(FX::FXComposite* parent, const String& title, const String& text);
    void buildButtons(FX::FXComposite* parent);
};

// What the faces of the program's dialogs share: the white of their heading
// bands, black text on it, and the size of their bottom-row buttons.
namespace DialogFace {
constexpr FX::FXColor white = FXRGB(255, 255, 255);
constexpr FX::FXColor black = FXRGB(0, 0, 0);
constexpr int buttonWidth = 95;
constexpr int buttonHeight = 31;
} // namespace DialogFace

// The group at the right end of a dialog's bottom row: its buttons stand
// left to right in the order they are made, which is the order Tab visits
// them in.
FX::FXComposite* rightButtonGroup(FX::FXComposite* row);

// The text for a label, check button or other FXLabel that shows it exactly as
// it stands. The toolkit reads "&" as a hot-key mark and a tab as the start of
// a tool tip; names and descriptions from data ("R&D") must show unchanged, so
// "&" is doubled and a tab becomes a blank.
FX::FXString literalLabelText(const String& text);

// The most of a text a cell, label or tip shows: the X server draws a text in
// one request, and one of a few hundred thousand characters ends the program.
constexpr int maxShownBytes = 10000;
// The UTF-8 text cut to maxShownBytes, at the start of a character.
FX::FXString cutForDisplay(const FX::FXString& utf8);
// The widest a text is laid out, in pixels: X draws within 16-bit
// coordinates, and a text wider than a share of the screen pushes whatever
// stands beside it off the screen.
int widestShownText(const FX::FXApp* app);
// The width of a UTF-8 text in the font, however long: the toolkit's own
// measure of a text wraps round past 16 bits, so a long one is measured in
// pieces.
int textWidth(const FX::FXFont* font, const FX::FXString& utf8);
// The shortest start of the text, cut at a character, that reaches the width
// in the font (the whole text when it is narrower).
FX::FXString startReaching(const FX::FXFont* font, const FX::FXString& utf8, int width);
// The UTF-8 text in lines of at most lineBytes, each cut at the start of a
// character: a long text as a tip shows it on the screen.
FX::FXString inLines(const FX::FXString& utf8, int lineBytes);
// The same of a text held whole elsewhere (a name in the records), converted
// no further than the part shown.
FX::FXString cutForDisplay(const String& text);
// The most characters one line of a label, heading, tree item, status line,
// title or menu entry shows. X draws a line within 16-bit coordinates: a line
// wider than 32767 pixels is drawn blank, whole. At the widest glyphs of the
// program's largest font, a line of this many stays well inside.
constexpr int maxDrawnLineCharacters = 1000;
// The UTF-8 text as X can draw it, the one step every text a widget draws in
// one line goes through: cut to maxShownBytes, and each line longer than
// maxDrawnLineCharacters cut at the start of a character and ended with an
// ellipsis, so the user sees that there is more.
FX::FXString drawableText(const FX::FXString& utf8);
FX::FXString drawableText(const String& text);
// The start of a text from data that a text built from it (a label, a
// heading, a line of a log) needs: no more than a display shows, so that a
// name of millions of characters is never copied whole into what shows it.
String shownPart(const String& text);

} // namespace Korvel
