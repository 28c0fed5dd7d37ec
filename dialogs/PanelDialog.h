#pragma once

#include "gui/Dialog.h"
#include "dialogs/GUIPanel.h"

namespace Korvel {

// A dialog whose whole body is one entry panel. The subclass builds its panel
// in contentFrame and keeps it in `panel`; the panel is a child widget of the
// dialog and goes with it. OK accepts exactly when the panel accepts.
// Uses Dialog's message map; it adds no messages of its own.
template <class Panel>
class PanelDialog : public Dialog
{
public:
    PanelDialog(FX::FXWindow* owner, const String& title, const String& heading = String())
        : Dialog(owner, title, heading)
    {
    }

    bool validate() override { return !panel || panel->validate(); }

    Panel* panel = nullptr;

protected:
    // For a dialog whose title is the panel's own, known only once the panel
    // stands in the content frame: the title bar and the heading band show it,
    // as they show a title given at construction.
    void titleFromPanel()
    {
        setTitle(panel->title.toUTF8().c_str());
        headingLabel->setText(literalLabelText(panel->title));
    }
};

} // namespace Korvel
