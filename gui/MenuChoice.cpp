#include "gui/MenuChoice.h"

namespace Korvel {

FXDEFMAP(MenuChoice) MenuChoiceMap[] = {
    FXMAPTYPE(FX::SEL_COMMAND, MenuChoice::onCommand),
};

FXIMPLEMENT(MenuChoice, FX::FXObject, MenuChoiceMap, ARRAYNUMBER(MenuChoiceMap))

long MenuChoice::onCommand(FX::FXObject*, FX::FXSelector sel, void*)
{
    if (!m_open || m_chosen) return 1;
    m_chosen = true;
    m_id = FXSELID(sel);
    return 1;
}

long MenuChoice::passOn(FX::FXObject* target)
{
    m_open = false;
    if (!m_chosen || !target) return 0;
    m_chosen = false;
    // The sending entry is gone: the command comes from no widget.
    return target->handle(nullptr, FXSEL(FX::SEL_COMMAND, m_id), nullptr);
}

} // namespace Korvel
