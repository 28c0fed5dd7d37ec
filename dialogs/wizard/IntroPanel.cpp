/*
 * Builds the white welcome page: a title and a description, then one left-aligned label for each
 * entry of the lines array, from top to bottom.
 */
#include "dialogs/wizard/IntroPanel.h"

#include "gui/Dialog.h"

namespace Korvel {

namespace {

// Neighbouring literals without a comma between them join into one string, so the first three make
// a single label. Dropping a comma between two items would merge them without an error.
const char16_t* const lines[] = {
    u"Before you start, please choose a date from which to start\n"
    u"fully recording all your share activities in a portfolio or\n"
    u"portfolios. We suggest the start of the current financial year.",
    u"Documents/Information you will need:",
    u"->   Cash reserve total at your nominated start date",
    u"->   Contract notes or records of shares held at\nyour start date",
    u"->   Contract notes or records of shares bought and sold\nsince the start date",
    u"->   Records of dividends received since the start date",
    u"->   Records of interest received since the start date",
    u"->   Records of cash deposits (withdrawals) into (from) your\ncash reserve since the start date.",
};

} // namespace

IntroPanel::IntroPanel(FX::FXComposite* parent) : GUIPanel(parent, String(), String())
{
    setBackColor(DialogFace::white);
    title = String(u"Welcome to Brindlemoor\nKorvel");
    description = String(u"This wizard will guide you through the process of \n"
                         u"setting up Korvel with your existing portfolio.");
    for (const char16_t* line : lines) {
        auto* label = new FX::FXLabel(this, literalLabelText(String(line)), nullptr,
                                      FX::ICON_BEFORE_TEXT | FX::JUSTIFY_LEFT, 0, 0, 0, 0, 0, 10, 2, 2);
        // A label paints its own background, so the panel's white does not reach it and has to be
        // set on each one.
        label->setBackColor(DialogFace::white);
    }
}

} // namespace Korvel
