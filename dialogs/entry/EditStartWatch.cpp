#include "dialogs/entry/EditStartWatch.h"

namespace Korvel {

EditStartWatch::~EditStartWatch()
{
    if (m_field) m_field->setTarget(m_target);
}

void EditStartWatch::watch(FX::FXTextField* field)
{
    m_field = field;
    m_target = field->getTarget();
    field->setTarget(this);
}

FX::FXint EditStartWatch::start() const
{
    return m_field && m_field->getText() == m_asked ? m_start : -1;
}

long EditStartWatch::handle(FX::FXObject* sender, FX::FXSelector sel, void* data)
{
    if (FXSELTYPE(sel) == FX::SEL_VERIFY && sender == m_field && data) {
        // The field replaces its selection where it owns one, and otherwise
        // puts the text in at the caret.
        const FX::FXint caret = m_field->getCursorPos();
        m_start = m_field->hasSelection() ? FXMIN(caret, m_field->getAnchorPos()) : caret;
        m_asked = static_cast<const FX::FXchar*>(data);
    }
    return m_target ? m_target->handle(sender, sel, data) : 0;
}

} // namespace Korvel
