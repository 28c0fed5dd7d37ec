#pragma once

#include "foundation/Date.h"

namespace Korvel::Test {

// The day so many days before the system's today.
inline Date daysAgo(int days)
{
    Date day = Date::systemToday();
    day.addDays(-days);
    return day;
}

} // namespace Korvel::Test
