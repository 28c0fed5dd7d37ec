#include "gui/MessageBoxSink.h"

#include "gui/Dialog.h"

#include <fx.h>

namespace Korvel {

bool ToolkitMessageBoxes::show(Kind kind, const String& caption, const String& text, FX::FXWindow* owner)
{
    const std::string captionText = caption.toUTF8();
    // The box's label would take "&" for a hot-key mark and a tab for a tip.
    const FX::FXString messageText = literalLabelText(text);
    // The text goes in as the argument of "%s", so a percent sign in it is shown
    // as it stands and never read as a conversion.
    switch (kind) {
    case Kind::Information:
        FX::FXMessageBox::information(owner, FX::MBOX_OK, captionText.c_str(), "%s", messageText.text());
        return false;
    case Kind::Question:
        return FX::FXMessageBox::question(owner, FX::MBOX_YES_NO, captionText.c_str(), "%s",
                                          messageText.text()) == FX::MBOX_CLICKED_YES;
    case Kind::Warning:
        FX::FXMessageBox::warning(owner, FX::MBOX_OK, captionText.c_str(), "%s", messageText.text());
        return false;
    case Kind::Error:
        FX::FXMessageBox::error(owner, FX::MBOX_OK, captionText.c_str(), "%s", messageText.text());
        return false;
    }
    return false;
}

const char* kindName(MessageBoxSink::Kind kind)
{
    switch (kind) {
    case MessageBoxSink::Kind::Information: return "information";
    case MessageBoxSink::Kind::Question: return "question";
    case MessageBoxSink::Kind::Warning: return "warning";
    case MessageBoxSink::Kind::Error: return "error";
    }
    return "unknown";
}

} // namespace Korvel
