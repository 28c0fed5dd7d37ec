#pragma once

#include "tables/CapitalRecordsRefresh.h"

#include <cstddef>

namespace Korvel::Test {

// Puts the daily-records refresh that was installed behind a real progress
// dialog while it lives: every refresh a view asks for shows the window's
// progress display, which paints (runs a modal loop over the events waiting)
// before and after the work, as a long rebuild of the daily records does.
// Counts the refreshes shown so, and notes how many popup menu entries still
// existed while the dialog was up.
class ProgressShowingRefresh
{
public:
    ProgressShowingRefresh();
    ~ProgressShowingRefresh();
    ProgressShowingRefresh(const ProgressShowingRefresh&) = delete;
    ProgressShowingRefresh& operator=(const ProgressShowingRefresh&) = delete;

    int shown() const { return m_shown; }
    size_t menuEntriesSeen() const { return m_menuEntriesSeen; }

private:
    CapitalRecordsRefresh::Work m_inner;
    int m_shown = 0;
    size_t m_menuEntriesSeen = 0;
};

} // namespace Korvel::Test
