#pragma once

#include "foundation/String.h"

#include <fx.h>

namespace Korvel {

// The base of every entry form. One panel class serves both as a page of the
// start-up wizard and as the body of a small dialog that holds nothing else
// (PanelDialog), so the same fields and checks are used in both places. The
// title and description head the wizard page; a dialog only keeps them.
class GUIPanel : public FX::FXVerticalFrame
{
    FXDECLARE(GUIPanel)

public:
    GUIPanel(FX::FXComposite* parent, const String& title, const String& description);

    // As Dialog::validate: the first problem is shown in one box owned by the
    // panel and answers false; otherwise the accepted values are stored in the
    // panel's public members. An entry panel shows an Exception raised by its
    // checks under "There was a problem validating your input" and answers false.
    virtual bool validate();

    String title;
    String description;

protected:
    GUIPanel() = default;

private:
    GUIPanel(const GUIPanel&) = delete;
    GUIPanel& operator=(const GUIPanel&) = delete;
};

// The sort function of the share lists: the items' label texts compared byte
// by byte, so every upper-case letter sorts before every lower-case one.
FX::FXint compareListItemLabels(const FX::FXListItem* a, const FX::FXListItem* b);

} // namespace Korvel
