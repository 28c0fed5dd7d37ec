#pragma once

#include "dialogs/GUIPanel.h"

namespace Korvel {

class XMLPortfolios;

// The start-up wizard's name page: the name of the portfolio to set up.
// A name is taken as typed (letter case and blanks count), unless it is
// empty or only blanks, holds a control character (the records file could not
// keep it as typed) or is already a portfolio's name.
class ChoosePortfolioPanel : public GUIPanel
{
public:
    explicit ChoosePortfolioPanel(FX::FXComposite* parent);

    bool validate() override;

    // The typed name, read as UTF-8.
    String name() const;

    FX::FXTextField* nameField = nullptr;
    // The records whose names are taken; set by the wizard, not owned.
    XMLPortfolios* portfolios = nullptr;
};

} // namespace Korvel
