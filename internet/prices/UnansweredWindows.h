#pragma once

#include "foundation/Date.h"
#include "foundation/String.h"

#include <set>
#include <utility>

namespace Korvel {

// The history windows of one code that were asked for today and gave nothing:
// a page that listed no row of the window, or (for this run only) a request
// that failed: it did not reach the site, the site answered with an error, or
// its page could not be read or left out the day asked for. A close in either
// cannot be had. None of them is asked for again the same day, so
// a site that has nothing for a window costs one request a day, not one a
// refill; only the user's own refresh asks again for the windows that failed.
class UnansweredWindows
{
public:
    using Window = std::pair<Date, Date>; // first and last day

    bool contains(const Window& window, const Date& today) const;
    void addListedNoRows(const Window& window, const Date& today);
    void addFailed(const Window& window, const Date& today);
    // A window whose request failed today and that no page listed as empty:
    // the user's refresh asks it again.
    bool failed(const Window& window, const Date& today) const;
    // Forgets the windows that failed; true when there were any.
    bool forgetFailed();

    // The windows that listed no rows, as the cache file keeps them: the day
    // they were asked on, then each window ("d/m/y-d/m/y"), separated by
    // blanks; empty when there are none of today's.
    String text(const Date& today) const;
    // A text that does not read leaves none: the windows are only asked again.
    void readText(const String& text);

private:
    void startDay(const Date& today);

    Date m_day{FX::FXuint(0)};
    std::set<Window> m_listedNoRows;
    std::set<Window> m_failed;
};

} // namespace Korvel
