#pragma once

#include "foundation/String.h"

#include <fx.h>

namespace Korvel {

// A sunken strip across the foot of an item's panel holding a plain row that
// starts with a label: the "Totals:" row under a table, whose totals are then
// placed in the row under their columns, and the lines under the cash
// reserve. A strip added later stands above the earlier ones.
struct FootRow
{
    FX::FXHorizontalFrame* strip;
    FX::FXHorizontalFrame* row;
    FX::FXLabel* label;
};

FootRow addFootRow(FX::FXComposite* panel, const String& text);

// The sunken frame that fills an item's panel with its table, laid out
// across (horizontal) or down.
FX::FXPacker* addTableFrame(FX::FXComposite* panel, bool horizontal);

// The rows of the summaries above the performance tables: each row a plain
// horizontal frame of the summary; names vertically centred, at a fixed x
// or with a fixed width where the options say so; value boxes sunken,
// right-justified, at a fixed x with a fixed width, empty until filled.
FX::FXHorizontalFrame* addSummaryRow(FX::FXComposite* summary, FX::FXuint options = 0);
void addSummaryName(FX::FXComposite* row, const String& text, FX::FXuint options, int x = 0, int width = 0);
FX::FXLabel* addValueBox(FX::FXComposite* row, int x, int width);
void addSummarySeparator(FX::FXComposite* summary);
// The width of the text in the main window's normal font, in which the summaries are measured.
int summaryTextWidth(const String& text);

// A label's text that shows exactly as given (see literalLabelText); a null
// label is left alone.
void setLabelText(FX::FXLabel* label, const String& text);

} // namespace Korvel
