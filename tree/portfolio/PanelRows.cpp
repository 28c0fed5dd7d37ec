/*
 * Makes the frames, labels and separators from which the portfolio panels are put together, with
 * the same padding throughout. Each widget is made as a child of the composite passed in, which
 * owns and deletes it, so callers keep the returned pointers only to fill or move them.
 */
#include "tree/portfolio/PanelRows.h"

#include "gui/MainWindow.h"
#include "gui/Dialog.h"

namespace Korvel {

FootRow addFootRow(FX::FXComposite* panel, const String& text)
{
    FootRow foot{};
    foot.strip = new FX::FXHorizontalFrame(panel, FX::FRAME_SUNKEN | FX::LAYOUT_FILL_X | FX::LAYOUT_BOTTOM, 0, 0, 0,
                                           0, 4, 4, 4, 4, 4, 4);
    foot.row = new FX::FXHorizontalFrame(foot.strip, 0, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    foot.label = new FX::FXLabel(foot.row, literalLabelText(text), nullptr, FX::LABEL_NORMAL, 0, 0, 0, 0, 2, 2, 2, 2);
    return foot;
}

FX::FXPacker* addTableFrame(FX::FXComposite* panel, bool horizontal)
{
    const FX::FXuint options = FX::FRAME_SUNKEN | FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y;
    if (horizontal) return new FX::FXHorizontalFrame(panel, options, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    return new FX::FXVerticalFrame(panel, options, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
}

FX::FXHorizontalFrame* addSummaryRow(FX::FXComposite* summary, FX::FXuint options)
{
    return new FX::FXHorizontalFrame(summary, options, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
}

// x and width take effect only when the options hold LAYOUT_FIX_X and LAYOUT_FIX_WIDTH; otherwise
// the row's layout decides.
void addSummaryName(FX::FXComposite* row, const String& text, FX::FXuint options, int x, int width)
{
    new FX::FXLabel(row, literalLabelText(text), nullptr, options | FX::LAYOUT_CENTER_Y, x, 0, width, 0, 2, 2, 2, 2);
}

FX::FXLabel* addValueBox(FX::FXComposite* row, int x, int width)
{
    // Position and width are fixed, so a longer amount does not shift the boxes beside it.
    return new FX::FXLabel(row, FX::FXString(), nullptr,
                           FX::FRAME_SUNKEN | FX::JUSTIFY_RIGHT | FX::LAYOUT_FIX_X | FX::LAYOUT_FIX_WIDTH, x, 0,
                           width, 0, 8, 8, 8, 8);
}

void addSummarySeparator(FX::FXComposite* summary)
{
    new FX::FXHorizontalSeparator(summary, FX::SEPARATOR_GROOVE | FX::LAYOUT_FILL_X);
}

int summaryTextWidth(const String& text)
{
    // Measures the text as cut for display, so an overlong name does not widen its column beyond
    // that.
    return textWidth(MainWindow::Instance()->normalFont, cutForDisplay(text));
}

void setLabelText(FX::FXLabel* label, const String& text)
{
    // A null label is skipped, which lets callers pass a total that is not shown.
    if (label) label->setText(literalLabelText(text));
}

} // namespace Korvel
