#pragma once

#include "foundation/Date.h"
#include "foundation/String.h"

#include <set>
#include <utility>

namespace Korvel {

// The history windows of one code that were asked for today and did not give
// every day asked for, kept for this run only:
//   - a window whose request failed: it did not reach the site, the site
//     answered with an error, or its page could not be read or listed no
//     usable row of the window. Its closes may come later: the user's refresh,
//     going online and the next start ask for them again;
//   - a window whose page was read and listed other days of it, but not the
//     day asked for (a day before the code's first listing): that close is
//     not to be had, and a trade stands in for it for good.
// Neither is asked for again the same day, so a site that has nothing for a
// window costs one request a day, not one a refill; only the user's own
// refresh asks again for the windows that failed.
class UnansweredWindows
{
public:
    using Window = std::pair<Date, Date>; // first and last day

    bool contains(const Window& window, const Date& today) const;
    void addListedWithoutTheDay(const Window& window, const Date& today);
    void addFailed(const Window& window, const Date& today);
    // A window whose request failed today and that no page listed since:
    // the user's refresh asks it again.
    bool failed(const Window& window, const Date& today) const;
    // Whether a page read today listed other days of a window that holds the
    // day; the day, when the cache lacks it, is one the site does not list.
    bool listedWithout(const Date& day, const Date& today) const;
    // Forgets the windows that failed; true when there were any.
    bool forgetFailed();

private:
    void startDay(const Date& today);

    Date m_day{FX::FXuint(0)};
    std::set<Window> m_listedWithoutTheDay;
    std::set<Window> m_failed;
};

} // namespace Korvel
