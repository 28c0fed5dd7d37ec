#pragma once

#include "dialogs/GUIPanel.h"

namespace Korvel {

// The start-up wizard's page between the entries of a step: Next with the
// check clear opens the step's entry page once more, with it ticked moves to
// the next step. The wizard sets the texts of each step.
class LoopControlPanel : public GUIPanel
{
public:
    explicit LoopControlPanel(FX::FXComposite* parent);

    FX::FXCheckButton* finishedCheck = nullptr;
    FX::FXLabel* promptLabel = nullptr;
};

} // namespace Korvel
