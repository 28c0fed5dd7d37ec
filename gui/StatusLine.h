#pragma once

#include "foundation/String.h"

#include <fx.h>

#include <vector>

namespace Korvel {

// What the window's status line shows. A passing text stands until the
// toolkit's next GUI update, which puts the line's normal text back (or the
// help of the widget under the pointer): progress ("updating current price
// for ...") comes and goes. A lasting text takes the normal text's place
// until the user next presses a key or a mouse button in the program, so
// that a failure or a notice with nowhere else to show is read before it
// goes; the latest few lasting texts that come before that stand side by side.
// Every text is cut to what X draws in one line (drawableText): a longer one
// would leave the line blank.
//
// GUI thread only.
class StatusLine
{
public:
    explicit StatusLine(FX::FXStatusLine* line) : m_line(line), m_normal(line->getNormalText()) {}

    void showPassing(const String& text);
    void setNormal(const String& text);
    void showLasting(const String& text);
    // The user has pressed a key or a mouse button: the lasting texts have been seen.
    void userActed();
    bool hasLasting() const { return !m_lasting.empty(); }

    // Whether the raw event is the user pressing a key or a mouse button.
    static bool isUserAction(const FX::FXRawEvent& event);

private:
    void showNormal();

    FX::FXStatusLine* m_line;
    FX::FXString m_normal;
    std::vector<FX::FXString> m_lasting;
};

} // namespace Korvel
