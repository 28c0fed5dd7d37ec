#pragma once

#include "foundation/String.h"

namespace FX {
class FXWindow;
}

namespace Korvel {

// Where the main window's message boxes end up. The program shows the
// toolkit's boxes; tests put a sink in its place that records what would have
// been shown and answers questions from a script.
class MessageBoxSink
{
public:
    enum class Kind { Information, Question, Warning, Error };

    virtual ~MessageBoxSink() = default;

    // Shows a box modally and returns when it is closed. The answer counts only
    // for questions: true when the user answered Yes.
    virtual bool show(Kind kind, const String& caption, const String& text, FX::FXWindow* owner) = 0;
};

// The toolkit's own message boxes.
class ToolkitMessageBoxes : public MessageBoxSink
{
public:
    bool show(Kind kind, const String& caption, const String& text, FX::FXWindow* owner) override;
};

const char* kindName(MessageBoxSink::Kind kind);

} // namespace Korvel
