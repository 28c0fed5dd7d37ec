#pragma once

#include <fx.h>

#include <string>

namespace Korvel {

// A cell of a Table with a background colour of its own: backColor is painted
// behind the cell unless it is selected, baseColor is the colour it returns to
// (light grey for editable cells, white for others).
class TableItem : public FX::FXTableItem
{
    FXDECLARE(TableItem)

public:
    static constexpr FX::FXColor white = 0xFFFFFFFF;

    TableItem(const FX::FXString& text, FX::FXIcon* icon, void* data);

    bool hasDefaultColor() const { return backColor == white; }
    // The text straight from UTF-8 bytes, without a copy on the way. GUI
    // thread only, like every change to a widget.
    void setUtf8Text(const std::string& text)
    {
        requireGuiThread("TableItem::setUtf8Text");
        label.assign(text.data(), FX::FXint(text.size()));
    }

    // Ends the program, naming the operation, when called on any thread but
    // the GUI thread: a widget changed there races the toolkit's drawing, and
    // the program must not go on with what that may have corrupted. The GUI
    // thread is the one that made the first table.
    static void requireGuiThread(const char* operation);

    FX::FXColor backColor = white;
    FX::FXColor baseColor = white;

protected:
    TableItem() = default;
    void drawBackground(const FX::FXTable* table, FX::FXDC& dc, FX::FXint x, FX::FXint y, FX::FXint w,
                        FX::FXint h) const override;
    // A text too long to draw is drawn and measured cut, drawn no further than
    // the cell shows; the cell keeps it whole.
    void drawContent(const FX::FXTable* table, FX::FXDC& dc, FX::FXint x, FX::FXint y, FX::FXint w,
                     FX::FXint h) const override;
    FX::FXint getWidth(const FX::FXTable* table) const override;

private:
    // Runs work with the cell showing the text given, then puts its whole text back.
    template <typename Work>
    auto withLabel(const FX::FXString& shown, Work work) const;
};

} // namespace Korvel
