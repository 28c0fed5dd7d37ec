/*
 * The member flag marks a question in progress, so a nested one goes straight through.
 */
#include "app/QuestionsWithoutMainMutex.h"

#include "foundation/MainMutex.h"
#include "foundation/ScopedFlag.h"

namespace Korvel {

bool QuestionsWithoutMainMutex::question(const String& text)
{
    if (m_waiting) return m_shown.question(text);
    const ScopedFlag waiting(m_waiting);
    // Declared after the flag, hence destroyed first: the mutex is back before the flag drops.
    const MainMutex::FullRelease released(mainMutex());
    return m_shown.question(text);
}

} // namespace Korvel
