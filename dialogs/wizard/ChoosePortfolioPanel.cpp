/*
 * Takes the name of a new portfolio and refuses one that can't be used. validate() reads the field
 * through name(), as the wizard does afterwards, so both see the same text.
 */
#include "dialogs/wizard/ChoosePortfolioPanel.h"

#include "dialogs/entry/EntryChecks.h"
#include "records/PortfolioName.h"
#include "records/elements/XMLPortfolios.h"
#include "records/elements/XMLSharePortfolio.h"

#include <algorithm>

namespace Korvel {

namespace {

// Covers the ordinary and no-break space and the wider Unicode spaces, including the zero-width
// U+200B. A tab is not among them.
bool isBlankUnit(char16_t unit)
{
    return unit == u' ' || unit == 0xA0 || (unit >= 0x2000 && unit <= 0x200B) || unit == 0x202F || unit == 0x205F ||
           unit == 0x3000;
}

bool isTaken(const XMLPortfolios* portfolios, const String& name)
{
    // Without records no name counts as taken.
    if (!portfolios) return false;
    for (unsigned i = 0; i < portfolios->portfolioCount(); ++i)
        if (portfolios->portfolio(i)->name()->value() == name) return true;
    return false;
}

} // namespace

ChoosePortfolioPanel::ChoosePortfolioPanel(FX::FXComposite* parent)
    : GUIPanel(parent, String(u"Choose a portfolio name"), String(u"Enter the name of a new portfolio to set up"))
{
    nameField = new FX::FXTextField(this, 40, nullptr, 0, FX::FRAME_SUNKEN | FX::FRAME_THICK, 0, 0, 0, 0, 2, 2, 2, 2);
}

String ChoosePortfolioPanel::name() const
{
    return String(nameField->getText().text());
}

bool ChoosePortfolioPanel::validate()
{
    const String typed = name();
    // all_of is true for an empty range, so this one test refuses the empty name too.
    if (std::all_of(typed.begin(), typed.end(), isBlankUnit))
        return refuse(String(u"You must enter a portfolio name!"), this);
    if (holdsControlCharacter(typed)) return refuse(controlCharacterRefusal, this);
    if (isTaken(portfolios, typed)) return refuse(String(u"A portfolio with that name already exists."), this);
    return true;
}

} // namespace Korvel
