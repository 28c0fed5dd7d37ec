#pragma once

#include "gui/Dialog.h"

#include <functional>

namespace Korvel {

// Asks for one line of text (a portfolio or watchlist name, a stock code).
// OK (or Return in the field) needs a non-empty text; blanks count, nothing is
// trimmed. The result is the public member value, UTF-8, read after execute()
// returned 1.
class GetStringDialog : public Dialog
{
    FXDECLARE(GetStringDialog)

public:
    // Takes the field's current text and answers the text to put in its place.
    using ButtonCallback = std::function<String(const String& current)>;

    enum {
        ID_BUTTON = Dialog::ID_LAST, // 62: the extra button
        ID_LAST
    };

    GetStringDialog(FX::FXWindow* owner, const String& title, const String& prompt);

    // Adds a button right of the field whose press replaces the field's text by
    // what the callback answers. The text follows the toolkit's button form
    // "label\ttool tip\tstatus help" (an empty label gives an icon-only button).
    // A second call adds a second button; the later callback serves both.
    void addButton(const String& text, FX::FXIcon* icon, ButtonCallback callback);

    bool validate() override;

    long onCmdButton(FX::FXObject* sender, FX::FXSelector sel, void* data);

    // The text, bound to the field in both directions.
    FX::FXString value;
    FX::FXDataTarget valueTarget;
    FX::FXHorizontalFrame* fieldRow = nullptr;
    FX::FXTextField* textField = nullptr;

protected:
    GetStringDialog() = default;

private:
    ButtonCallback m_buttonCallback;
};

} // namespace Korvel
