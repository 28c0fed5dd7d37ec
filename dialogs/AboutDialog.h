#pragma once

#include "gui/Dialog.h"

namespace Korvel {

// Names the program and its version, shows the maker's notice of rights,
// credits the libraries the program uses and says where the financial data
// comes from. OK and Cancel both close it; it changes nothing.
class AboutDialog : public Dialog
{
    FXDECLARE(AboutDialog)

public:
    explicit AboutDialog(FX::FXWindow* owner);

    // "Brindlemoor Korvel Version 1.3.1 (Build 510)", from the compiled-in version.
    static String versionLine();

    // Beside the texts, 50 pixels taller than they need; absent without a picture.
    FX::FXHorizontalFrame* pictureBox = nullptr;
    FX::FXVerticalFrame* textColumn = nullptr;
    FX::FXLabel* versionLabel = nullptr;

protected:
    AboutDialog() = default;

private:
    FX::FXLabel* addText(FX::FXComposite* parent, const char* text, FX::FXFont* font);
    FX::FXVerticalFrame* addNoticeFrame();
};

} // namespace Korvel
