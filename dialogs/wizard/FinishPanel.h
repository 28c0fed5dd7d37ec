#pragma once

#include "dialogs/GUIPanel.h"

namespace Korvel {

// The start-up wizard's last page: only its title and description.
class FinishPanel : public GUIPanel
{
public:
    explicit FinishPanel(FX::FXComposite* parent);
};

} // namespace Korvel
