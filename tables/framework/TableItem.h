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
    // The text straight from UTF-8 bytes, without a copy on the way.
    void setUtf8Text(const std::string& text) { label.assign(text.data(), FX::FXint(text.size())); }

    FX::FXColor backColor = white;
    FX::FXColor baseColor = white;

protected:
    TableItem() = default;
    void drawBackground(const FX::FXTable* table, FX::FXDC& dc, FX::FXint x, FX::FXint y, FX::FXint w,
                        FX::FXint h) const override;
};

} // namespace Korvel
