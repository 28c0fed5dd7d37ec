/*
 * Keeps two sets of windows that belong to one day, m_day. Both adders go through startDay, which
 * empties the sets when the day changes. The const queries cannot do that, so they compare m_day
 * with today first and answer false for another day's sets.
 */
#include "internet/prices/UnansweredWindows.h"

#include <algorithm>

namespace Korvel {

bool UnansweredWindows::contains(const Window& window, const Date& today) const
{
    return m_day == today && (m_listedWithoutTheDay.count(window) != 0 || m_failed.count(window) != 0);
}

void UnansweredWindows::addListedWithoutTheDay(const Window& window, const Date& today)
{
    startDay(today);
    m_listedWithoutTheDay.insert(window);
    // A listing outranks an earlier failure: forgetFailed no longer frees this window to be asked
    // for again.
    m_failed.erase(window);
}

void UnansweredWindows::addFailed(const Window& window, const Date& today)
{
    startDay(today);
    m_failed.insert(window);
}

bool UnansweredWindows::failed(const Window& window, const Date& today) const
{
    return m_day == today && m_failed.count(window) != 0 && m_listedWithoutTheDay.count(window) == 0;
}

bool UnansweredWindows::listedWithout(const Date& day, const Date& today) const
{
    if (m_day != today) return false;
    // Both ends count: a window from the 3rd to the 5th holds the 3rd and the 5th.
    return std::any_of(m_listedWithoutTheDay.begin(), m_listedWithoutTheDay.end(),
                       [&day](const Window& window) { return !(day < window.first) && !(window.second < day); });
}

bool UnansweredWindows::forgetFailed()
{
    const bool any = !m_failed.empty();
    m_failed.clear();
    return any;
}

void UnansweredWindows::startDay(const Date& today)
{
    if (m_day == today) return;
    m_day = today;
    m_listedWithoutTheDay.clear();
    m_failed.clear();
}

} // namespace Korvel
