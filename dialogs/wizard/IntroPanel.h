#pragma once

#include "dialogs/GUIPanel.h"

namespace Korvel {

// The start-up wizard's welcome: what the user should have at hand before
// setting up a portfolio.
class IntroPanel : public GUIPanel
{
public:
    explicit IntroPanel(FX::FXComposite* parent);
};

} // namespace Korvel
